#pragma once
// A seam for tests: makes the next file-system calls of one kind fail with a chosen error, as a
// full disk or a missing permission would, so that the callers' failure paths can be exercised.

#include <cerrno>

namespace engine {

enum class FileOp {
  Open,         // opening a file for reading or writing
  Read,         // reading its bytes
  Write,        // writing bytes: half of them get written, then the call fails
  Flush,        // flushing a file to disk
  Rename,       // moving a finished temporary file over its target
  FlushFolder,  // flushing the folder after a rename
  Delete,
  SetTime,
};

class FileFaults {
 public:
  // The next `count` calls of this kind fail with `error` (an errno value).
  static void Fail(FileOp op, int error = ENOSPC, int count = 1);
  static void Clear();
  // Used by the file code: the error to fail this call with, or 0.
  static int Take(FileOp op);
};

}  // namespace engine
