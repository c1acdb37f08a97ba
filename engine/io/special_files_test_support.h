#pragma once
// For tests of the file readers and writers: things that sit where a file is expected but are
// not regular files, and a way to run a read that must not wait on a FIFO.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace engine::testing {

enum class Special { Fifo, DanglingLink, LoopingLink, LinkToFolder, LinkToDevice };

struct SpecialCase {
  const char* name;
  Special kind;
  const char* description;  // as the IOException names it
};

inline constexpr SpecialCase kSpecialFiles[] = {
    {"a FIFO", Special::Fifo, "a FIFO"},
    {"a dangling link", Special::DanglingLink, "a symbolic link to nothing"},
    {"a looping link", Special::LoopingLink, "a loop of symbolic links"},
    {"a link to a folder", Special::LinkToFolder, "a symbolic link to a folder"},
    {"a link to an endless device", Special::LinkToDevice, "a symbolic link to a character device"},
};

// Makes the thing at path (what it needs beside it is named after it). Anything already at
// the path goes first.
inline void MakeSpecial(Special kind, const std::string& path) {
  std::filesystem::remove_all(path);
  switch (kind) {
    case Special::Fifo: ::mkfifo(path.c_str(), 0666); break;
    case Special::DanglingLink: std::filesystem::create_symlink(path + ".missing", path); break;
    case Special::LoopingLink:
      std::filesystem::remove(path + ".loop");
      std::filesystem::create_symlink(path + ".loop", path);
      std::filesystem::create_symlink(path, path + ".loop");
      break;
    case Special::LinkToFolder:
      std::filesystem::create_directories(path + ".folder");
      std::filesystem::create_symlink(path + ".folder", path);
      break;
    case Special::LinkToDevice: std::filesystem::create_symlink("/dev/zero", path); break;
  }
}

// Whether the path is still what MakeSpecial made (nothing replaced it).
inline bool StillSpecial(Special kind, const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  if (kind == Special::Fifo) return S_ISFIFO(st.st_mode);
  if (!S_ISLNK(st.st_mode)) return false;
  if (kind == Special::LinkToFolder) return std::filesystem::is_directory(path + ".folder");
  return true;
}

// Runs the call on a thread of its own and reports whether it finished within the time. A
// call that waits for a writer of one of the FIFOs at fifoPaths is released by opening them
// for writing, so that a failing test still ends.
inline bool FinishesWithoutWaiting(const std::function<void()>& call, std::vector<std::string> fifoPaths = {},
                                   std::chrono::seconds limit = std::chrono::seconds(10)) {
  std::packaged_task<void()> task(call);
  std::future<void> done = task.get_future();
  std::thread thread(std::move(task));
  const bool finished = done.wait_for(limit) == std::future_status::ready;
  while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
    for (const std::string& path : fifoPaths) {
      int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
  }
  thread.join();
  done.get();  // rethrows what the call threw
  return finished;
}

inline bool FinishesWithoutWaiting(const std::function<void()>& call, const std::string& fifoPath) {
  return FinishesWithoutWaiting(call, std::vector<std::string>{fifoPath});
}

}  // namespace engine::testing
