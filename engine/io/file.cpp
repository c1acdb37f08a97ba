#include "engine/io/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

#include <fmt/format.h>

#include "engine/io/file_faults.h"
#include "engine/io/path.h"
#include "engine/log/log.h"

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

// What is at a path that is not a regular file, for messages: "a FIFO", "a symbolic link to
// nothing". Empty when a regular file (or a link to one) is there, or nothing is.
std::string DescribeOther(const std::string& path) {
  struct stat own {};
  if (::lstat(path.c_str(), &own) != 0) return {};
  const bool link = S_ISLNK(own.st_mode);
  struct stat st = own;
  if (link && ::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return "a symbolic link to nothing";
    if (errno == ELOOP) return "a loop of symbolic links";
    return fmt::format("a symbolic link that cannot be followed ({})", std::strerror(errno));
  }
  const char* what = S_ISREG(st.st_mode)    ? nullptr
                     : S_ISDIR(st.st_mode)  ? "a folder"
                     : S_ISFIFO(st.st_mode) ? "a FIFO"
                     : S_ISCHR(st.st_mode)  ? "a character device"
                     : S_ISBLK(st.st_mode)  ? "a block device"
                     : S_ISSOCK(st.st_mode) ? "a socket"
                                            : "neither a file nor a folder";
  if (what == nullptr) return {};
  return link ? fmt::format("a symbolic link to {}", what) : what;
}

// what: "read", "replace", ...; description from DescribeOther.
[[noreturn]] void ThrowNotRegular(std::string_view what, const std::string& path, const std::string& description,
                                  int error) {
  const bool writing = what != "read";
  throw IOException(fmt::format("Could not {} \"{}\": it is not a regular file ({}){}", what, path, description,
                                writing ? " and is left as it is" : ""),
                    path, error);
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

// Temporary names: the process id and a counter tell the attempts of one process apart, and a
// random part chosen at start-up those of processes that got the same id.
std::atomic<uint64_t> g_tempCounter{0};

uint64_t LaunchRandom() {
  static const uint64_t value = [] {
    uint64_t r = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    try {
      std::random_device device;
      r ^= (uint64_t{device()} << 32) ^ device();
    } catch (const std::exception&) {
      // No source of randomness: the clock alone still differs between launches.
    }
    return r;
  }();
  return value;
}

// splitmix64: a different 64-bit value for every counter value.
uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

std::string TemporaryName(const std::string& folder, const std::string& fileName) {
  uint64_t n = g_tempCounter.fetch_add(1);
  return fmt::format("{}/.{}.{}-{}-{:016x}.tmp", folder, fileName, ::getpid(), n, Mix(LaunchRandom() + n));
}

constexpr int kTemporaryAttempts = 16;

bool AllDigits(std::string_view s, size_t minLength, size_t maxLength) {
  if (s.size() < minLength || s.size() > maxLength) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

bool AllHex(std::string_view s) {
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

bool File::Exists(const std::string& path) { return Kind(path) == PathKind::RegularFile; }

PathKind File::Kind(const std::string& path) {
  if (path.empty()) return PathKind::Missing;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode)) return PathKind::RegularFile;
    if (S_ISDIR(st.st_mode)) return PathKind::Folder;
    return PathKind::Other;
  }
  // A link that leads nowhere or in a loop is something, not nothing.
  return ::lstat(path.c_str(), &st) == 0 ? PathKind::Other : PathKind::Missing;
}

std::vector<uint8_t> File::ReadAllBytes(const std::string& path, size_t maxBytes) {
  RequirePath("read", path);
  // Look before opening: opening a FIFO would wait for a writer, opening a device may do
  // something. The check after opening catches a swap in between.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) ThrowNotRegular("read", path, DescribeOther(path), S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  } else {
    const int error = errno;
    if (std::string what = DescribeOther(path); !what.empty())
      ThrowNotRegular("read", path, what, error == ELOOP ? ELOOP : EINVAL);
  }
  FileDescriptor f;
  f.fd = OpenFile(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (f.fd < 0) Throw("open", path, errno);
  if (::fstat(f.fd, &st) != 0) Throw("read", path, errno);
  if (!S_ISREG(st.st_mode)) {
    std::string what = DescribeOther(path);
    ThrowNotRegular("read", path, what.empty() ? "it changed while being opened" : what,
                    S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  }
  // A regular file never blocks; the flag goes so that the reads below are plain reads.
  int flags = ::fcntl(f.fd, F_GETFL);
  if (flags < 0 || ::fcntl(f.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) Throw("read", path, errno);
  auto tooLarge = [&](std::string_view how) {
    throw IOException(
        fmt::format("Could not read \"{}\": it {} the limit of {} bytes for this file", path, how, maxBytes), path,
        EFBIG);
  };
  if (st.st_size > 0 && static_cast<uint64_t>(st.st_size) > maxBytes) tooLarge("is larger than");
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
    if (static_cast<size_t>(n) > maxBytes - out.size()) tooLarge("grew past");
    out.insert(out.end(), buffer, buffer + n);
  }
  return out;
}

std::string File::ReadAllText(const std::string& path, size_t maxBytes) {
  std::vector<uint8_t> bytes = ReadAllBytes(path, maxBytes);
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
  // The file that gets the new content: the path itself, or the regular file a link leads to.
  std::string target = path;
  struct stat old {};
  bool keepMode = false;
  if (::lstat(path.c_str(), &old) == 0) {
    if (S_ISLNK(old.st_mode)) {
      char* resolved = ::realpath(path.c_str(), nullptr);
      if (resolved == nullptr) {
        const int error = errno;
        ThrowNotRegular("replace", path, DescribeOther(path), error == ELOOP ? ELOOP : EINVAL);
      }
      target = resolved;
      std::free(resolved);
      if (::stat(target.c_str(), &old) != 0) Throw("replace", path, errno);
    }
    if (!S_ISREG(old.st_mode))
      ThrowNotRegular("replace", path, DescribeOther(path), S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
    keepMode = true;
  }
  const std::string folder = Path::GetDirectoryName(target);
  const std::string fileName = Path::GetFileName(target);
  const mode_t mode = 0666;

  FileDescriptor f;
  std::string temp;
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    temp = TemporaryName(folder, fileName);
    f.fd = OpenFile(temp, O_WRONLY | O_CREAT | O_EXCL, mode);
    if (f.fd >= 0 || errno != EEXIST) break;
  }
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
  if (Faultable(FileOp::Rename, [&] { return ::rename(temp.c_str(), target.c_str()); }) != 0) fail("replace", errno);

  // The new content is in place; make the rename itself durable.
  FileDescriptor dir;
  dir.fd = OpenFile(folder, O_RDONLY | O_DIRECTORY);
  int error = dir.fd < 0 ? errno : 0;
  if (!error && Faultable(FileOp::FlushFolder, [&] { return ::fsync(dir.fd); }) != 0) error = errno;
  // Some file systems cannot flush a folder; there is nothing more to do on them.
  if (error && error != EINVAL && error != ENOTSUP)
    Throw("flush the folder after replacing (the new content is in place, but may not survive a crash)", path, error);
}

void File::ReplaceAtomically(const std::string& path, std::string_view text) { ReplaceAtomically(path, AsBytes(text)); }

void File::KeepCopy(const std::string& path, const std::string& copyPath, size_t maxBytes) {
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadAllBytes(path, maxBytes);
  } catch (const IOException&) {
    // Only a regular file of this folder is moved: moving a link would leave its target
    // behind, and anything else is left where it is.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) throw;
    if (Faultable(FileOp::Rename, [&] { return ::rename(path.c_str(), copyPath.c_str()); }) != 0)
      Throw(fmt::format("keep a copy as \"{}\" of", copyPath), path, errno);
    return;
  }
  ReplaceAtomically(copyPath, bytes);
}

bool File::IsTemporaryName(std::string_view name) {
  // ".<name>.<pid>-<n>.tmp" or ".<name>.<pid>-<n>-<16 hex digits>.tmp"
  constexpr std::string_view kEnd = ".tmp";
  if (name.size() < 1 + 1 + 1 + 3 + kEnd.size() || name.front() != '.' || !name.ends_with(kEnd)) return false;
  std::string_view rest = name.substr(1, name.size() - 1 - kEnd.size());
  size_t dash = rest.find_last_of('-');
  if (dash == std::string_view::npos) return false;
  std::string_view last = rest.substr(dash + 1);
  if (last.size() == 16 && AllHex(last)) {
    rest = rest.substr(0, dash);
    dash = rest.find_last_of('-');
    if (dash == std::string_view::npos) return false;
    last = rest.substr(dash + 1);
  }
  if (!AllDigits(last, 1, 20)) return false;
  rest = rest.substr(0, dash);
  size_t dot = rest.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  return AllDigits(rest.substr(dot + 1), 1, 10);
}

int File::RemoveStaleTemporaries(const std::string& folder, FileTime writtenBefore) {
  if (folder.empty()) return 0;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    if (errno != ENOENT)
      Debug::LogWarningFormat("Could not look for stale temporary files in \"{}\": {}", folder, std::strerror(errno));
    return 0;
  }
  int removed = 0;
  while (dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryName(entry->d_name)) continue;
    const std::string path = Path::Combine(folder, entry->d_name);
    struct stat st {};
    // Only regular files: a link or a folder of that name is not one of ours.
    if (path.empty() || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (FromTimespec(st.st_mtim) >= writtenBefore) continue;
    if (::unlink(path.c_str()) == 0) {
      ++removed;
    } else if (errno != ENOENT) {
      Debug::LogWarningFormat("Could not remove the stale temporary file \"{}\": {}", path, std::strerror(errno));
    }
  }
  ::closedir(dir);
  if (removed > 0) Debug::LogFormat("Removed {} stale temporary file(s) from \"{}\"", removed, folder);
  return removed;
}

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
