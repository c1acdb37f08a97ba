#pragma once
// The engine's two data folders. Persistent data (save slots, options, the key-value store)
// defaults to the user's data folder for aerie: $XDG_DATA_HOME/aerie, or ~/.local/share/aerie
// when that is not set (aerie-data under the working folder when neither is known). Streaming assets (files shipped
// beside the content and read at run time, such as the language bundles) default to content/StreamingAssets under the
// working folder. The app and tests set both.

#include <chrono>
#include <string>
#include <string_view>

namespace engine {

class DataFolders {
 public:
  // The persistent-data folder, created (with its parents) when it is missing. On the first
  // use of a folder, the temporary files that saves of earlier runs left behind when they were
  // killed before their rename are removed from it (those last written at least
  // kStaleTemporaryAge ago, so that a save under way in another process keeps its own).
  static std::string PersistentDataPath();
  static constexpr std::chrono::seconds kStaleTemporaryAge{60};
  static void SetPersistentDataPath(std::string path);
  static std::string StreamingAssetsPath();
  static void SetStreamingAssetsPath(std::string path);

  // A file of the folder: Path::Combine, refusing names that would leave it.
  static std::string PersistentFile(std::string_view name);
  static std::string StreamingAsset(std::string_view name);

  // Where persistent data goes when nobody sets the folder, from the environment.
  static std::string DefaultPersistentDataPath();
  static constexpr std::string_view kDefaultStreamingAssetsPath = "content/StreamingAssets";

  // Back to the defaults.
  static void Reset();
};

}  // namespace engine
