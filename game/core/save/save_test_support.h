/*
 * Points the engine's persistent-data path at a temporary folder before each test and puts it back
 * afterwards. The helpers resolve a bare file name inside that folder, so a test can plant bytes
 * on disk or inspect what the code left there. A 60-byte sample slot follows the fixture.
 */
#pragma once
// A fixture for save tests: a fresh World with its own empty persistent-data folder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/data_folders.h"
#include "engine/io/file.h"
#include "engine/io/file_faults.h"
#include "engine/io/temp_folder.h"
#include "tests/support/world_fixture.h"

namespace game::GameSave {

class SaveFolderTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override { engine::DataFolders::SetPersistentDataPath(folder.Path()); }
  // Both calls undo state held outside the fixture, so neither faults nor this folder's path carry
  // over into the next test.
  void TearDown() override {
    engine::FileFaults::Clear();
    engine::DataFolders::Reset();
  }
  std::string Path(const std::string& name) const { return folder.File(name); }
  void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
    engine::File::WriteAllBytes(Path(name), bytes);
  }
  std::vector<uint8_t> ReadFile(const std::string& name) const { return engine::File::ReadAllBytes(Path(name)); }
  bool Exists(const std::string& name) const { return engine::File::Exists(Path(name)); }

  // Built before SetUp asks for its path and destroyed after TearDown, so the folder object exists
  // for as long as the engine's path points at it.
  engine::TempFolder folder{"aerie-save"};
};

// "02cf167c-63dd-467d-8bf5-6aa30b0db6ab", the game clock's record key.
inline const std::vector<uint8_t> kClockExample = {
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                          // counts
    0x7c, 0x16, 0xcf, 0x02, 0xdd, 0x63, 0x7d, 0x46, 0x8b, 0xf5, 0x6a, 0xa3, 0x0b, 0x0d, 0xb6, 0xab,  // key
    0x02, 0x00, 0x00, 0x00,                                                                          // two entries
    0x09, 0x62, 0x61, 0x73, 0x65, 0x54, 0x69, 0x6d, 0x65, 0x30, 0x88, 0x13, 0x00, 0x00,              // baseTime0 5000
    0x09, 0x62, 0x61, 0x73, 0x65, 0x54, 0x69, 0x6d, 0x65, 0x31, 0x00, 0x00, 0x00, 0x00,              // baseTime1 0
};

}  // namespace game::GameSave
