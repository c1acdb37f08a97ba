/*
 * Runs the file operations on a real temporary folder and checks both the result or exception and
 * what is left on disk. The fixture gives each test its own folder, and failures that a real disk
 * rarely produces are armed through FileFaults just before the call under test. That order
 * matters: a fault is used up by the next call of its kind, so set-up writes have to come first.
 * Several tests also list the folder, because reading the target alone would not show a leftover
 * temporary.
 */
#include "engine/io/file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/io/file_faults.h"
#include "engine/io/special_files_test_support.h"
#include "engine/io/temp_folder.h"

namespace engine {
namespace {

using namespace std::chrono;

class FileTest : public ::testing::Test {
 protected:
  // The fault table outlives a test, so counts that a test did not use up would otherwise fail the
  // file calls of the next one.
  void TearDown() override { FileFaults::Clear(); }
  // Every entry of the folder, so that a test sees stray temporaries.
  std::vector<std::string> Entries() const {
    // The directory iterator gives no fixed order, so a test that expects several names has to
    // sort them first.
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
      out.push_back(e.path().filename().string());
    return out;
  }
  TempFolder folder{"aerie-file"};
};

TEST_F(FileTest, WriteCreatesAndReplacesWithExactlyTheNewBytes) {
  const std::string path = folder.File("NORMAL.sav");
  EXPECT_FALSE(File::Exists(path));
  File::WriteAllBytes(path, std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_TRUE(File::Exists(path));
  // Three bytes go over eight, so bytes 4 to 8 of the old content would show up if the file were
  // not cut to the new length.
  File::WriteAllBytes(path, std::vector<uint8_t>{9, 8, 7});
  EXPECT_EQ(File::ReadAllBytes(path), (std::vector<uint8_t>{9, 8, 7}));
  // Writing nothing still leaves a file, only an empty one: the read after it would throw if the
  // file were gone.
  File::WriteAllBytes(path, {});
  EXPECT_TRUE(File::ReadAllBytes(path).empty());
  File::WriteAllText(path, "text");
  EXPECT_EQ(File::ReadAllText(path), "text");
}

TEST_F(FileTest, ReadAllTextDropsOnlyALeadingByteOrderMark) {
  struct Case {
    std::string bytes, text;
  };
  // At most one mark goes: the last case holds two marks and an x, 7 bytes, and keeps the second
  // mark and the x, 4 bytes. A hex escape swallows every hex digit after it, so text right after a
  // mark must not start with a digit or with a letter from a to f.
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
  // The odd size, 307,217 bytes, is no multiple of any even block size, so reading in such blocks
  // ends with a short one.
  std::vector<uint8_t> big(300 * 1024 + 17);
  // Neighbouring bytes differ (0, 31, 62 and so on, modulo 256), so a block stored at a wrong
  // offset shows unless it is off by a multiple of 256.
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

TEST_F(FileTest, KindTellsNothingFromSomethingThatIsNotAFile) {
  using testing::Special;
  File::WriteAllText(folder.File("file"), "x");
  std::filesystem::create_symlink(folder.File("file"), folder.File("link"));
  std::filesystem::create_directory(folder.File("dir"));
  EXPECT_EQ(File::Kind(folder.File("file")), PathKind::RegularFile);
  // Links are followed, so the answer is about the file the link leads to.
  EXPECT_EQ(File::Kind(folder.File("link")), PathKind::RegularFile);
  EXPECT_EQ(File::Kind(folder.File("dir")), PathKind::Folder);
  EXPECT_EQ(File::Kind(folder.File("missing")), PathKind::Missing);
  EXPECT_EQ(File::Kind(""), PathKind::Missing);
  for (const auto& c : testing::kSpecialFiles) {
    SCOPED_TRACE(c.name);
    MakeSpecial(c.kind, folder.File("odd"));
    // A link to a folder is followed and gives Folder. The other kinds give Other and not Missing,
    // so that a caller can tell an occupied name from a free one.
    EXPECT_EQ(File::Kind(folder.File("odd")), c.kind == Special::LinkToFolder ? PathKind::Folder : PathKind::Other);
    EXPECT_FALSE(File::Exists(folder.File("odd")));
  }
}

// Reading what is not a regular file never waits (a FIFO without a writer) nor reads without
// end (a device): it is refused, saying what is there.
TEST_F(FileTest, ReadsRefuseWhatIsNotARegularFileWithoutWaiting) {
  const std::string path = folder.File("NORMAL.sav");
  for (const auto& c : testing::kSpecialFiles) {
    SCOPED_TRACE(c.name);
    MakeSpecial(c.kind, path);
    // The read runs under this helper because a blocking open or read would otherwise hang the
    // whole test run instead of failing one case.
    EXPECT_TRUE(testing::FinishesWithoutWaiting(
        [&] {
          try {
            File::ReadAllBytes(path, 1024);
            ADD_FAILURE() << "the read succeeded";
          } catch (const IOException& e) {
            EXPECT_EQ(e.Path(), path);
            EXPECT_NE(
                std::string(e.what()).find(fmt::format("\"{}\": it is not a regular file ({})", path, c.description)),
                std::string::npos)
                << e.what();
          }
        },
        path));
    EXPECT_TRUE(StillSpecial(c.kind, path));
  }
}

TEST_F(FileTest, ReadsFollowALinkToARegularFile) {
  TempFolder elsewhere("aerie-file-elsewhere");
  // The target lies in a second temporary folder, so the link crosses folders. The mark is dropped
  // through the link as well, which leaves "the slot".
  File::WriteAllText(elsewhere.File("kept.sav"), "\xEF\xBB\xBFthe slot");
  std::filesystem::create_symlink(elsewhere.File("kept.sav"), folder.File("NORMAL.sav"));
  EXPECT_EQ(File::ReadAllText(folder.File("NORMAL.sav")), "the slot");
}

TEST_F(FileTest, ReadsStopAtTheSizeLimit) {
  const std::string path = folder.File("scene.yaml");
  File::WriteAllBytes(path, std::vector<uint8_t>(200 * 1024, 'x'));
  // The limit is inclusive: 204,800 bytes pass with a limit of 204,800 and fail with 204,799.
  EXPECT_EQ(File::ReadAllBytes(path, 200 * 1024).size(), 200u * 1024u);
  try {
    File::ReadAllBytes(path, 200 * 1024 - 1);
    FAIL() << "a file over the limit was read";
  } catch (const IOException& e) {
    EXPECT_EQ(e.ErrorCode(), EFBIG);
    EXPECT_NE(std::string(e.what()).find("scene.yaml"), std::string::npos);
  }
  // A file whose size says nothing (0, as for the kernel's files) is stopped while it is read.
  std::filesystem::create_symlink("/proc/self/status", folder.File("grows"));
  // The next check means something only if the reported size is 0: a comparison of 0 with the
  // limit of 16 passes, so just counting the bytes as they arrive can stop the read.
  ASSERT_EQ(std::filesystem::file_size("/proc/self/status"), 0u);
  try {
    File::ReadAllBytes(folder.File("grows"), 16);
    FAIL() << "a file over the limit was read";
  } catch (const IOException& e) {
    EXPECT_EQ(e.ErrorCode(), EFBIG);
  }
  // With the default limit the same link reads past 16 bytes, so the refusal above came from the
  // limit and not from the kind of file.
  EXPECT_GT(File::ReadAllBytes(folder.File("grows")).size(), 16u);
}

TEST_F(FileTest, DeleteRemovesAndAMissingFileIsNoError) {
  const std::string path = folder.File("EXPLORE.sav");
  File::WriteAllText(path, "x");
  File::Delete(path);
  EXPECT_FALSE(File::Exists(path));
  EXPECT_NO_THROW(File::Delete(path));
  // A missing parent folder counts as nothing to delete, just like a missing file.
  EXPECT_NO_THROW(File::Delete(folder.File("no/such/folder")));
  std::filesystem::create_directory(folder.File("dir"));
  EXPECT_THROW(File::Delete(folder.File("dir")), IOException);
  File::WriteAllText(path, "x");
  // An injected EACCES also works when the tests run as root, whom permission bits would not keep
  // from deleting the file.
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
    // The exception carries the path as the caller gave it, apart from the message text, so
    // callers need not parse the message.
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
  // On Linux a folder can be opened for reading, so a successful open alone must not count as a
  // readable file.
  EXPECT_THROW(File::ReadAllBytes(folder.Path()), IOException);
}

TEST_F(FileTest, AFailedPlainWriteIsReported) {
  const std::string path = folder.File("OPTIONS.opt");
  FileFaults::Fail(FileOp::Write, ENOSPC);
  try {
    // Only the error is checked, not what is left at the path: keeping the old content is asked of
    // ReplaceAtomically, not of a plain write.
    File::WriteAllBytes(path, std::vector<uint8_t>(220, 1));
    FAIL() << "a failed write reported success";
  } catch (const IOException& e) {
    EXPECT_EQ(e.ErrorCode(), ENOSPC);
  }
  // The failed write uses up this single Open fault, so the read further down gets past its own
  // open and reaches the Read fault.
  FileFaults::Fail(FileOp::Open, EACCES);
  EXPECT_THROW(File::WriteAllText(path, "x"), IOException);
  FileFaults::Fail(FileOp::Read, EIO);
  EXPECT_THROW(File::ReadAllBytes(path), IOException);
}

TEST_F(FileTest, WriteAndAccessTimesAreSetAndReadBackInUtc) {
  const std::string a = folder.File("NORMAL.sav"), b = folder.File("EXPLORE.sav");
  File::WriteAllText(a, "a");
  File::WriteAllText(b, "b");
  // Each value stresses the conversion to whole seconds plus nanoseconds. The first needs full
  // nanosecond precision. The third is -86,399.75 s, which has to become -86,400 s plus
  // 250,000,000 ns, since rounding towards zero would leave a negative nanosecond part. The last
  // does not fit a signed 32-bit count of seconds.
  const FileTime times[] = {
      FileTime(seconds(1'700'000'000) + nanoseconds(123'456'789)), FileTime(seconds(0)),
      FileTime(seconds(-86'400) + milliseconds(250)),  // before 1970
      FileTime(seconds(4'102'444'800)),                // 2100
  };
  for (FileTime t : times) {
    // The two times lie five hours apart, so a call that set or read the wrong one of them would
    // not go unnoticed.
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
  // Five seconds of slack, because the kernel stamps files from a coarser clock that can lag a
  // little behind system_clock.
  FileTime before = system_clock::now() - seconds(5);
  File::ReplaceAtomically(path, "new");
  EXPECT_GT(File::GetLastWriteTimeUtc(path), before);
}

TEST_F(FileTest, ReplaceAtomicallyCreatesReplacesAndKeepsPermissions) {
  const std::string path = folder.File("prefs.yaml");
  File::ReplaceAtomically(path, "first version, rather long");
  EXPECT_EQ(File::ReadAllText(path), "first version, rather long");
  ::chmod(path.c_str(), 0600);
  // A replace puts a new file under the old name, and a new file gets its mode from the creating
  // call and the umask. The 0600 set above survives only if it is carried over.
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
  // The faults hit ever later steps of the replace, from creating the temporary to moving it over
  // the target. All of them come before the target changes, so one set of checks fits every case.
  const Case cases[] = {
      {"cannot create", FileOp::Open, EACCES},
      {"disk full while writing", FileOp::Write, ENOSPC},
      {"flush fails", FileOp::Flush, EIO},
      {"rename fails", FileOp::Rename, EXDEV},
  };
  const std::string path = folder.File("NORMAL.sav");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This comes before the fault is armed, because the plain write opens and writes too and would
    // use up an Open or Write fault itself.
    File::WriteAllText(path, "the old slot");
    FileFaults::Fail(c.op, c.error);
    try {
      File::ReplaceAtomically(path, std::string(1000, 'n'));
      // ADD_FAILURE does not return, so the checks below and the remaining cases still run, where
      // FAIL would end the test.
      ADD_FAILURE() << "a failed replace reported success";
    } catch (const IOException& e) {
      EXPECT_EQ(e.ErrorCode(), c.error);
      // The error names the target the caller asked for, even when the step that failed worked on
      // the temporary.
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
  // This step comes after the rename, when the old content is already gone. Callers must therefore
  // not take an exception as proof that the old file is still in place.
  EXPECT_THROW(File::ReplaceAtomically(path, "new"), IOException);
  EXPECT_EQ(File::ReadAllText(path), "new");
  EXPECT_EQ(Entries(), std::vector<std::string>{"NORMAL.sav"});
}

TEST_F(FileTest, ReplaceAtomicallyGoesPastTemporariesLeftByAnEarlierRunWithTheSameProcessId) {
  // A run killed between writing its temporary and renaming it leaves the temporary behind; a
  // later run with the same process id (a fresh PID namespace gives every launch the same one)
  // must still save, every time.
  const std::string path = folder.File("NORMAL.sav");
  File::WriteAllText(path, "old");
  // Counters 0 to 1023 under this process's own id are all taken, so names made of the id and a
  // small counter alone would collide again and again.
  for (int n = 0; n < 1024; ++n)
    File::WriteAllText(folder.File(fmt::format(".NORMAL.sav.{}-{}.tmp", ::getpid(), n)), "cut");
  for (int i = 0; i < 3; ++i) {
    File::ReplaceAtomically(path, "new " + std::to_string(i));
    EXPECT_EQ(File::ReadAllText(path), "new " + std::to_string(i));
  }
  // The 1,024 leftovers plus NORMAL.sav make 1,025: a replace neither reuses nor sweeps the
  // temporaries of others, and leaves none of its own.
  EXPECT_EQ(Entries().size(), 1025u) << "only the slot file was added to or replaced";
}

TEST_F(FileTest, ATemporaryNameThatIsTakenIsRetriedUnderANewOne) {
  const std::string path = folder.File("NORMAL.sav");
  File::WriteAllText(path, "old");
  // Three opens report a taken name and the fourth goes through, so the caller sees no error.
  FileFaults::Fail(FileOp::Open, EEXIST, 3);
  File::ReplaceAtomically(path, "new");
  EXPECT_EQ(File::ReadAllText(path), "new");
  // Without end, the replace gives up and the old file stays.
  FileFaults::Fail(FileOp::Open, EEXIST, 1000);
  // The count of 1000 only has to exceed the number of tries. If the replace tried more often than
  // that, it would succeed and this check would fail.
  EXPECT_THROW(File::ReplaceAtomically(path, "newer"), IOException);
  // Open faults are still left over here, and the next read would run into one of them.
  FileFaults::Clear();
  EXPECT_EQ(File::ReadAllText(path), "new");
  EXPECT_EQ(Entries(), std::vector<std::string>{"NORMAL.sav"});
}

TEST_F(FileTest, TemporaryNamesAreRecognisedExactly) {
  struct Case {
    const char* name;
    bool temporary;
  };
  // The accepted form is a dot, the target name, a dot, a decimal process id, a dash, a decimal
  // counter, optionally a dash with 16 lowercase hex digits, and ".tmp" at the very end. The
  // second name uses the largest unsigned 64-bit counter, so 20 digits must be accepted.
  const Case cases[] = {
      {".NORMAL.sav.4242-0.tmp", true},
      {".NORMAL.sav.1-18446744073709551615.tmp", true},
      {".prefs.yaml.77-3-0123456789abcdef.tmp", true},
      {".My slot.sav.5-6-fedcba9876543210.tmp", true},
      {".a.1-2.tmp", true},
      {"NORMAL.sav", false},
      {"NORMAL.sav.4242-0.tmp", false},  // no leading dot
      {".NORMAL.sav.tmp", false},
      {".NORMAL.sav.4242.tmp", false},  // no counter
      {".NORMAL.sav.4242-.tmp", false},
      {".NORMAL.sav.-1.tmp", false},
      {".NORMAL.sav.42x-1.tmp", false},
      {".NORMAL.sav.4242-0.tmp.bak", false},
      {".NORMAL.sav.4242-0-0123.tmp", false},  // a random part is 16 hex digits
      {".NORMAL.sav.4242-0-0123456789ABCDEF.tmp", false},
      {"..1-2.tmp", false},  // no target name
      {".1-2.tmp", false},
  };
  for (const Case& c : cases) EXPECT_EQ(File::IsTemporaryName(c.name), c.temporary) << c.name;
}

TEST_F(FileTest, OnlyStaleTemporariesOfThisFolderAreSwept) {
  // One hour old against the one-minute limit used below, which leaves a wide margin on a slow
  // machine.
  const FileTime old = system_clock::now() - hours(1);
  const std::string stale[] = {".NORMAL.sav.4242-0.tmp", ".prefs.yaml.7-3-0123456789abcdef.tmp"};
  const std::string kept[] = {"NORMAL.sav", ".NORMAL.sav.4242-0.tmp.bak", "notes.tmp"};
  for (const auto& n : stale) File::WriteAllText(folder.File(n), "cut");
  for (const auto& n : kept) File::WriteAllText(folder.File(n), "mine");
  File::WriteAllText(folder.File(".EXPLORE.sav.1-1.tmp"), "a save under way elsewhere");  // young
  // A folder and a link under matching names show that the name alone is not enough for removal.
  std::filesystem::create_directory(folder.File(".OPTIONS.opt.1-2.tmp"));
  std::filesystem::create_symlink(folder.File("NORMAL.sav"), folder.File(".NORMAL.sav.1-3.tmp"));
  std::filesystem::create_directory(folder.File("sub"));
  File::WriteAllText(folder.File("sub/.NORMAL.sav.1-4.tmp"), "not in the folder itself");
  // Ageing comes last, because a later write to a file, or a new entry in a folder, would set its
  // time back to now. Files with other names are aged too, so that it is their name and not their
  // youth that keeps them.
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder.Path())) {
    if (e.path().filename() != ".EXPLORE.sav.1-1.tmp" && !e.is_symlink()) File::SetLastWriteTimeUtc(e.path(), old);
  }

  // The count covers just the two names in stale, and the time passed in is the limit: what was
  // written after it stays.
  EXPECT_EQ(File::RemoveStaleTemporaries(folder.Path(), system_clock::now() - minutes(1)), 2);
  std::vector<std::string> left = Entries();
  std::sort(left.begin(), left.end());
  // Sorting goes by byte value: names with a leading dot first, then capitals, then lowercase
  // letters. A new expected name has to go in at that place.
  EXPECT_EQ(left, (std::vector<std::string>{".EXPLORE.sav.1-1.tmp", ".NORMAL.sav.1-3.tmp", ".NORMAL.sav.4242-0.tmp.bak",
                                            ".OPTIONS.opt.1-2.tmp", "NORMAL.sav", "notes.tmp", "sub"}));
  EXPECT_TRUE(File::Exists(folder.File("sub/.NORMAL.sav.1-4.tmp")));
  // A missing folder has nothing to sweep and gives 0 instead of an exception.
  EXPECT_EQ(File::RemoveStaleTemporaries(folder.File("missing"), system_clock::now()), 0);
}

TEST_F(FileTest, ReplaceRefusesWhatIsNotARegularFileAndLeavesItAsItIs) {
  const std::string path = folder.File("NORMAL.sav");
  for (const auto& c : testing::kSpecialFiles) {
    SCOPED_TRACE(c.name);
    MakeSpecial(c.kind, path);
    try {
      // A rename would put a regular file over a FIFO or a device node without complaint, so the
      // kind has to be checked before that step.
      File::ReplaceAtomically(path, "new");
      ADD_FAILURE() << "the replace succeeded";
    } catch (const IOException& e) {
      EXPECT_EQ(e.Path(), path);
      EXPECT_NE(
          std::string(e.what()).find(fmt::format("it is not a regular file ({}) and is left as it is", c.description)),
          std::string::npos)
          << e.what();
    }
    EXPECT_TRUE(StillSpecial(c.kind, path));
    EXPECT_FALSE(std::filesystem::exists(path + ".missing"));
    for (const auto& name : Entries()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
  }
}

TEST_F(FileTest, ReplaceThroughALinkReplacesItsTargetInTheTargetsFolder) {
  TempFolder elsewhere("aerie-file-elsewhere");
  File::WriteAllText(elsewhere.File("kept.sav"), "old");
  ::chmod(elsewhere.File("kept.sav").c_str(), 0600);
  std::filesystem::create_symlink(elsewhere.File("kept.sav"), folder.File("NORMAL.sav"));
  // Renaming onto the link's own name would turn the link into a regular file and leave kept.sav
  // old. The temporary belongs beside the target, because a rename cannot cross file systems.
  File::ReplaceAtomically(folder.File("NORMAL.sav"), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("NORMAL.sav")));
  EXPECT_EQ(File::ReadAllText(elsewhere.File("kept.sav")), "new");
  struct stat st {};
  ASSERT_EQ(::stat(elsewhere.File("kept.sav").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"NORMAL.sav"});
  std::vector<std::string> there;
  for (const auto& e : std::filesystem::directory_iterator(elsewhere.Path())) there.push_back(e.path().filename());
  EXPECT_EQ(there, std::vector<std::string>{"kept.sav"});
  // A relative link, and a link to a link.
  std::filesystem::create_symlink("NORMAL.sav", folder.File("EXPLORE.sav"));
  // EXPLORE.sav leads to NORMAL.sav, which leads to kept.sav. The relative first step counts from
  // the folder that holds the link, not from the working directory.
  File::ReplaceAtomically(folder.File("EXPLORE.sav"), "newer");
  EXPECT_EQ(File::ReadAllText(elsewhere.File("kept.sav")), "newer");
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("EXPLORE.sav")));
}

TEST_F(FileTest, KeepCopyWritesAWholeCopyOrMovesTheFileAside) {
  const std::string path = folder.File("NORMAL.sav"), copy = folder.File("NORMAL.sav.damaged");
  File::WriteAllText(path, "damaged");
  File::WriteAllText(copy, "an older copy");
  // The 7 bytes of "damaged" fit the limit of 100, so the file is copied over the older copy and
  // stays where it is.
  File::KeepCopy(path, copy, 100);
  EXPECT_EQ(File::ReadAllText(path), "damaged");
  EXPECT_EQ(File::ReadAllText(copy), "damaged");
  // A failed write of the copy leaves the old copy whole.
  File::WriteAllText(path, "damaged again");
  FileFaults::Fail(FileOp::Write, ENOSPC);
  // The old copy can survive a half-done write only if the new one is not written straight over
  // it.
  EXPECT_THROW(File::KeepCopy(path, copy, 100), IOException);
  EXPECT_EQ(File::ReadAllText(copy), "damaged");
  // Too large to read: moved aside whole.
  File::KeepCopy(path, copy, 4);
  // "damaged again" has 13 bytes, over the limit of 4, so the file was moved, which needs no
  // reading, and its old name is free.
  EXPECT_FALSE(File::Exists(path));
  EXPECT_EQ(File::ReadAllText(copy), "damaged again");
  EXPECT_EQ(Entries(), std::vector<std::string>{"NORMAL.sav.damaged"});
  // What is not a regular file is neither copied nor moved.
  for (const auto& c : testing::kSpecialFiles) {
    SCOPED_TRACE(c.name);
    MakeSpecial(c.kind, path);
    EXPECT_THROW(File::KeepCopy(path, copy, 100), IOException);
    EXPECT_TRUE(StillSpecial(c.kind, path));
    EXPECT_EQ(File::ReadAllText(copy), "damaged again");
  }
}

TEST_F(FileTest, ReplacingAFolderOrIntoAMissingFolderFails) {
  std::filesystem::create_directory(folder.File("dir"));
  EXPECT_THROW(File::ReplaceAtomically(folder.File("dir"), "x"), IOException);
  EXPECT_THROW(File::ReplaceAtomically(folder.File("missing/NORMAL.sav"), "x"), IOException);
  // Neither a temporary nor the missing folder may appear: a replace does not create folders.
  EXPECT_EQ(Entries(), std::vector<std::string>{"dir"});
}

}  // namespace
}  // namespace engine
