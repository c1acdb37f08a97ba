#pragma once
// For fuzz targets that need files: a fresh temporary folder per input, removed when the input
// is done, before the target aborts on a finding (Abort), and also when the fuzzer is
// interrupted or stopped (SIGINT, SIGTERM, SIGHUP). libFuzzer ends an interrupted run with
// _Exit from its signal handler, which skips every destructor; the handlers installed here
// remove the folder of the input under way first and then hand the signal on. SIGALRM is left
// alone: libFuzzer's timeout check runs on it every second while inputs go on, so only a real
// timeout (a finding, like a crash or running out of memory) leaves its input's folder behind.

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/io/temp_folder.h"

namespace engine::testing {

namespace fuzz_folder_detail {

inline std::atomic<const char*> current{nullptr};
inline struct sigaction previous[NSIG];

// Removes a folder of plain files using only calls that are safe in a signal handler. Names
// go while the folder is read, so it is read again until a pass finds nothing.
inline void RemoveFlatFolder(const char* path) {
  struct Entry {  // the kernel's linux_dirent64
    uint64_t ino;
    int64_t off;
    unsigned short reclen;
    unsigned char type;
    char name[1];
  };
  int dir = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  alignas(8) char buffer[4096];
  for (int pass = 0; pass < 16; ++pass) {
    bool removed = false;
    ::lseek(dir, 0, SEEK_SET);
    for (long n; (n = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer)) > 0;) {
      for (long at = 0; at < n;) {
        auto* e = reinterpret_cast<Entry*>(buffer + at);
        if (std::strcmp(e->name, ".") != 0 && std::strcmp(e->name, "..") != 0 && ::unlinkat(dir, e->name, 0) == 0)
          removed = true;
        at += e->reclen;
      }
    }
    if (!removed) break;
  }
  ::close(dir);
  ::rmdir(path);
}

inline void OnSignal(int sig, siginfo_t* info, void* context) {
  if (const char* path = current.exchange(nullptr)) RemoveFlatFolder(path);
  const struct sigaction& before = previous[sig];
  if ((before.sa_flags & SA_SIGINFO) && before.sa_sigaction != nullptr) {
    before.sa_sigaction(sig, info, context);
  } else if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
    before.sa_handler(sig);
  } else if (before.sa_handler != SIG_IGN) {
    ::signal(sig, SIG_DFL);
    ::raise(sig);
  }
}

inline constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Holds the signals back for its scope.
class BlockSignals {
 public:
  BlockSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kSignals) sigaddset(&set, sig);
    ::pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~BlockSignals() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

// Once, after the fuzzer has set up its own handlers (that is, on the first input).
inline void InstallHandlers() {
  static const bool installed = [] {
    for (int sig : kSignals) {
      struct sigaction ours {};
      ours.sa_sigaction = OnSignal;
      ours.sa_flags = SA_SIGINFO;
      sigemptyset(&ours.sa_mask);
      ::sigaction(sig, &ours, &previous[sig]);
    }
    return true;
  }();
  (void)installed;
}

}  // namespace fuzz_folder_detail

class FuzzFolder {
 public:
  // A signal between making the folder and noting it would leave it behind: none gets in.
  explicit FuzzFolder(const std::string& prefix) : FuzzFolder(prefix, fuzz_folder_detail::BlockSignals()) {}
  ~FuzzFolder() {
    // Emptied while still noted, so that a signal in between removes what is left.
    fuzz_folder_detail::RemoveFlatFolder(folder_.Path().c_str());
    fuzz_folder_detail::current = nullptr;
  }
  FuzzFolder(const FuzzFolder&) = delete;
  FuzzFolder& operator=(const FuzzFolder&) = delete;

  const std::string& Path() const { return folder_.Path(); }
  std::string File(const std::string& name) const { return folder_.File(name); }

  // A finding: says what, removes the folder and aborts (for the fuzzer to keep the input).
  [[noreturn]] void Abort(const char* why) {
    std::fprintf(stderr, "fuzz target: %s\n", why);
    fuzz_folder_detail::current = nullptr;
    fuzz_folder_detail::RemoveFlatFolder(folder_.Path().c_str());
    std::abort();
  }

 private:
  FuzzFolder(const std::string& prefix, const fuzz_folder_detail::BlockSignals&) : folder_(prefix) {
    fuzz_folder_detail::InstallHandlers();
    fuzz_folder_detail::current = folder_.Path().c_str();
  }

  TempFolder folder_;
};

}  // namespace engine::testing
