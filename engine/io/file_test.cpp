#include "engine/io/file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/file_faults.h"
#include "engine/io/temp_folder.h"

namespace engine {
namespace {

using namespace std::chrono;

class FileTest : public ::testing::Test {
 protected:
  void TearDown() override { FileFaults::Clear(); }
  // Every entry of the folder, so that a test sees stray temporaries.
  std::vector<std::string> Entries() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path())) out.push_back(e.path().filename().string());
    return out;
  }
  TempFolder folder{"aerie-file"};
};

TEST_F(FileTest, WriteCreatesAndReplacesWithExactlyTheNewBytes) {
  const std::string path = folder.File("NORMAL.sav");
  EXPECT_FALSE(File::Exists(path));
  File::WriteAllBytes(path, std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_TRUE(File::Exists(path));
  File::WriteAllBytes(path, std::vector<uint8_t>{9, 8, 7});
  EXPECT_EQ(File::ReadAllBytes(path), (std::vector<uint8_t>{9, 8, 7}));
  File::WriteAllBytes(path, {});
  EXPECT_TRUE(File::ReadAllBytes(path).empty());
  File::WriteAllText(path, "text");
  EXPECT_EQ(File::ReadAllText(path), "text");
}

TEST_F(FileTest, ReadAllTextDropsOnlyALeadingByteOrderMark) {
  struct Case {
    std::string bytes, text;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBFhello", "hello"},
      {"hello", "hello"},
      {"\xEF\xBB\xBF", ""},
      {"\xEF\xBBhi", "\xEF\xBBhi"},  // not a whole mark
      {"a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
      {"\xEF\xBB\xBF\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
  };
  const std::string path = folder.File("story.json");
  for (const Case& c : cases) {
    File::WriteAllText(path, c.bytes);
    EXPECT_EQ(File::ReadAllText(path), c.text);
    EXPECT_EQ(File::ReadAllBytes(path).size(), c.bytes.size()) << "bytes are read as they are";
  }
}

TEST_F(FileTest, LargeFilesReadWhole) {
  std::vector<uint8_t> big(300 * 1024 + 17);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 31);
  File::WriteAllBytes(folder.File("big"), big);
  EXPECT_EQ(File::ReadAllBytes(folder.File("big")), big);
}

TEST_F(FileTest, ExistsIsTrueOnlyForFiles) {
  std::filesystem::create_directory(folder.File("dir"));
  EXPECT_FALSE(File::Exists(folder.File("dir")));
  EXPECT_FALSE(File::Exists(folder.File("missing")));
  EXPECT_FALSE(File::Exists(""));
}

TEST_F(FileTest, DeleteRemovesAndAMissingFileIsNoError) {
  const std::string path = folder.File("EXPLORE.sav");
  File::WriteAllText(path, "x");
  File::Delete(path);
  EXPECT_FALSE(File::Exists(path));
  EXPECT_NO_THROW(File::Delete(path));
  EXPECT_NO_THROW(File::Delete(folder.File("no/such/folder")));
  std::filesystem::create_directory(folder.File("dir"));
  EXPECT_THROW(File::Delete(folder.File("dir")), IOException);
  File::WriteAllText(path, "x");
  FileFaults::Fail(FileOp::Delete, EACCES);
  EXPECT_THROW(File::Delete(path), IOException);
  EXPECT_TRUE(File::Exists(path));
}

TEST_F(FileTest, FailuresNameTheFileAndTheReason) {
  const std::string missing = folder.File("missing.sav");
  try {
    File::ReadAllBytes(missing);
    FAIL() << "reading a missing file succeeded";
  } catch (const IOException& e) {
    EXPECT_EQ(e.ErrorCode(), ENOENT);
    EXPECT_EQ(e.Path(), missing);
    EXPECT_NE(std::string(e.what()).find("missing.sav"), std::string::npos);
  }
  // A refused name comes through as an empty path: every operation fails, nothing is touched.
  EXPECT_THROW(File::ReadAllBytes(""), IOException);
  EXPECT_THROW(File::WriteAllText("", "x"), IOException);
  EXPECT_THROW(File::ReplaceAtomically("", "x"), IOException);
  EXPECT_THROW(File::Delete(""), IOException);
  EXPECT_THROW(File::GetLastWriteTimeUtc(""), IOException);
  EXPECT_THROW(File::SetLastWriteTimeUtc("", FileTime{}), IOException);
  EXPECT_THROW(File::GetLastWriteTimeUtc(missing), IOException);
  EXPECT_THROW(File::SetLastAccessTimeUtc(missing, FileTime{}), IOException);
  EXPECT_THROW(File::ReadAllBytes(folder.Path()), IOException);
}

TEST_F(FileTest, AFailedPlainWriteIsReported) {
  const std::string path = folder.File("OPTIONS.opt");
  FileFaults::Fail(FileOp::Write, ENOSPC);
  try {
    File::WriteAllBytes(path, std::vector<uint8_t>(220, 1));
    FAIL() << "a failed write reported success";
  } catch (const IOException& e) {
    EXPECT_EQ(e.ErrorCode(), ENOSPC);
  }
  FileFaults::Fail(FileOp::Open, EACCES);
  EXPECT_THROW(File::WriteAllText(path, "x"), IOException);
  FileFaults::Fail(FileOp::Read, EIO);
  EXPECT_THROW(File::ReadAllBytes(path), IOException);
}

TEST_F(FileTest, WriteAndAccessTimesAreSetAndReadBackInUtc) {
  const std::string a = folder.File("NORMAL.sav"), b = folder.File("EXPLORE.sav");
  File::WriteAllText(a, "a");
  File::WriteAllText(b, "b");
  const FileTime times[] = {
      FileTime(seconds(1'700'000'000) + nanoseconds(123'456'789)),
      FileTime(seconds(0)),
      FileTime(seconds(-86'400) + milliseconds(250)),  // before 1970
      FileTime(seconds(4'102'444'800)),               // 2100
  };
  for (FileTime t : times) {
    const FileTime other = t + hours(5);
    File::SetLastWriteTimeUtc(a, t);
    File::SetLastAccessTimeUtc(a, other);
    EXPECT_EQ(File::GetLastWriteTimeUtc(a), t);
    EXPECT_EQ(File::GetLastAccessTimeUtc(a), other) << "setting one time leaves the other";
    File::SetLastWriteTimeUtc(b, t);
    EXPECT_EQ(File::GetLastWriteTimeUtc(a), File::GetLastWriteTimeUtc(b));
  }
  FileFaults::Fail(FileOp::SetTime, EPERM);
  EXPECT_THROW(File::SetLastWriteTimeUtc(a, FileTime{}), IOException);
}

TEST_F(FileTest, WritingAFileMovesItsWriteTimeToNow) {
  const std::string path = folder.File("NORMAL.sav");
  File::WriteAllText(path, "old");
  File::SetLastWriteTimeUtc(path, FileTime(seconds(1'000'000'000)));
  FileTime before = system_clock::now() - seconds(5);
  File::ReplaceAtomically(path, "new");
  EXPECT_GT(File::GetLastWriteTimeUtc(path), before);
}

TEST_F(FileTest, ReplaceAtomicallyCreatesReplacesAndKeepsPermissions) {
  const std::string path = folder.File("prefs.yaml");
  File::ReplaceAtomically(path, "first version, rather long");
  EXPECT_EQ(File::ReadAllText(path), "first version, rather long");
  ::chmod(path.c_str(), 0600);
  File::ReplaceAtomically(path, "second");
  EXPECT_EQ(File::ReadAllText(path), "second");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"prefs.yaml"});
}

TEST_F(FileTest, AFailedReplaceKeepsTheOldFileRemovesTheTemporaryAndThrows) {
  struct Case {
    const char* name;
    FileOp op;
    int error;
  };
  const Case cases[] = {
      {"cannot create", FileOp::Open, EACCES},
      {"disk full while writing", FileOp::Write, ENOSPC},
      {"flush fails", FileOp::Flush, EIO},
      {"rename fails", FileOp::Rename, EXDEV},
  };
  const std::string path = folder.File("NORMAL.sav");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File::WriteAllText(path, "the old slot");
    FileFaults::Fail(c.op, c.error);
    try {
      File::ReplaceAtomically(path, std::string(1000, 'n'));
      ADD_FAILURE() << "a failed replace reported success";
    } catch (const IOException& e) {
      EXPECT_EQ(e.ErrorCode(), c.error);
      EXPECT_EQ(e.Path(), path);
    }
    EXPECT_EQ(File::ReadAllText(path), "the old slot");
    EXPECT_EQ(Entries(), std::vector<std::string>{"NORMAL.sav"});
  }
  // Without the fault the same replace goes through.
  File::ReplaceAtomically(path, "new");
  EXPECT_EQ(File::ReadAllText(path), "new");
}

TEST_F(FileTest, AFolderThatCannotBeFlushedAfterTheRenameIsReportedWithTheNewContentInPlace) {
  const std::string path = folder.File("NORMAL.sav");
  File::WriteAllText(path, "old");
  FileFaults::Fail(FileOp::FlushFolder, EIO);
  EXPECT_THROW(File::ReplaceAtomically(path, "new"), IOException);
  EXPECT_EQ(File::ReadAllText(path), "new");
  EXPECT_EQ(Entries(), std::vector<std::string>{"NORMAL.sav"});
}

TEST_F(FileTest, ReplacingAFolderOrIntoAMissingFolderFails) {
  std::filesystem::create_directory(folder.File("dir"));
  EXPECT_THROW(File::ReplaceAtomically(folder.File("dir"), "x"), IOException);
  EXPECT_THROW(File::ReplaceAtomically(folder.File("missing/NORMAL.sav"), "x"), IOException);
  EXPECT_EQ(Entries(), std::vector<std::string>{"dir"});
}

}  // namespace
}  // namespace engine
