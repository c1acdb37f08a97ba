#pragma once
// The streaming-assets reader: reads files packed beside the application (language bundles,
// ink stories) by their path inside the streaming-assets folder. It must be initialised once
// before use; reads before that are refused with a logged error.
//
// An asynchronous read hands back a request at once; the request is finished before the
// caller polls it in a later frame (files here are plain files, so there is nothing to wait
// for), and carries either the file's text or the reason it failed.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform::services {

class StreamingAssetRequest {
 public:
  bool isDone() const { return done_; }
  bool succeeded() const { return done_ && ok_; }
  const std::string& text() const { return text_; }
  const std::string& error() const { return error_; }

  void Complete(std::string text);
  void Fail(std::string error);

 private:
  bool done_ = false;
  bool ok_ = false;
  std::string text_;
  std::string error_;
};

class StreamingAssetsReader {
 public:
  // Idempotent.
  static void Initialize();
  static bool IsInitialized();

  // Streaming assets (language bundles, ink stories) larger than this are refused.
  static constexpr size_t kMaxFileBytes = size_t{64} << 20;

  // The file's text; false with a logged error when the reader is not initialised, the path
  // would leave the folder or the file cannot be read: missing, larger than kMaxFileBytes, or
  // not a regular file (a FIFO or a device is refused, never waited on nor read).
  static bool ReadAllText(std::string_view path, std::string& out);
  // The same read as a request; `checksum` 0 means no check (the only form the game uses).
  static std::shared_ptr<StreamingAssetRequest> LoadAsync(std::string_view path, uint32_t checksum = 0);

  // Files read so far (tests and the app's report).
  static int readCount();
  // Not initialised, nothing read (the World's reset does this).
  static void Reset();
};

}  // namespace platform::services
