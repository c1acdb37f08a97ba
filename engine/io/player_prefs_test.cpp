#include "engine/io/player_prefs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <string>

#include "engine/io/data_folders.h"
#include "engine/io/file.h"
#include "engine/io/file_faults.h"
#include "engine/io/temp_folder.h"
#include "engine/log/log.h"

namespace engine {
namespace {

class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataFolders::SetPersistentDataPath(folder.Path());
    PlayerPrefs::Reset();
  }
  void TearDown() override {
    FileFaults::Clear();
    PlayerPrefs::Reset();
    DataFolders::Reset();
  }
  std::string StoreFile() const { return folder.File(std::string(PlayerPrefs::kFileName)); }
  // Drops what is in memory, so that the next read comes from the file.
  static void Reload() { PlayerPrefs::Reset(); }

  TempFolder folder{"aerie-prefs"};
};

TEST_F(PlayerPrefsTest, ValuesByKindWithDefaults) {
  EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("missing", -7), -7);
  EXPECT_EQ(PlayerPrefs::GetFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(PlayerPrefs::GetString("missing", "none"), "none");
  EXPECT_FALSE(PlayerPrefs::HasKey("missing"));

  PlayerPrefs::SetInt("QualityLevel", 3);
  PlayerPrefs::SetFloat("MasterVolume", 0.75f);
  PlayerPrefs::SetString("Language", "en-US");
  EXPECT_EQ(PlayerPrefs::GetInt("QualityLevel"), 3);
  EXPECT_EQ(PlayerPrefs::GetFloat("MasterVolume"), 0.75f);
  EXPECT_EQ(PlayerPrefs::GetString("Language"), "en-US");

  // A key holds one value: reading it as another kind gives the default, writing another
  // kind replaces it.
  EXPECT_EQ(PlayerPrefs::GetFloat("QualityLevel", -1.0f), -1.0f);
  EXPECT_EQ(PlayerPrefs::GetString("QualityLevel", "d"), "d");
  PlayerPrefs::SetString("QualityLevel", "high");
  EXPECT_EQ(PlayerPrefs::GetInt("QualityLevel", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("QualityLevel"), "high");
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAll) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  PlayerPrefs::DeleteKey("a");
  PlayerPrefs::DeleteKey("never there");
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_TRUE(PlayerPrefs::HasKey("b"));
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, SavedValuesComeBackExactly) {
  const std::string texts[] = {"",         "plain",      "two\nlines", "quote \" and backslash \\", "  padded  ",
                               "007",      "true",       "~",          "null",                       "key: value # x",
                               "héllo ✓", "\t\x01\x7f"};
  const float floats[] = {0.0f, -0.0f, 0.1f, 1e-45f, std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
  const int32_t ints[] = {0, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  for (size_t i = 0; i < std::size(texts); ++i) PlayerPrefs::SetString("s" + std::to_string(i) + texts[i], texts[i]);
  for (size_t i = 0; i < std::size(floats); ++i) PlayerPrefs::SetFloat("f" + std::to_string(i), floats[i]);
  for (size_t i = 0; i < std::size(ints); ++i) PlayerPrefs::SetInt("i" + std::to_string(i), ints[i]);
  PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  ASSERT_TRUE(PlayerPrefs::Save());

  LogCapture capture;
  Reload();
  for (size_t i = 0; i < std::size(texts); ++i)
    EXPECT_EQ(PlayerPrefs::GetString("s" + std::to_string(i) + texts[i], "lost"), texts[i]);
  for (size_t i = 0; i < std::size(floats); ++i) {
    float f = PlayerPrefs::GetFloat("f" + std::to_string(i), 12345.0f);
    EXPECT_EQ(f, floats[i]);
    EXPECT_EQ(std::signbit(f), std::signbit(floats[i]));
  }
  for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(PlayerPrefs::GetInt("i" + std::to_string(i), 12345), ints[i]);
  EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
  EXPECT_EQ(capture.Count(LogType::Error), 0u);
}

TEST_F(PlayerPrefsTest, NothingReachesTheFileUntilSave) {
  PlayerPrefs::SetInt("a", 1);
  EXPECT_FALSE(File::Exists(StoreFile()));
  Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_FALSE(File::Exists(StoreFile())) << "an unchanged store writes nothing";
}

TEST_F(PlayerPrefsTest, DeleteAllThenSaveIsPermanent) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetString("b", "x");
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::DeleteAll();
  ASSERT_TRUE(PlayerPrefs::Save());
  Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, ADamagedStoreIsLoggedAndStartsEmpty) {
  const std::string damaged[] = {
      "",
      "\x01\x02\xff garbage",
      "[1, 2, 3]",
      "version: 2\nentries: {}\n",
      "entries: {a: {int: \"1\"}}\n",
      "version: 1\n",
      "version: 1\nentries: [1]\n",
      "version: 1\nentries:\n  a: {int: \"99999999999\"}\n",
      "version: 1\nentries:\n  a: {int: \"1.5\"}\n",
      "version: 1\nentries:\n  a: {float: \"fast\"}\n",
      "version: 1\nentries:\n  a: {bool: \"true\"}\n",
      "version: 1\nentries:\n  a: {int: \"1\", float: \"2\"}\n",
      "version: 1\nentries:\n  a: 5\n",
      "version: 1\nentries:\n  a: {int: [1]}\n",
      "version: 1\nentries:\n  a: {int: \"1\"}\n  a: {int: \"2\"}\n",
      "version: 1\nentries:\n  \"cut off",
      std::string(100000, '['),
  };
  for (const std::string& text : damaged) {
    SCOPED_TRACE(testing::Message() << "file: " << text.substr(0, 60));
    File::WriteAllText(StoreFile(), text);
    Reload();
    LogCapture capture;
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(capture.Contains(LogType::Error, "damaged"));
    // The store works on, and the next save replaces the damaged file.
    PlayerPrefs::SetInt("b", 2);
    ASSERT_TRUE(PlayerPrefs::Save());
    Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
  }
}

TEST_F(PlayerPrefsTest, AFailedSaveIsReportedAndKeepsBothTheOldFileAndTheValues) {
  PlayerPrefs::SetInt("a", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::SetInt("a", 2);
  LogCapture capture;
  FileFaults::Fail(FileOp::Write, ENOSPC);
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_TRUE(capture.Contains(LogType::Error, "not saved"));
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 2);
  // Still unsaved: the next save writes it.
  EXPECT_TRUE(PlayerPrefs::Save());
  Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 2);
}

TEST_F(PlayerPrefsTest, AnUnreadableStoreIsLoggedAndStartsEmpty) {
  PlayerPrefs::SetInt("a", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  Reload();
  LogCapture capture;
  FileFaults::Fail(FileOp::Read, EIO);
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_TRUE(capture.Contains(LogType::Error, "could not be read"));
}

TEST_F(PlayerPrefsTest, ANewPersistentFolderBringsItsOwnStore) {
  PlayerPrefs::SetInt("a", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  TempFolder other("aerie-prefs-other");
  DataFolders::SetPersistentDataPath(other.Path());
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  PlayerPrefs::SetInt("b", 2);
  LogCapture capture;
  DataFolders::SetPersistentDataPath(folder.Path());
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  EXPECT_TRUE(capture.Contains(LogType::Warning, "Unsaved"));
}

}  // namespace
}  // namespace engine
