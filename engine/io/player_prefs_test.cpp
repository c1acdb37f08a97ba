/*
 * Tests the key-value store through its public calls and, for base64, through the file parser
 * directly. The fixture gives each test its own temporary folder as the persistent-data folder and
 * drops the in-memory store around it. Most round trips follow one path: set, Save, Reload, then
 * get, where the Reload matters because values would otherwise be answered from memory and prove
 * nothing about the file. Faults are brought about by writing bad files, by odd kinds of file at
 * the store's path or by injected read and write errors, and are then observed through captured
 * log messages.
 */
#include "engine/io/player_prefs.h"
#include "engine/io/player_prefs_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/io/data_folders.h"
#include "engine/io/file.h"
#include "engine/io/file_faults.h"
#include "engine/io/special_files_test_support.h"
#include "engine/io/temp_folder.h"
#include "engine/log/log.h"

namespace engine {
namespace {

// GoogleTest builds a new fixture object per test, so the folder is new each time while the store
// itself is shared by the whole process.
class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataFolders::SetPersistentDataPath(folder.Path());
    PlayerPrefs::Reset();
  }
  void TearDown() override {
    // Injected faults go first, so that one left armed by a test that stopped early cannot hit the
    // next. The folder member is destroyed after TearDown, so the data path is reset while the
    // folder object still exists.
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
  // Exact comparison is fine here: the value has not been through text, and 0.75 is exact in
  // binary.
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
  // Deleting an unknown key must do nothing, and must not disturb the other entries.
  PlayerPrefs::DeleteKey("never there");
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_TRUE(PlayerPrefs::HasKey("b"));
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, SavedValuesComeBackExactly) {
  // Several of these mean something else as plain YAML: "007" a number, "true" a boolean, "~" and
  // "null" no value, "# x" a comment, and outer spaces are trimmed. They survive only because the
  // store writes strings double-quoted.
  const std::string texts[] = {"",           "plain",
                               "two\nlines", "quote \" and backslash \\",
                               "  padded  ", "007",
                               "true",       "~",
                               "null",       "key: value # x",
                               "héllo ✓",    "\t\x01\x7f"};
  // Covers the edges of the type: both zeros, the smallest positive denormal (1e-45), the largest
  // finite value and both infinities.
  const float floats[] = {0.0f,
                          -0.0f,
                          0.1f,
                          1e-45f,
                          std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::infinity()};
  const int32_t ints[] = {0, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  // The text is part of the key too, so keys get the same hard cases as values. The index keeps
  // keys apart and non-empty: text 0 gives "s0", text 5 gives "s5007".
  for (size_t i = 0; i < std::size(texts); ++i) PlayerPrefs::SetString("s" + std::to_string(i) + texts[i], texts[i]);
  for (size_t i = 0; i < std::size(floats); ++i) PlayerPrefs::SetFloat("f" + std::to_string(i), floats[i]);
  for (size_t i = 0; i < std::size(ints); ++i) PlayerPrefs::SetInt("i" + std::to_string(i), ints[i]);
  PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  ASSERT_TRUE(PlayerPrefs::Save());

  // Capturing starts before the reload because the file is read, and a fault logged, at the first
  // access after it.
  LogCapture capture;
  Reload();
  // The default must differ from every stored text. With an empty default, a lost entry 0 would
  // look the same as its stored empty string.
  for (size_t i = 0; i < std::size(texts); ++i)
    EXPECT_EQ(PlayerPrefs::GetString("s" + std::to_string(i) + texts[i], "lost"), texts[i]);
  for (size_t i = 0; i < std::size(floats); ++i) {
    float f = PlayerPrefs::GetFloat("f" + std::to_string(i), 12345.0f);
    EXPECT_EQ(f, floats[i]);
    // Needed beside the equality check, since -0.0f == 0.0f holds and a lost sign would go
    // unnoticed.
    EXPECT_EQ(std::signbit(f), std::signbit(floats[i]));
  }
  for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(PlayerPrefs::GetInt("i" + std::to_string(i), 12345), ints[i]);
  // NaN is not equal to itself, so it cannot go into the list above. The default of 0 makes a
  // missing entry fail here.
  EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
  EXPECT_EQ(capture.Count(LogType::Error), 0u);
}

// UTF-8 of a code point.
std::string Utf8(uint32_t cp) {
  // For U+00E9 the second branch gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9. Surrogates are not
  // refused, so callers must not pass D800 to DFFF if they want valid UTF-8.
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // The top code point U+10FFFF becomes F4 8F BF BF.
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// Any bytes as a key or a value read back exactly: long keys (the YAML reader refuses simple
// keys over 1,024 characters, and escaping makes a key up to six times longer), bytes that are
// not UTF-8, noncharacters and control bytes.
TEST_F(PlayerPrefsTest, AnyKeyAndAnyTextReadBackExactly) {
  // 300 characters but 600 bytes, well over the length at which Emit switches to the explicit key
  // form.
  std::string e300;
  for (int i = 0; i < 300; ++i) e300 += "\xC3\xA9";
  std::string allBytes;
  // The counter is an int because an 8-bit one would wrap at 255 and never end the loop.
  for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
  // The runs of "k" sit just below, at and above the reader's key limit, and 65 bytes is one more
  // than Emit writes as a simple key. The short byte strings are broken UTF-8 of different sorts:
  // a lone byte, an overlong form, a surrogate, a value above U+10FFFF and a cut-off sequence. The
  // string with a zero byte needs its length given, or it would end at the zero.
  std::vector<std::string> texts = {
      std::string(171, '\x80'),
      e300,
      std::string(1023, 'k'),
      std::string(1024, 'k'),
      std::string(1025, 'k'),
      std::string(5000, 'k'),
      std::string(65, '\x01'),
      std::string(2000, '\xFF'),
      allBytes,
      "\xFF",
      "\xC0\xAF",
      "\xED\xA0\x80",
      "\xF4\x90\x80\x80",
      "\xE2\x82",
      std::string("a\0b", 3),
      "\r\n\t\x1b\x7f",
      "\xEF\xBB\xBF at the start",
  };
  // Mostly neighbours across a boundary: 7FF and 800 change from two to three bytes, D7FF and E000
  // enclose the surrogates, and FDCF/FDD0 and FDEF/FDF0 straddle the ends of a noncharacter block.
  // Text on one side is written quoted, on the other as base64.
  for (uint32_t cp : {0x85u, 0xA0u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFDCFu, 0xFDD0u, 0xFDEFu, 0xFDF0u, 0xFEFFu,
                      0xFFFDu, 0xFFFEu, 0xFFFFu, 0x10000u, 0x1FFFEu, 0x2028u, 0x10FFFDu, 0x10FFFFu})
    texts.push_back("a" + Utf8(cp) + "b");
  for (size_t i = 0; i < texts.size(); ++i) {
    PlayerPrefs::SetString(texts[i], texts[i]);
    PlayerPrefs::SetInt("int " + texts[i], static_cast<int32_t>(i));
  }
  ASSERT_TRUE(PlayerPrefs::Save());
  LogCapture capture;
  Reload();
  for (size_t i = 0; i < texts.size(); ++i) {
    // The index identifies the failing case, as many of the texts cannot be printed.
    SCOPED_TRACE(i);
    EXPECT_EQ(PlayerPrefs::GetString(texts[i], "lost"), texts[i]);
    EXPECT_EQ(PlayerPrefs::GetInt("int " + texts[i], -1), static_cast<int32_t>(i));
  }
  EXPECT_EQ(capture.Count(LogType::Error), 0u);
  // What the store wrote it keeps on writing the same way.
  const std::string first = File::ReadAllText(StoreFile());
  // Leaves the entries as they were but the store dirty. Without this pair Save would return
  // early, and the file would be compared with itself untouched.
  PlayerPrefs::SetInt("dirty", 1);
  PlayerPrefs::DeleteKey("dirty");
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(File::ReadAllText(StoreFile()), first);
}

// Needs no fixture, since Parse works on text alone and touches neither the store nor a folder.
TEST(PlayerPrefsFileTest, BinaryTextIsStrictBase64) {
  struct Case {
    const char* base64;
    bool ok;
    std::string bytes;
  };
  // "Zg==" decodes as Z = 25 and g = 32, making the group 0x660000; its top byte is 0x66, "f", and
  // two padding signs suppress the other two bytes. "Zg" ends inside a group, "Z===" has padding
  // after one digit, and "Zg==Zg==" goes on after a padded group. The line break in the fifth case
  // reaches the decoder as white space, which it skips.
  const Case cases[] = {
      {"", true, ""},
      {"Zg==", true, "f"},
      {"Zm8=", true, "fo"},
      {"Zm9v", true, "foo"},
      {"Zm9v\n  YmFy", true, "foobar"},
      {"gP8=", true, "\x80\xFF"},
      {"Zg", false, ""},
      {"Zg=", false, ""},
      {"Z===", false, ""},
      {"Zm9v!", false, ""},
      {"Zg==Zg==", false, ""},
      {"Zm=v", false, ""},
      {"gP8\xA3\xA3\xA3\xA3=", false, ""},  // bytes above 0x7F once crashed the YAML library's decoder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base64);
    PlayerPrefsFile::Table table;
    const std::string fault = PlayerPrefsFile::Parse(
        std::string("version: 1\nentries:\n  \"a\": {string: !!binary \"") + c.base64 + "\"}\n", table);
    EXPECT_EQ(fault.empty(), c.ok) << fault;
    if (c.ok) {
      EXPECT_EQ(table["a"].s, c.bytes);
    }
  }
}

TEST_F(PlayerPrefsTest, NothingReachesTheFileUntilSave) {
  PlayerPrefs::SetInt("a", 1);
  EXPECT_FALSE(File::Exists(StoreFile()));
  Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  // True although nothing is written: HasKey has just loaded an empty store with no changes.
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_FALSE(File::Exists(StoreFile())) << "an unchanged store writes nothing";
}

TEST_F(PlayerPrefsTest, DeleteAllThenSaveIsPermanent) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetString("b", "x");
  ASSERT_TRUE(PlayerPrefs::Save());
  // Deleting must mark the store dirty, or the second save would be skipped and both keys would
  // return on reload.
  PlayerPrefs::DeleteAll();
  ASSERT_TRUE(PlayerPrefs::Save());
  Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, ADamagedStoreIsLoggedAndStartsEmpty) {
  // The entries fail at different checks: not a map, wrong or absent version, absent or wrongly
  // shaped entries, an int that overflows 32 bits, "1.5" where parsing stops at the point with
  // text left over, an unknown kind, two values in one entry and a repeated key. The last nests
  // 100000 lists and must be refused without exhausting the stack.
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
    SCOPED_TRACE(::testing::Message() << "file: " << text.substr(0, 60));
    File::WriteAllText(StoreFile(), text);
    // The folder stays the same between rounds, so without this the store would keep its loaded
    // table and never look at the new file.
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

TEST_F(PlayerPrefsTest, ADamagedStoreIsKeptAsideOnceBeforeItIsReplaced) {
  const std::string damaged = "version: 1\nentries:\n  a: {int: \"not a number\"}\n";
  File::WriteAllText(StoreFile(), damaged);
  // This first access loads the file and finds the damage; the copy is made later, by Save.
  PlayerPrefs::SetInt("b", 2);
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(File::ReadAllText(StoreFile() + ".damaged"), damaged);
  // By now the main file is a good one. If the second save made a copy again, it would overwrite
  // the damaged original.
  PlayerPrefs::SetInt("b", 3);
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(File::ReadAllText(StoreFile() + ".damaged"), damaged);
  Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 3);
  // A good file is never kept aside.
  File::Delete(StoreFile() + ".damaged");
  PlayerPrefs::SetInt("b", 4);
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_FALSE(File::Exists(StoreFile() + ".damaged"));
}

TEST_F(PlayerPrefsTest, AStoreTooLargeToReadIsMovedAsideWhole) {
  File::WriteAllText(StoreFile(), "version: 1\nentries: {}\n");
  // The file still begins with valid YAML, so only its size, one byte over the limit, can make it
  // fail. The read is refused before parsing, hence "could not be read" in the log and not "is
  // damaged".
  std::filesystem::resize_file(StoreFile(), PlayerPrefs::kMaxFileBytes + 1);  // sparse
  LogCapture capture;
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_TRUE(capture.Contains(LogType::Error, "could not be read"));
  PlayerPrefs::SetInt("a", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(std::filesystem::file_size(StoreFile() + ".damaged"), PlayerPrefs::kMaxFileBytes + 1);
  Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
}

// A store file that is not a regular file reads as unreadable and is never replaced: the save
// fails and says why.
TEST_F(PlayerPrefsTest, AStoreThatIsNotARegularFileIsLeftAsItIs) {
  for (const auto& c : testing::kSpecialFiles) {
    SCOPED_TRACE(c.name);
    testing::MakeSpecial(c.kind, StoreFile());
    // Also drops the value that the previous round could not save, which would make HasKey true.
    Reload();
    LogCapture capture;
    // Opening some special files, such as a pipe with no writer, can block, so the load and the
    // save both run under this check.
    EXPECT_TRUE(testing::FinishesWithoutWaiting(
        [&] {
          EXPECT_FALSE(PlayerPrefs::HasKey("a"));
          EXPECT_TRUE(capture.Contains(LogType::Error, "not a regular file"));
          PlayerPrefs::SetInt("a", 1);
          EXPECT_FALSE(PlayerPrefs::Save());
          EXPECT_TRUE(capture.Contains(LogType::Error, "not saved"));
        },
        StoreFile()));
    EXPECT_TRUE(testing::StillSpecial(c.kind, StoreFile()));
    // The failed save leaves the value in memory.
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
  }
}

TEST_F(PlayerPrefsTest, AStoreLinkedFromElsewhereIsReadAndWrittenThroughTheLink) {
  TempFolder elsewhere("aerie-prefs-elsewhere");
  const std::string target = elsewhere.File("prefs.yaml");
  PlayerPrefs::SetInt("a", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  // Moving the real file away and linking back to it gives the link a valid store to point at.
  std::filesystem::rename(StoreFile(), target);
  std::filesystem::create_symlink(target, StoreFile());
  Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
  PlayerPrefs::SetInt("a", 2);
  ASSERT_TRUE(PlayerPrefs::Save());
  // Renaming a new file over the link itself would leave a regular file here and the target with
  // its old contents.
  EXPECT_TRUE(std::filesystem::is_symlink(StoreFile()));
  Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 2);
  // Reads the target directly, in the form Emit gives an int under a short key.
  EXPECT_NE(File::ReadAllText(target).find("{int: \"2\"}"), std::string::npos);
}

TEST_F(PlayerPrefsTest, AFailedSaveIsReportedAndKeepsBothTheOldFileAndTheValues) {
  PlayerPrefs::SetInt("a", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::SetInt("a", 2);
  LogCapture capture;
  // Armed after the first save, so a good file is already in place. It is not cleared before the
  // retry below, which relies on the fault hitting only once.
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
  // Forces a read; otherwise HasKey would answer from memory and the fault would never be met.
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
  // No Reload here: the store has to notice the changed folder by itself. Its changes were saved,
  // so this switch drops nothing.
  DataFolders::SetPersistentDataPath(other.Path());
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  // Left unsaved on purpose, so that switching back has something to drop and warn about.
  PlayerPrefs::SetInt("b", 2);
  LogCapture capture;
  DataFolders::SetPersistentDataPath(folder.Path());
  // The switch takes effect at this access, not when the path is set, so the warning is logged
  // here.
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  EXPECT_TRUE(capture.Contains(LogType::Warning, "Unsaved"));
}

}  // namespace
}  // namespace engine
