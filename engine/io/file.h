#pragma once
// Whole-file operations on paths, as the save slots, the options file and the key-value store
// use them. Failures of the file system (a missing file where one is needed, no space, no
// permission) throw IOException naming the file and the reason; the callers decide what to do.
// A path that Path::Combine refused ("") fails the same way and never touches the disk.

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

class File {
 public:
  // Whether a regular file is there (a folder is not a file).
  static bool Exists(const std::string& path);

  static std::vector<uint8_t> ReadAllBytes(const std::string& path);
  // The file's bytes as text, without a leading UTF-8 byte-order mark.
  static std::string ReadAllText(const std::string& path);

  // Creates the file or replaces its content; afterwards it holds exactly these bytes. A
  // failure part-way leaves a part-written file: use ReplaceAtomically where the old content
  // must survive a failed write.
  static void WriteAllBytes(const std::string& path, std::span<const uint8_t> bytes);
  static void WriteAllText(const std::string& path, std::string_view text);

  // Replaces the file's content as one step: writes a temporary file in the same folder,
  // flushes it to disk, renames it over the target and flushes the folder. On a failure
  // before the rename the old file is untouched, the temporary is removed and IOException
  // is thrown. Keeps the old file's permissions.
  static void ReplaceAtomically(const std::string& path, std::span<const uint8_t> bytes);
  static void ReplaceAtomically(const std::string& path, std::string_view text);

  // Removes the file; a missing file is no error.
  static void Delete(const std::string& path);

  static FileTime GetLastWriteTimeUtc(const std::string& path);
  static void SetLastWriteTimeUtc(const std::string& path, FileTime time);
  static FileTime GetLastAccessTimeUtc(const std::string& path);
  static void SetLastAccessTimeUtc(const std::string& path, FileTime time);
};

}  // namespace engine
