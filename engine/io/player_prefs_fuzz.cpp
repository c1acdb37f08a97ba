// The key-value store reads whatever is in its file: any bytes must load (as the stored values
// or, when damaged, as an empty store with the file kept aside) without crashing, and what the
// store then saves must read back as exactly the entries it held: load, save, load gives the
// same entries. Each input gets a folder of its own, removed afterwards (also before an abort
// and when the fuzzer is interrupted).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/data_folders.h"
#include "engine/io/file.h"
#include "engine/io/fuzz_folder_support.h"
#include "engine/io/player_prefs.h"
#include "engine/io/player_prefs_file.h"
#include "engine/log/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using engine::File;
  using engine::PlayerPrefs;
  using engine::PlayerPrefsFile;
  static bool once = [] {
    engine::Debug::SetPrintLevel(engine::LogType::Exception);
    return true;
  }();
  (void)once;
  engine::testing::FuzzFolder folder("aerie-prefs-fuzz");
  engine::DataFolders::SetPersistentDataPath(folder.Path());
  const std::string path = folder.File(std::string(PlayerPrefs::kFileName));
  File::WriteAllBytes(path, {data, size});

  // What the store holds once loaded: the file's entries, or nothing when it is damaged.
  PlayerPrefsFile::Table expected;
  const bool damaged =
      size > PlayerPrefs::kMaxFileBytes || !PlayerPrefsFile::Parse(File::ReadAllText(path), expected).empty();
  if (damaged) expected.clear();

  PlayerPrefs::Reset();
  PlayerPrefs::HasKey("MasterVolume");
  PlayerPrefs::GetString("Language");
  PlayerPrefs::SetInt("fuzz", 17);
  expected["fuzz"] = PlayerPrefsFile::Value{PlayerPrefsFile::Kind::Int, 17, 0, {}};
  if (!PlayerPrefs::Save()) folder.Abort("the store could not be saved");

  PlayerPrefsFile::Table saved;
  if (!PlayerPrefsFile::Parse(File::ReadAllText(path), saved).empty()) folder.Abort("the saved file does not load");
  if (!PlayerPrefsFile::Same(saved, expected)) folder.Abort("the saved file holds other entries than the store");
  const std::string kept = path + std::string(PlayerPrefs::kDamagedSuffix);
  if (damaged != File::Exists(kept)) folder.Abort("a damaged file was not kept aside, or a good one was");
  if (damaged && File::ReadAllBytes(kept) != std::vector<uint8_t>(data, data + size))
    folder.Abort("the kept copy differs from the damaged file");

  PlayerPrefs::Reset();
  if (PlayerPrefs::GetInt("fuzz") != 17) folder.Abort("the store did not read back");
  PlayerPrefs::Reset();
  engine::DataFolders::Reset();
  return 0;
}
