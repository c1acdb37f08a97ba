/*
 * Reads text files from the streaming-assets folder behind a check that the reader has been
 * initialised. The direct and the request form share `Read`, which returns its failure as a text;
 * the callers log it, and the request keeps it too. The flag and the read count are static and
 * cleared by a World reset.
 */
#include "platform/services/streaming_assets_reader.h"

#include <cstdint>
#include <exception>

#include "engine/io/data_folders.h"
#include "engine/io/file.h"
#include "engine/log/log.h"
#include "engine/object/world.h"

namespace platform::services {

namespace {
struct State {
  bool initialized = false;
  int reads = 0;
};
State& state() {
  static State s;
  return s;
}
const int resetHook = engine::World::AddResetHook([] { StreamingAssetsReader::Reset(); });

bool Read(std::string_view path, std::string& out, std::string& error) {
  if (!state().initialized) {
    error = "StreamingAssetsReader: read of \"" + std::string(path) + "\" before initialisation";
    return false;
  }
  const std::string full = engine::DataFolders::StreamingAsset(path);
  // An empty result means that the path was refused, so nothing is opened on disk.
  if (full.empty()) {
    error = "StreamingAssetsReader: \"" + std::string(path) + "\" is not a path inside the streaming assets";
    return false;
  }
  try {
    // The limit is passed down to the file read, and its failures arrive as exceptions that are
    // turned into an error text here.
    out = engine::File::ReadAllText(full, StreamingAssetsReader::kMaxFileBytes);
  } catch (const std::exception& e) {
    error = "StreamingAssetsReader: cannot read \"" + std::string(path) + "\": " + e.what();
    return false;
  }
  // Reached after a successful read, so refused and failed reads are not counted.
  ++state().reads;
  return true;
}
}  // namespace

void StreamingAssetRequest::Complete(std::string text) {
  // The first outcome stands: a later `Complete` or `Fail` changes nothing.
  if (done_) return;
  done_ = true;
  ok_ = true;
  text_ = std::move(text);
}

void StreamingAssetRequest::Fail(std::string error) {
  if (done_) return;
  done_ = true;
  error_ = std::move(error);
}

void StreamingAssetsReader::Initialize() { state().initialized = true; }
bool StreamingAssetsReader::IsInitialized() { return state().initialized; }

bool StreamingAssetsReader::ReadAllText(std::string_view path, std::string& out) {
  std::string error;
  if (Read(path, out, error)) return true;
  engine::Debug::LogError(error);
  return false;
}

std::shared_ptr<StreamingAssetRequest> StreamingAssetsReader::LoadAsync(std::string_view path, uint32_t checksum) {
  (void)checksum;
  auto request = std::make_shared<StreamingAssetRequest>();
  std::string text, error;
  if (Read(path, text, error)) {
    request->Complete(std::move(text));
  } else {
    // Logged before the text is moved into the request, which leaves `error` without a dependable
    // value.
    engine::Debug::LogError(error);
    request->Fail(std::move(error));
  }
  return request;
}

int StreamingAssetsReader::readCount() { return state().reads; }

void StreamingAssetsReader::Reset() { state() = State{}; }

}  // namespace platform::services
