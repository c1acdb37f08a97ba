// The key-value store reads whatever is in its file: any bytes must load (as the stored values
// or, when damaged, as an empty store) without crashing, and the store must still save and
// read back afterwards.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/io/data_folders.h"
#include "engine/io/file.h"
#include "engine/io/player_prefs.h"
#include "engine/io/temp_folder.h"
#include "engine/log/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::TempFolder folder("aerie-prefs-fuzz");
  static bool once = [] {
    engine::Debug::SetPrintLevel(engine::LogType::Exception);
    engine::DataFolders::SetPersistentDataPath(folder.Path());
    return true;
  }();
  (void)once;
  const std::string path = folder.File(std::string(engine::PlayerPrefs::kFileName));
  engine::File::WriteAllBytes(path, {data, size});
  engine::PlayerPrefs::Reset();
  engine::PlayerPrefs::HasKey("MasterVolume");
  engine::PlayerPrefs::GetString("Language");
  engine::PlayerPrefs::SetInt("fuzz", 17);
  if (!engine::PlayerPrefs::Save()) std::abort();
  engine::PlayerPrefs::Reset();
  if (engine::PlayerPrefs::GetInt("fuzz") != 17) std::abort();
  return 0;
}
