/*
 * Keeps the two folder paths in one process-wide record behind a mutex and joins file names onto
 * them. The persistent folder is resolved lazily: the first request after a start, a set or a
 * reset settles the path, creates the folder and sweeps stale temporaries, and later requests only
 * return the string. Setting or resetting a path touches no disk.
 */
#include "engine/io/data_folders.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "engine/io/file.h"
#include "engine/io/path.h"
#include "engine/log/log.h"

namespace engine {
namespace {

struct Folders {
  std::mutex mutex;
  std::optional<std::string> persistent;  // unset: the default, looked up on first use
  std::string streaming{DataFolders::kDefaultStreamingAssetsPath};
  bool persistentChecked = false;
};

Folders& State() {
  static Folders f;
  return f;
}

}  // namespace

std::string DataFolders::DefaultPersistentDataPath() {
  // A relative XDG_DATA_HOME is invalid and is ignored, as the base-directory rules say.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/aerie";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/aerie";
  return "aerie-data";
}

std::string DataFolders::PersistentDataPath() {
  auto& f = State();
  // Held through the lookup, creation and sweep, so a second thread gets the path only once the
  // folder has been prepared. The mutex is not recursive: nothing called from here may lock it
  // again.
  std::lock_guard lock(f.mutex);
  if (!f.persistent) f.persistent = DefaultPersistentDataPath();
  if (!f.persistentChecked) {
    // Set before the attempt, so a folder that cannot be made is logged once and not retried until
    // the path is set or reset.
    f.persistentChecked = true;
    std::error_code ec;
    std::filesystem::create_directories(*f.persistent, ec);
    if (ec)
      Debug::LogErrorFormat("Could not create the persistent-data folder \"{}\": {}", *f.persistent, ec.message());
    File::RemoveStaleTemporaries(*f.persistent, std::chrono::system_clock::now() - kStaleTemporaryAge);
  }
  return *f.persistent;
}

void DataFolders::SetPersistentDataPath(std::string path) {
  auto& f = State();
  std::lock_guard lock(f.mutex);
  f.persistent = std::move(path);
  f.persistentChecked = false;
}

std::string DataFolders::StreamingAssetsPath() {
  auto& f = State();
  std::lock_guard lock(f.mutex);
  return f.streaming;
}

void DataFolders::SetStreamingAssetsPath(std::string path) {
  auto& f = State();
  std::lock_guard lock(f.mutex);
  f.streaming = std::move(path);
}

std::string DataFolders::PersistentFile(std::string_view name) { return Path::Combine(PersistentDataPath(), name); }
std::string DataFolders::StreamingAsset(std::string_view name) { return Path::Combine(StreamingAssetsPath(), name); }

void DataFolders::Reset() {
  auto& f = State();
  std::lock_guard lock(f.mutex);
  f.persistent.reset();
  f.persistentChecked = false;
  f.streaming = std::string(kDefaultStreamingAssetsPath);
}

}  // namespace engine
