#pragma once
// Whole-file operations on paths, as the save slots, the options file and the key-value store
// use them. Failures of the file system (a missing file where one is needed, no space, no
// permission) throw IOException naming the file and the reason; the callers decide what to do.
// A path that Path::Combine refused ("") fails the same way and never touches the disk.
//
// Only regular files are read and replaced. A symbolic link to a regular file is followed, for
// reading and for writing (the link stays and its target gets the new content); anything else
// (a folder, a FIFO, a device, a socket, a link that leads nowhere or round in a loop) is
// refused with an IOException saying what is there, and is never opened for reading nor
// replaced. Reads have a size limit, so that no file (nor a link to an endless device) can
// take all the memory.

#include <chrono>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A point in UTC (the system clock counts Unix time, which has no time zone).
using FileTime = std::chrono::system_clock::time_point;

class IOException : public std::runtime_error {
 public:
  IOException(const std::string& message, std::string path, int errorCode)
      : std::runtime_error(message), path_(std::move(path)), errorCode_(errorCode) {}
  const std::string& Path() const { return path_; }
  // The errno value of the failed call (ENOENT for a missing file).
  int ErrorCode() const { return errorCode_; }

 private:
  std::string path_;
  int errorCode_;
};

// What a path names, following symbolic links.
enum class PathKind {
  Missing,      // nothing at all, not even a link
  RegularFile,  // a regular file, or a link to one
  Folder,       // a folder, or a link to one
  Other,        // a FIFO, device or socket, a link to one, or a link that leads nowhere or in a loop
};

class File {
 public:
  // The read limit when the caller names none.
  static constexpr size_t kDefaultMaxBytes = size_t{64} << 20;

  // Whether a regular file is there (a folder is not a file).
  static bool Exists(const std::string& path);
  static PathKind Kind(const std::string& path);

  // The whole file. A file larger than maxBytes (or one that grows past it while being read)
  // is refused with EFBIG before more than maxBytes are held. A FIFO never blocks the read:
  // it is refused like anything else that is not a regular file.
  static std::vector<uint8_t> ReadAllBytes(const std::string& path, size_t maxBytes = kDefaultMaxBytes);
  // The file's bytes as text, without a leading UTF-8 byte-order mark.
  static std::string ReadAllText(const std::string& path, size_t maxBytes = kDefaultMaxBytes);

  // Creates the file or replaces its content; afterwards it holds exactly these bytes. A
  // failure part-way leaves a part-written file: use ReplaceAtomically where the old content
  // must survive a failed write.
  static void WriteAllBytes(const std::string& path, std::span<const uint8_t> bytes);
  static void WriteAllText(const std::string& path, std::string_view text);

  // Replaces the file's content as one step: writes a temporary file in the same folder,
  // flushes it to disk, renames it over the target and flushes the folder. On a failure
  // before the rename the old file is untouched, the temporary is removed and IOException
  // is thrown. Keeps the old file's permissions. Through a symbolic link the target is
  // replaced, in the target's folder. Every attempt writes a temporary of a name of its own
  // (".<name>.<pid>-<n>-<random>.tmp"), so that one left behind by a process that died
  // before its rename (whose process id a later launch may get again) never blocks a save.
  static void ReplaceAtomically(const std::string& path, std::span<const uint8_t> bytes);
  static void ReplaceAtomically(const std::string& path, std::string_view text);

  // Keeps a copy of the file as copyPath, written by ReplaceAtomically, so that a crash
  // part-way never leaves a cut copy. A regular file that cannot be read whole (unreadable,
  // larger than maxBytes) is renamed to copyPath instead, which is one step too. Throws
  // IOException when neither works, and for anything that is not a regular file.
  static void KeepCopy(const std::string& path, const std::string& copyPath, size_t maxBytes = kDefaultMaxBytes);

  // Whether a file name is one of ReplaceAtomically's temporaries (of this version or of
  // earlier ones, which had no random part).
  static bool IsTemporaryName(std::string_view fileName);
  // Removes the temporaries that processes which died between writing and renaming them
  // left in the folder (not in its sub-folders): regular files with a temporary's name, last
  // written before writtenBefore (a temporary of a save under way in another process is
  // younger). Returns how many were removed; failures are logged, never thrown.
  static int RemoveStaleTemporaries(const std::string& folder, FileTime writtenBefore);

  // Removes the file; a missing file is no error.
  static void Delete(const std::string& path);

  static FileTime GetLastWriteTimeUtc(const std::string& path);
  static void SetLastWriteTimeUtc(const std::string& path, FileTime time);
  static FileTime GetLastAccessTimeUtc(const std::string& path);
  static void SetLastAccessTimeUtc(const std::string& path, FileTime time);
};

}  // namespace engine
