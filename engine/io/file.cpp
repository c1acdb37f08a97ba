#include "engine/io/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fmt/format.h>

#include "engine/io/file_faults.h"
#include "engine/io/path.h"

namespace engine {
namespace {

[[noreturn]] void Throw(std::string_view what, const std::string& path, int error) {
  throw IOException(fmt::format("Could not {} \"{}\": {}", what, path, std::strerror(error)), path, error);
}

void RequirePath(std::string_view what, const std::string& path) {
  if (path.empty()) throw IOException(fmt::format("Could not {} a file: no path was given", what), path, EINVAL);
}

// A system call that the fault seam can fail: returns -1 with errno set, like the call.
template <typename Call>
auto Faultable(FileOp op, Call call) -> decltype(call()) {
  if (int e = FileFaults::Take(op)) {
    errno = e;
    return -1;
  }
  return call();
}

int OpenFile(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = Faultable(FileOp::Open, [&] { return ::open(path.c_str(), flags | O_CLOEXEC, mode); });
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Writes every byte; returns 0 or the errno of the failure.
int WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  if (int e = FileFaults::Take(FileOp::Write)) {
    // A disk filling up part-way: some bytes make it, then the write fails.
    size_t half = bytes.size() / 2;
    while (done < half) {
      ssize_t n = ::write(fd, bytes.data() + done, half - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    return e;
  }
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
  // Closes now and reports the error of the close (a deferred write error shows up here).
  int Close() {
    int r = ::close(std::exchange(fd, -1));
    return r == 0 ? 0 : errno;
  }
};

std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

FileTime FromTimespec(const timespec& ts) {
  using namespace std::chrono;
  return FileTime(duration_cast<FileTime::duration>(seconds(ts.tv_sec) + nanoseconds(ts.tv_nsec)));
}

timespec ToTimespec(FileTime t) {
  using namespace std::chrono;
  auto ns = duration_cast<nanoseconds>(t.time_since_epoch()).count();
  long long sec = ns / 1'000'000'000;
  long long rem = ns % 1'000'000'000;
  if (rem < 0) {  // times before 1970 round towards the past
    rem += 1'000'000'000;
    --sec;
  }
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(sec);
  ts.tv_nsec = static_cast<long>(rem);
  return ts;
}

struct stat StatFile(const std::string& path) {
  RequirePath("read the times of", path);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) Throw("read the times of", path, errno);
  return st;
}

// which: 0 access time, 1 write time.
void SetTime(const std::string& path, FileTime time, int which) {
  RequirePath("set the time of", path);
  timespec times[2];
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_nsec = UTIME_OMIT;
  times[0].tv_sec = times[1].tv_sec = 0;
  times[which] = ToTimespec(time);
  if (Faultable(FileOp::SetTime, [&] { return ::utimensat(AT_FDCWD, path.c_str(), times, 0); }) != 0)
    Throw("set the time of", path, errno);
}

std::atomic<unsigned> g_tempCounter{0};

}  // namespace

bool File::Exists(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<uint8_t> File::ReadAllBytes(const std::string& path) {
  RequirePath("read", path);
  FileDescriptor f;
  f.fd = OpenFile(path, O_RDONLY);
  if (f.fd < 0) Throw("open", path, errno);
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) Throw("read", path, errno);
  if (S_ISDIR(st.st_mode)) Throw("read", path, EISDIR);
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(st.st_size > 0 ? st.st_size : 0));
  uint8_t buffer[64 * 1024];
  for (;;) {
    ssize_t n = Faultable(FileOp::Read, [&] { return ::read(f.fd, buffer, sizeof buffer); });
    if (n < 0) {
      if (errno == EINTR) continue;
      Throw("read", path, errno);
    }
    if (n == 0) break;
    out.insert(out.end(), buffer, buffer + n);
  }
  return out;
}

std::string File::ReadAllText(const std::string& path) {
  std::vector<uint8_t> bytes = ReadAllBytes(path);
  size_t skip = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(skip), bytes.end());
}

void File::WriteAllBytes(const std::string& path, std::span<const uint8_t> bytes) {
  RequirePath("write", path);
  FileDescriptor f;
  f.fd = OpenFile(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (f.fd < 0) Throw("open for writing", path, errno);
  if (int e = WriteAll(f.fd, bytes)) Throw("write", path, e);
  if (int e = f.Close()) Throw("write", path, e);
}

void File::WriteAllText(const std::string& path, std::string_view text) { WriteAllBytes(path, AsBytes(text)); }

void File::ReplaceAtomically(const std::string& path, std::span<const uint8_t> bytes) {
  RequirePath("replace", path);
  const std::string folder = Path::GetDirectoryName(path);
  const std::string temp = fmt::format("{}/.{}.{}-{}.tmp", folder, Path::GetFileName(path), ::getpid(),
                                       g_tempCounter.fetch_add(1));
  const mode_t mode = 0666;
  struct stat old {};
  bool keepMode = ::stat(path.c_str(), &old) == 0;
  if (keepMode && S_ISDIR(old.st_mode)) Throw("replace", path, EISDIR);

  FileDescriptor f;
  f.fd = OpenFile(temp, O_WRONLY | O_CREAT | O_EXCL, mode);
  if (f.fd < 0) Throw("create a temporary file for", path, errno);
  auto fail = [&](std::string_view what, int error) {
    if (f.fd >= 0) ::close(std::exchange(f.fd, -1));
    ::unlink(temp.c_str());
    Throw(what, path, error);
  };
  if (keepMode && ::fchmod(f.fd, old.st_mode & 07777) != 0) fail("keep the permissions of", errno);
  if (int e = WriteAll(f.fd, bytes)) fail("write", e);
  if (Faultable(FileOp::Flush, [&] { return ::fsync(f.fd); }) != 0) fail("flush", errno);
  if (int e = f.Close()) fail("write", e);
  if (Faultable(FileOp::Rename, [&] { return ::rename(temp.c_str(), path.c_str()); }) != 0) fail("replace", errno);

  // The new content is in place; make the rename itself durable.
  FileDescriptor dir;
  dir.fd = OpenFile(folder, O_RDONLY | O_DIRECTORY);
  int error = dir.fd < 0 ? errno : 0;
  if (!error && Faultable(FileOp::FlushFolder, [&] { return ::fsync(dir.fd); }) != 0) error = errno;
  // Some file systems cannot flush a folder; there is nothing more to do on them.
  if (error && error != EINVAL && error != ENOTSUP)
    Throw("flush the folder after replacing (the new content is in place, but may not survive a crash)", path,
          error);
}

void File::ReplaceAtomically(const std::string& path, std::string_view text) { ReplaceAtomically(path, AsBytes(text)); }

void File::Delete(const std::string& path) {
  RequirePath("delete", path);
  if (Faultable(FileOp::Delete, [&] { return ::unlink(path.c_str()); }) != 0 && errno != ENOENT)
    Throw("delete", path, errno);
}

FileTime File::GetLastWriteTimeUtc(const std::string& path) { return FromTimespec(StatFile(path).st_mtim); }
FileTime File::GetLastAccessTimeUtc(const std::string& path) { return FromTimespec(StatFile(path).st_atim); }
void File::SetLastWriteTimeUtc(const std::string& path, FileTime time) { SetTime(path, time, 1); }
void File::SetLastAccessTimeUtc(const std::string& path, FileTime time) { SetTime(path, time, 0); }

}  // namespace engine
