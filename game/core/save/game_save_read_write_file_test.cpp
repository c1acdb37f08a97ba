/*
 * Exercises the slot backend mostly on its own; one test runs a whole frame-driven save against a
 * FIFO. Writes and deletes between a Begin and its End change only the tables of currentSlot.
 * WriteToDisk encodes those tables into the slot's .sav file, and SetSlot or SelectDefaultSlot
 * reads a file back. The tests therefore compare memory with the raw bytes, or with what a second
 * backend loads. Damaged, oversized, linked and non-regular slot files and injected disk errors
 * then check that a failed write leaves the earlier file as it was.
 */
#include "game/core/save/game_save_read_write_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include <fmt/format.h>

#include "engine/io/special_files_test_support.h"
#include "game/core/save/game_save.h"
#include "game/core/save/save_test_support.h"

namespace game::GameSave {
namespace {

const Guid kClock = GuidText::FromText("02cf167c-63dd-467d-8bf5-6aa30b0db6ab");
const Guid kOther = GuidText::FromText("0b6f7797-20af-4066-8b41-758674efff3b");

class SlotBackendTest : public SaveFolderTest {
 protected:
  // Gives -1 for a field that is missing, so a stored -1 looks the same and the tests store other
  // values. The found flag is needed because a failed TryRead overwrites its target with 0, so the
  // starting -1 would not survive.
  int32_t ReadInt(GameSaveReadWriteFile& b, const Guid& g, const char* name) {
    b.BeginReadObject(g, "");
    int32_t v = -1;
    bool found = b.TryRead(name, v);
    b.EndReadObject();
    return found ? v : -1;
  }
  // Changes the tables in memory only; a test that looks at the file must call WriteToDisk
  // afterwards.
  void WriteInt(GameSaveReadWriteFile& b, const Guid& g, const char* name, int32_t v) {
    b.BeginWriteObject(g, "");
    b.Write(name, v);
    b.EndWriteObject();
  }
  // Names in the data folder that are temporaries of a replace.
  std::vector<std::string> Temporaries() const {
    // Directory order is unspecified, so callers compare only the number of names or whether there
    // are none.
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path())) {
      if (engine::File::IsTemporaryName(e.path().filename().string())) out.push_back(e.path().filename());
    }
    return out;
  }
};

TEST_F(SlotBackendTest, DefaultSlotFollowsTheLaterFile) {
  struct Case {
    bool normal, explore;
    int normalAgo, exploreAgo;
    const char* expected;
    const char* line;
  };
  // The Ago columns are seconds before a common stamp, so the smaller number is the later file: 50
  // against 100 picks NORMAL, 100 against 50 picks EXPLORE. Equal times go to NORMAL, as does the
  // case with no file at all.
  const Case cases[] = {
      {false, false, 0, 0, "NORMAL", nullptr},
      {true, false, 0, 0, "NORMAL", "Explore does not exist"},
      {false, true, 0, 0, "EXPLORE", "Normal does not exist"},
      {true, true, 100, 100, "NORMAL", "fiNormal after fiExplore"},
      {true, true, 50, 100, "NORMAL", "fiNormal after fiExplore"},
      {true, true, 100, 50, "EXPLORE", "fiExplore after fiNormal"},
  };
  for (const Case& c : cases) {
    // Both files go first, because a file left by the previous row would turn a one-file case into
    // a two-file case.
    engine::File::Delete(Path("NORMAL.sav"));
    engine::File::Delete(Path("EXPLORE.sav"));
    if (c.normal) WriteFile("NORMAL.sav", kClockExample);
    if (c.explore) WriteFile("EXPLORE.sav", kClockExample);
    // The base lies an hour back so that the check below, for a write time within the last minute,
    // can pass only if selecting the slot stamped the file again.
    auto stamp = std::chrono::system_clock::now() - std::chrono::hours(1);
    if (c.normal) engine::File::SetLastWriteTimeUtc(Path("NORMAL.sav"), stamp - std::chrono::seconds(c.normalAgo));
    if (c.explore) engine::File::SetLastWriteTimeUtc(Path("EXPLORE.sav"), stamp - std::chrono::seconds(c.exploreAgo));
    engine::LogCapture capture;
    GameSaveReadWriteFile b;
    EXPECT_EQ(b.SelectDefaultSlot(), c.expected);
    EXPECT_EQ(*b.currentSlot.prefix, c.expected);
    if (c.line != nullptr) {
      EXPECT_TRUE(capture.Contains(engine::LogType::Log, c.line)) << c.line;
    }
    // The chosen file was read and stamped now, so it is the next default too.
    if (c.normal || c.explore) {
      EXPECT_EQ(ReadInt(b, kClock, "baseTime0"), 5000);
      auto written = engine::File::GetLastWriteTimeUtc(Path(std::string(c.expected) + ".sav"));
      EXPECT_GT(written, std::chrono::system_clock::now() - std::chrono::minutes(1));
    }
  }
  // Stamping a good file again must not go through the path that keeps a damaged copy.
  EXPECT_FALSE(Exists("NORMAL.sav.damaged"));
}

// Selecting a slot with no file gives empty tables and touches nothing on disk. The two fields
// written here are the whole content of kClockExample, so the bytes of the first save can be
// compared with it exactly.
TEST_F(SlotBackendTest, FirstStartCreatesNoFileUntilWritten) {
  GameSaveReadWriteFile b;
  EXPECT_EQ(b.SelectDefaultSlot(), "NORMAL");
  EXPECT_TRUE(b.currentSlot.tables.Empty());
  EXPECT_FALSE(Exists("NORMAL.sav"));
  WriteInt(b, kClock, "baseTime0", 5000);
  WriteInt(b, kClock, "baseTime1", 0);
  b.WriteToDisk();
  EXPECT_EQ(ReadFile("NORMAL.sav"), kClockExample);
}

// Setting the same slot again works as a reload if its file exists and does nothing to the tables
// if it does not. Callers that want to keep unsaved fields must write them before setting the slot
// again.
TEST_F(SlotBackendTest, SettingTheCurrentSlotAgainRereadsOnlyAnExistingFile) {
  GameSaveReadWriteFile b;
  b.SetSlot("NORMAL");
  WriteInt(b, kClock, "x", 1);
  b.SetSlot("NORMAL");  // no file: the unsaved field stays
  EXPECT_EQ(ReadInt(b, kClock, "x"), 1);
  b.WriteToDisk();
  WriteInt(b, kClock, "x", 2);
  b.SetSlot("NORMAL");  // the file: the change is dropped
  EXPECT_EQ(ReadInt(b, kClock, "x"), 1);
  b.SetSlot("EXPLORE");  // another slot starts empty
  EXPECT_EQ(ReadInt(b, kClock, "x"), -1);
  b.SetSlot("NORMAL");
  EXPECT_EQ(ReadInt(b, kClock, "x"), 1);
}

TEST_F(SlotBackendTest, TypedFieldsAndTables) {
  GameSaveReadWriteFile b;
  b.SetSlot("NORMAL");
  b.BeginWriteObject(kClock, "");
  // Ints, bools and bytes can be read as one another, and a read narrows the stored value to the
  // type asked for. 300 read as a byte gives 300 - 256 = 44, 2 read as a bool gives true, and the
  // byte 200 comes back as the int 200.
  b.Write("big", 300);
  b.Write("two", 2);
  b.Write("x", 1.25f);
  b.Write("flag", true);
  b.Write("small", static_cast<uint8_t>(200));
  b.Write("none", std::optional<std::string>());
  b.EndWriteObject();

  b.BeginReadObject(kClock, "");
  uint8_t byte = 0;
  EXPECT_TRUE(b.TryRead("big", byte));
  EXPECT_EQ(byte, 44);
  bool flag = false;
  EXPECT_TRUE(b.TryRead("two", flag));
  EXPECT_TRUE(flag);
  int32_t small = 0;
  EXPECT_TRUE(b.TryRead("small", small));
  EXPECT_EQ(small, 200);
  int32_t asInt = 7;
  EXPECT_FALSE(b.TryRead("x", asInt));  // a float "x" is not an int "x"
  // A failed read does not leave the caller's value alone: the 7 becomes 0.
  EXPECT_EQ(asInt, 0);
  std::optional<std::string> none = "was";
  // An absent string is still a stored field, so the read reports success and clears the target
  // instead of leaving "was" in it.
  EXPECT_TRUE(b.TryRead("none", none));
  EXPECT_FALSE(none.has_value());
  b.EndReadObject();

  b.BeginWriteObject(kClock, "");
  b.DeleteSimpleField("x");
  // The index is appended to the name, so "tw" with 0 means the field "tw0". This first call finds
  // no such field and must do nothing; the second, after the write, removes it.
  b.DeleteSimpleFieldWithIndex("tw", 0);
  b.Write("tw0", 5);
  b.DeleteSimpleFieldWithIndex("tw", 0);
  b.EndWriteObject();
  EXPECT_EQ(ReadInt(b, kClock, "tw0"), -1);
  // Deleting the last float field empties the record but leaves it in the table under its Guid.
  // Only DeleteObject takes the records themselves out, which is why Empty holds after it and not
  // before.
  EXPECT_TRUE(b.currentSlot.floatFields().Find(kClock)->empty());

  b.DeleteObject(nullptr, kClock, "");
  EXPECT_TRUE(b.currentSlot.tables.Empty());
}

// A Begin while another object is open reports the open Guid and then switches to the new one. The
// write that follows lands under kOther although a read was begun, so the kind of Begin does not
// limit what may be called. Begin hands back the key text it was given.
TEST_F(SlotBackendTest, SecondBeginLogsTheOpenGuidAndReplacesIt) {
  GameSaveReadWriteFile b;
  b.SetSlot("NORMAL");
  EXPECT_EQ(b.BeginWriteObject(kClock, "key text"), "key text");
  EXPECT_EQ(b.BeginReadObject(kOther, "other"), "other");
  EXPECT_TRUE(LoggedError("BeginRead when already reading or writing 02cf167c-63dd-467d-8bf5-6aa30b0db6ab"));
  b.Write("v", 1);
  b.EndWriteObject();
  EXPECT_EQ(ReadInt(b, kOther, "v"), 1);
}

TEST_F(SlotBackendTest, ShorterContentLeavesNoOldBytes) {
  GameSaveReadWriteFile b;
  b.SetSlot("NORMAL");
  // Five objects differ only in the first Guid byte. Removing numbers 3 and 4 makes the second
  // file shorter than the first, so bytes left over from the longer one would show up in the
  // comparison.
  for (uint8_t i = 0; i < 5; ++i) {
    Guid g = kOther;
    g[0] = i;
    WriteInt(b, g, "v", i);
  }
  b.WriteToDisk();
  for (uint8_t i = 3; i < 5; ++i) {
    Guid g = kOther;
    g[0] = i;
    b.DeleteObject(nullptr, g, "");
  }
  b.WriteToDisk();
  EXPECT_EQ(ReadFile("NORMAL.sav"), SlotFile::Encode(b.currentSlot.tables));
  // The file opens with the number of int records: 5 - 2 = 3.
  EXPECT_EQ(ReadFile("NORMAL.sav")[0], 3);
}

// A save measures its file from the sizes the records keep; the backend's writes, deletes and
// reads never make a record count its fields again.
TEST_F(SlotBackendTest, RecordsKeepTheirSizeThroughWritesDeletesAndReads) {
  // Looks through all three tables, since a single record without a kept size is enough to force a
  // recount.
  auto allKept = [](GameSaveReadWriteFile& b) {
    bool kept = true;
    for (const auto& [g, r] : b.currentSlot.intFields()) kept = kept && r.SizeKept();
    for (const auto& [g, r] : b.currentSlot.floatFields()) kept = kept && r.SizeKept();
    for (const auto& [g, r] : b.currentSlot.stringFields()) kept = kept && r.SizeKept();
    return kept;
  };
  GameSaveReadWriteFile b;
  b.SetSlot("NORMAL");
  b.BeginWriteObject(kClock, "");
  // The writes cover the ways a size can change: a new field, a value replaced by one of the same
  // type, a short string replaced by one of 300 characters, an absent string and a deleted field.
  b.Write("count", 3);
  b.Write("count", 4);
  b.Write("flag", true);
  b.Write("speed", 1.5f);
  b.Write("name", std::optional<std::string>("a name"));
  b.Write("name", std::optional<std::string>(std::string(300, 'n')));
  b.Write("gone", std::optional<std::string>());
  b.DeleteSimpleField("flag");
  b.EndWriteObject();
  b.BeginReadObject(kClock, "");
  int32_t count = 0;
  EXPECT_TRUE(b.TryRead("count", count));
  b.EndReadObject();
  EXPECT_TRUE(allKept(b));
  b.WriteToDisk();

  GameSaveReadWriteFile later;
  // Records that come from decoding a file must hold their sizes as well, not only those built up
  // by writes. Encoding them again has to give the same bytes.
  later.SetSlot("NORMAL");
  EXPECT_TRUE(allKept(later));
  EXPECT_EQ(SlotFile::Encode(later.currentSlot.tables), ReadFile("NORMAL.sav"));
}

// Deleting the current slot clears its tables along with the file, otherwise the next WriteToDisk
// would bring the old fields back. The prefix stays, so that later write still has a slot to go
// to.
TEST_F(SlotBackendTest, DeletingTheCurrentSlotEmptiesItAndKeepsItsName) {
  GameSaveReadWriteFile b;
  b.SetSlot("NORMAL");
  WriteInt(b, kClock, "v", 1);
  b.WriteToDisk();
  b.DeleteSlot("EXPLORE");  // a missing file is no error
  b.DeleteSlot("NORMAL");
  EXPECT_FALSE(b.HasSaveInSlot("NORMAL"));
  EXPECT_TRUE(b.currentSlot.tables.Empty());
  EXPECT_EQ(*b.currentSlot.prefix, "NORMAL");
}

TEST_F(SlotBackendTest, DamagedFileLoadsEmptyStaysAndIsKeptOnceBeforeTheFirstWrite) {
  // The first 40 bytes of a valid file make a file that ends too early, which the decoder has to
  // refuse.
  std::vector<uint8_t> truncated(kClockExample.begin(), kClockExample.begin() + 40);
  WriteFile("NORMAL.sav", truncated);
  GameSaveReadWriteFile b;
  b.SetSlot("NORMAL");
  EXPECT_TRUE(LoggedError("NORMAL.sav could not be read"));
  EXPECT_TRUE(b.currentSlot.tables.Empty());
  EXPECT_TRUE(b.HasSaveInSlot("NORMAL"));
  // Loading alone must not alter the damaged file; it is set aside only when a write is about to
  // replace it.
  EXPECT_EQ(ReadFile("NORMAL.sav"), truncated);

  WriteInt(b, kClock, "v", 1);
  b.WriteToDisk();
  EXPECT_EQ(ReadFile("NORMAL.sav.damaged"), truncated);
  // By now the slot file is a good one. A second copy would put it over the damaged bytes, so the
  // copy is made once per damaged load.
  WriteInt(b, kClock, "v", 2);
  b.WriteToDisk();
  EXPECT_EQ(ReadFile("NORMAL.sav.damaged"), truncated);
  EXPECT_EQ(ReadInt(b, kClock, "v"), 2);
}

TEST_F(SlotBackendTest, UnreadableFileIsHandledAsDamaged) {
  WriteFile("NORMAL.sav", kClockExample);
  // The bytes on disk are valid here and only the open fails. The slot must still load empty with
  // keepDamagedFile set, so that the next write sets the file aside before replacing it.
  engine::FileFaults::Fail(engine::FileOp::Open, EACCES);
  GameSaveReadWriteFile b;
  EXPECT_EQ(b.SelectDefaultSlot(), "NORMAL");
  EXPECT_TRUE(LoggedError("could not be read"));
  EXPECT_TRUE(b.currentSlot.tables.Empty());
  EXPECT_TRUE(b.currentSlot.keepDamagedFile);
}

TEST_F(SlotBackendTest, FailedWriteLeavesThePreviousFileWhole) {
  GameSaveReadWriteFile b;
  b.SetSlot("NORMAL");
  WriteInt(b, kClock, "baseTime0", 5000);
  WriteInt(b, kClock, "baseTime1", 0);
  b.WriteToDisk();
  // The third field makes the content in memory differ from the file, so a write that got through
  // even partly would no longer match kClockExample.
  WriteInt(b, kOther, "more", 1);
  engine::FileFaults::Fail(engine::FileOp::Write, ENOSPC);
  EXPECT_THROW(b.WriteToDisk(), engine::IOException);
  EXPECT_EQ(ReadFile("NORMAL.sav"), kClockExample);
}

// A run killed between writing its temporary and the rename leaves the temporary behind. The
// next launch may get the same process id (every launch in a fresh PID namespace does), and
// its saves must still go through; its start-up sweeps what is stale.
TEST_F(SlotBackendTest, TemporariesLeftByAKilledSaveNeverStopTheNextLaunchFromSaving) {
  WriteFile("NORMAL.sav", kClockExample);
  const auto longAgo = std::chrono::system_clock::now() - std::chrono::hours(1);
  for (int n = 0; n < 1024; ++n) {
    // The names the earlier scheme gave this process's saves: stale ones and young ones.
    const std::string name = fmt::format(".NORMAL.sav.{}-{}.tmp", ::getpid(), n);
    WriteFile(name, {1, 2, 3});
    // Even numbers are made an hour old and odd ones stay new, so of 1024 files the sweep takes
    // 512 and must leave the other 512, which might belong to a save still running.
    if (n % 2 == 0) engine::File::SetLastWriteTimeUtc(Path(name), longAgo);
  }

  engine::DataFolders::SetPersistentDataPath(folder.Path());  // the new launch
  GameSaveReadWriteFile b;
  EXPECT_EQ(b.SelectDefaultSlot(), "NORMAL");
  EXPECT_EQ(Temporaries().size(), 512u) << "the stale half was swept at start-up";
  for (int i = 0; i < 3; ++i) {
    WriteInt(b, kClock, "v", i);
    ASSERT_NO_THROW(b.WriteToDisk());
    // A second backend has only the file to go by, so it shows that the save reached the disk and
    // not just memory.
    GameSaveReadWriteFile fresh;
    fresh.SetSlot("NORMAL");
    EXPECT_EQ(ReadInt(fresh, kClock, "v"), i);
  }
  // The count is unchanged after three saves: each one removed or renamed its own temporary and
  // left the young ones alone.
  EXPECT_EQ(Temporaries().size(), 512u);
}

TEST_F(SlotBackendTest, TheDamagedCopyIsReplacedAsOneStep) {
  const std::vector<uint8_t> olderDamage = {9, 9, 9};
  const std::vector<uint8_t> damage(kClockExample.begin(), kClockExample.begin() + 30);
  WriteFile("NORMAL.sav.damaged", olderDamage);
  WriteFile("NORMAL.sav", damage);
  GameSaveReadWriteFile b;
  b.SetSlot("NORMAL");
  WriteInt(b, kClock, "v", 1);
  // The disk fills up while the copy is written: the older copy stays whole, and without a
  // copy the slot file is not written over.
  engine::FileFaults::Fail(engine::FileOp::Write, ENOSPC);
  EXPECT_THROW(b.WriteToDisk(), engine::IOException);
  EXPECT_EQ(ReadFile("NORMAL.sav.damaged"), olderDamage);
  EXPECT_EQ(ReadFile("NORMAL.sav"), damage);
  EXPECT_TRUE(Temporaries().empty());

  // The fault was used up by the first attempt. The failed write must leave the slot marked as
  // damaged, because this retry still has to make the copy before it replaces the file.
  b.WriteToDisk();
  EXPECT_EQ(ReadFile("NORMAL.sav.damaged"), damage);
  EXPECT_EQ(ReadInt(b, kClock, "v"), 1);
  EXPECT_TRUE(Temporaries().empty());
}

TEST_F(SlotBackendTest, ASlotFileOverTheSizeLimitIsDamagedAndMovedAsideWhole) {
  WriteFile("NORMAL.sav", kClockExample);
  // The file still begins with valid content and is one byte over the limit, so it is the size
  // that makes it damaged.
  std::filesystem::resize_file(Path("NORMAL.sav"), GameSaveReadWriteFile::kMaxFileBytes + 1);  // sparse
  GameSaveReadWriteFile b;
  b.SetSlot("NORMAL");
  EXPECT_TRUE(LoggedError("NORMAL.sav could not be read"));
  EXPECT_TRUE(b.currentSlot.tables.Empty());
  WriteInt(b, kClock, "v", 1);
  b.WriteToDisk();
  // The copy must have the full length; reading the file through the size limit in order to copy
  // it would lose the tail.
  EXPECT_EQ(std::filesystem::file_size(Path("NORMAL.sav.damaged")), GameSaveReadWriteFile::kMaxFileBytes + 1);
  GameSaveReadWriteFile fresh;
  fresh.SetSlot("NORMAL");
  EXPECT_EQ(ReadInt(fresh, kClock, "v"), 1);
}

// A slot path that is not a regular file reads as a damaged slot, never as an empty one, and
// is never replaced: the write fails and the thing stays as it was.
TEST_F(SlotBackendTest, ASlotThatIsNotARegularFileReadsAsDamagedAndIsNeverReplaced) {
  for (const auto& c : engine::testing::kSpecialFiles) {
    SCOPED_TRACE(c.name);
    // Errors logged for the previous kind would otherwise satisfy the check for this one.
    log.Clear();
    engine::testing::MakeSpecial(c.kind, Path("NORMAL.sav"));
    GameSaveReadWriteFile b;
    // Opening a FIFO for reading blocks until a writer appears, so a plain open would hang the
    // game here.
    EXPECT_TRUE(engine::testing::FinishesWithoutWaiting([&] { b.SetSlot("NORMAL"); }, Path("NORMAL.sav")));
    EXPECT_TRUE(LoggedError(fmt::format("it is not a regular file ({})", c.description)));
    EXPECT_TRUE(b.currentSlot.tables.Empty());
    // Something does occupy the path, so the slot counts as taken even though it cannot be loaded.
    EXPECT_TRUE(b.HasSaveInSlot("NORMAL"));
    WriteInt(b, kClock, "v", 1);
    try {
      b.WriteToDisk();
      ADD_FAILURE() << "the write succeeded";
    } catch (const engine::IOException& e) {
      EXPECT_NE(std::string(e.what()).find("is left as it is"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(engine::testing::StillSpecial(c.kind, Path("NORMAL.sav")));
    EXPECT_FALSE(Exists("NORMAL.sav.damaged"));
    EXPECT_TRUE(Temporaries().empty());
    EXPECT_EQ(ReadInt(b, kClock, "v"), 1) << "the state stays in memory for a later save";
  }
}

TEST_F(SlotBackendTest, ASaveThatMeetsASlotThatIsNotARegularFileFailsAsAFailedWrite) {
  engine::testing::MakeSpecial(engine::testing::Special::Fifo, Path("NORMAL.sav"));
  // Start-up runs under the same guard against blocking. From here the error must surface through
  // the log and lastSaveWriteFailed, since the save is driven by frames and no caller is there to
  // catch it.
  EXPECT_TRUE(engine::testing::FinishesWithoutWaiting([] { Initialize(); }, Path("NORMAL.sav")));
  ASSERT_TRUE(SaveAll(true));
  StepFrames(8);
  EXPECT_TRUE(LoggedError("The save could not be written"));
  EXPECT_TRUE(service().lastSaveWriteFailed);
  EXPECT_TRUE(engine::testing::StillSpecial(engine::testing::Special::Fifo, Path("NORMAL.sav")));
}

// A slot file that is a link to a save kept elsewhere is read through the link, and the save
// goes to the link's target: the link stays.
TEST_F(SlotBackendTest, ASlotLinkedToASaveKeptElsewhereIsReadAndWrittenThroughTheLink) {
  engine::TempFolder elsewhere("aerie-save-elsewhere");
  engine::File::WriteAllBytes(elsewhere.File("kept.sav"), kClockExample);
  std::filesystem::create_symlink(elsewhere.File("kept.sav"), Path("NORMAL.sav"));
  GameSaveReadWriteFile b;
  EXPECT_EQ(b.SelectDefaultSlot(), "NORMAL");
  EXPECT_EQ(ReadInt(b, kClock, "baseTime0"), 5000);
  WriteInt(b, kClock, "baseTime0", 6000);
  b.WriteToDisk();
  // Renaming a temporary over the slot path itself would turn the link into a regular file and
  // leave the linked save at its old content.
  EXPECT_TRUE(std::filesystem::is_symlink(Path("NORMAL.sav")));
  SlotTables kept;
  // Decode returns a true value on failure, so false here means the tables were read.
  ASSERT_FALSE(SlotFile::Decode(engine::File::ReadAllBytes(elsewhere.File("kept.sav")), kept));
  EXPECT_EQ(*kept.intFields.Find(kClock)->Find("baseTime0"), 6000);
  EXPECT_TRUE(Temporaries().empty());
}

TEST_F(SlotBackendTest, AnySlotNameNamesAFileButNoneLeavesTheFolder) {
  GameSaveReadWriteFile b;
  b.SetSlot("My slot");
  WriteInt(b, kClock, "v", 1);
  b.WriteToDisk();
  EXPECT_TRUE(Exists("My slot.sav"));

  // SetSlot accepts the name and the tables work as usual; the refusal comes when the file is
  // written.
  b.SetSlot("../outside");
  WriteInt(b, kClock, "v", 1);
  EXPECT_THROW(b.WriteToDisk(), engine::IOException);
  EXPECT_FALSE(b.HasSaveInSlot("../outside"));
  // Looks at the path directly, because HasSaveInSlot answers false for this name and so could not
  // show a file outside the folder.
  EXPECT_FALSE(engine::File::Exists(folder.Path() + "/../outside.sav"));
  EXPECT_EQ(ReadInt(b, kClock, "v"), 1);  // the state is still in memory
}

}  // namespace
}  // namespace game::GameSave
