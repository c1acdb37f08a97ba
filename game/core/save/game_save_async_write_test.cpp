// The save's file write over the wind-down frames: the encoding in slices on the main thread,
// the writing, flushing and renaming on the backend's writer thread.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "engine/loop/time.h"
#include "game/core/save/game_save.h"
#include "game/core/save/game_save_read_write_file.h"
#include "game/core/save/save_test_support.h"

namespace game::GameSave {
namespace {

// Holds the writer thread as it starts, until released (by hand, or by itself after a delay).
class WriterHold {
 public:
  explicit WriterHold(std::chrono::milliseconds releaseAfter = std::chrono::milliseconds(-1))
      : releaseAfter_(releaseAfter) {
    static const bool installed = [] {
      GameSaveReadWriteFile::writerStartsForTests = [] {
        if (WriterHold* hold = current.load()) hold->Hold();
      };
      return true;
    }();
    (void)installed;
    current = this;
  }
  ~WriterHold() {
    Release();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !inside_; });
    current = nullptr;
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  bool started() {
    std::lock_guard lock(mutex_);
    return started_;
  }

 private:
  void Hold() {
    std::unique_lock lock(mutex_);
    started_ = inside_ = true;
    changed_.notify_all();
    if (releaseAfter_.count() >= 0) {
      changed_.wait_for(lock, releaseAfter_, [&] { return released_; });
    } else {
      changed_.wait(lock, [&] { return released_; });
    }
    inside_ = false;
    changed_.notify_all();
  }
  static inline std::atomic<WriterHold*> current{nullptr};
  std::chrono::milliseconds releaseAfter_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool started_ = false, inside_ = false, released_ = false;
};

class AsyncWriteTest : public SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    Initialize();
  }
  GameSaveReadWriteFile& file() { return static_cast<GameSaveReadWriteFile&>(backend()); }
  bool Reduced() { return world().frameLoop().Describe().find(kSaveStepName) != std::string::npos; }
  // Records written straight into the slot, as the objects' saves leave them.
  void FillRecords(int records, int value = 0) {
    for (int i = 0; i < records; ++i) {
      Guid g{};
      for (int b = 0; b < 4; ++b) g[static_cast<size_t>(b)] = static_cast<uint8_t>(i >> (8 * b));
      g[15] = 0x5a;
      backend().BeginWriteObject(g, "");
      backend().Write("value", value + i);
      backend().Write("name", std::string("record"));
      backend().EndWriteObject();
    }
  }
  void SetValue(int v) { SaveField(kKey, "", "v", v); }
  std::vector<uint8_t> Encoded() { return SlotFile::Encode(file().currentSlot.tables); }
  // Frames until the normal loop is back (a limit keeps a broken save from hanging).
  int FramesUntilBack(int limit = 1000) {
    int frames = 0;
    while (service().performingSave && frames < limit) {
      StepFrame();
      ++frames;
    }
    return frames;
  }
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path())) {
      if (engine::File::IsTemporaryName(e.path().filename().string())) out.push_back(e.path().filename());
    }
    return out;
  }
  // A first save of `value`, written through the save step.
  std::vector<uint8_t> SaveOnce(int value) {
    SetValue(value);
    EXPECT_TRUE(SaveAll(true));
    FramesUntilBack();
    return ReadFile("NORMAL.sav");
  }

  const Guid kKey = GuidText::FromText("7a1938a3-b972-4a24-99d6-9426575cbeaa");
};

TEST_F(AsyncWriteTest, ALargeSlotIsEncodedInSlicesAndWrittenWhileTheFramesGoOn) {
  FillRecords(20000);
  const std::vector<uint8_t> expected = Encoded();
  auto& ticks = static_cast<engine::DeterministicTickSource&>(engine::Stopwatch::source());
  ASSERT_TRUE(SaveAll(true));
  int frames = 0, encodingFrames = 0;
  int64_t longest = 0;
  while (service().performingSave && frames < 1000) {
    const bool encoding = file().asyncWriteUnderWay() && !file().asyncWriteOnWriterThread();
    const int64_t before = ticks.Now();
    StepFrame();
    longest = std::max(longest, ticks.Now() - before - ticks.ticksPerRead());
    ++frames;
    if (encoding) ++encodingFrames;
  }
  // A slice ends at its first reading past 6 ms; the frame reads the stopwatch a few more
  // times. All at once the encoding would take some 1250 steps in one frame.
  EXPECT_LT(longest, kSliceTicks + 10 * ticks.ticksPerRead());
  EXPECT_GT(encodingFrames, 5);
  // The end of the object phase; the count-down waits at 4 while the encoding goes on, and
  // the frame that finishes it (and waits for the writer) counts on to 3: then 2, 1 and 0.
  EXPECT_EQ(frames, 1 + encodingFrames + 3);
  EXPECT_EQ(ReadFile("NORMAL.sav"), expected);
  EXPECT_FALSE(service().lastSaveWriteFailed);
  EXPECT_TRUE(Temporaries().empty());
}

TEST_F(AsyncWriteTest, UnderSimulatedTimeTheNormalLoopReturnsInTheSameFrameHoweverSlowTheDisk) {
  const int usual = [&] {
    SetValue(1);
    EXPECT_TRUE(SaveAll(true));
    return FramesUntilBack();
  }();
  EXPECT_EQ(usual, 1 + kWindDownFrames);  // the end of the object phase, the wind-down
  {
    WriterHold slowDisk(std::chrono::milliseconds(150));
    SetValue(2);
    ASSERT_TRUE(SaveAll(true));
    EXPECT_EQ(FramesUntilBack(), usual);
    EXPECT_TRUE(slowDisk.started());
  }
  const std::vector<uint8_t> second = Encoded();
  EXPECT_EQ(ReadFile("NORMAL.sav"), second);
}

TEST_F(AsyncWriteTest, InRealTimeTheReducedLoopGoesOnWhileTheWriterRuns) {
  const std::vector<uint8_t> first = SaveOnce(1);
  engine::Time::SetMode(engine::TimeMode::RealTime);
  SetValue(2);
  const std::vector<uint8_t> second = Encoded();
  WriterHold hold;
  ASSERT_TRUE(SaveAll(true));
  for (int f = 0; f < 30 && !hold.started(); ++f) {
    StepFrame();
    if (!hold.started()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(hold.started());
  for (int f = 0; f < 10; ++f) StepFrame();  // none of these waits
  EXPECT_TRUE(Reduced());
  EXPECT_EQ(service().finishAsyncFrameCount, 4);
  EXPECT_FALSE(CanSave());
  EXPECT_FALSE(SaveAll(true));
  EXPECT_EQ(ReadFile("NORMAL.sav"), first);
  hold.Release();
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (service().performingSave && std::chrono::steady_clock::now() < until) StepFrame();
  EXPECT_FALSE(Reduced());
  EXPECT_EQ(ReadFile("NORMAL.sav"), second);
  EXPECT_FALSE(service().lastSaveWriteFailed);
}

// Saves queue behind the one in flight: a second SaveAll is refused, and a direct write waits
// for the file write under way, so the later content is the one that stays.
TEST_F(AsyncWriteTest, ALaterWriteWaitsForTheOneInFlightAndWins) {
  SaveOnce(1);
  SetValue(2);
  {
    WriterHold slowDisk(std::chrono::milliseconds(100));
    ASSERT_TRUE(SaveAll(true));
    StepFrames(2);  // the end of the object phase, then the whole encoding
    ASSERT_TRUE(file().asyncWriteOnWriterThread());
    EXPECT_FALSE(SaveAll(true));
    SetValue(3);
    WriteToDisk();
    EXPECT_EQ(ReadFile("NORMAL.sav"), Encoded());
  }
  FramesUntilBack();
  EXPECT_FALSE(service().lastSaveWriteFailed);
  SetSaveSlot("NORMAL");
  int32_t value = 0;
  LoadField(kKey, "", "v", value, 0);
  EXPECT_EQ(value, 3);
  EXPECT_TRUE(SaveAll(true));
  FramesUntilBack();
}

TEST_F(AsyncWriteTest, AChangeWhileTheSaveIsEncodedWaitsForTheNextSave) {
  FillRecords(20000);
  SetValue(1);
  ASSERT_TRUE(SaveAll(true));
  StepFrames(3);  // the objects, the end of the phase, a first slice of the encoding
  ASSERT_TRUE(file().asyncWriteUnderWay() && !file().asyncWriteOnWriterThread());
  const std::vector<uint8_t> atTheEndOfTheObjects = Encoded();
  SetValue(2);  // the rest of the encoding happens now, before the change
  FillRecords(10, 7);
  FramesUntilBack();
  EXPECT_EQ(ReadFile("NORMAL.sav"), atTheEndOfTheObjects);
  EXPECT_NE(Encoded(), atTheEndOfTheObjects);
  ASSERT_TRUE(SaveAll(true));
  FramesUntilBack();
  EXPECT_EQ(ReadFile("NORMAL.sav"), Encoded());
}

// Every file call of the write can fail (a full disk, a lost permission): the save says so,
// and until the rename the previous file stays whole.
TEST_F(AsyncWriteTest, AFailedFileCallOfTheWriterIsLoggedAndRecorded) {
  struct Case {
    engine::FileOp op;
    const char* name;
    bool newContentInPlace;
  };
  const Case cases[] = {
      {engine::FileOp::Open, "open", false},
      {engine::FileOp::Write, "write", false},
      {engine::FileOp::Flush, "flush", false},
      {engine::FileOp::Rename, "rename", false},
      {engine::FileOp::FlushFolder, "flush the folder", true},
  };
  int failures = 0;
  service().SaveWriteFailed.Add(engine::Delegate<void()>([&] { ++failures; }));
  int value = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    const std::vector<uint8_t> previous = SaveOnce(value++);
    ASSERT_FALSE(service().lastSaveWriteFailed);
    SetValue(value++);
    const std::vector<uint8_t> next = Encoded();
    const int failuresBefore = failures;
    const int recordedBefore = service().saveWriteFailures;
    engine::FileFaults::Fail(c.op, EIO);
    ASSERT_TRUE(SaveAll(true));
    EXPECT_EQ(FramesUntilBack(), 1 + kWindDownFrames);
    engine::FileFaults::Clear();
    EXPECT_TRUE(LoggedError("The save could not be written"));
    EXPECT_TRUE(service().lastSaveWriteFailed);
    EXPECT_EQ(service().saveWriteFailures, recordedBefore + 1);
    EXPECT_EQ(failures, failuresBefore + 1);
    EXPECT_EQ(ReadFile("NORMAL.sav"), c.newContentInPlace ? next : previous);
    EXPECT_TRUE(Temporaries().empty());
    EXPECT_TRUE(CanSave());
  }
  SaveOnce(value);
  EXPECT_FALSE(service().lastSaveWriteFailed);
}

TEST_F(AsyncWriteTest, ASlotTooLargeForTheNextStartIsRefusedBeforeAByteIsWritten) {
  const std::vector<uint8_t> previous = SaveOnce(1);
  SaveField(kKey, "", "huge", std::string(GameSaveReadWriteFile::kMaxFileBytes, 'x'));
  ASSERT_TRUE(SaveAll(true));
  EXPECT_EQ(FramesUntilBack(), 1 + kWindDownFrames);
  EXPECT_TRUE(LoggedError("more than the limit"));
  EXPECT_TRUE(service().lastSaveWriteFailed);
  EXPECT_EQ(ReadFile("NORMAL.sav"), previous);
  EXPECT_TRUE(Temporaries().empty());
}

TEST_F(AsyncWriteTest, TheWriterKeepsADamagedSlotFileAsideFirst) {
  const std::vector<uint8_t> damaged(kClockExample.begin(), kClockExample.begin() + 40);
  WriteFile("NORMAL.sav", damaged);
  SetSaveSlot("NORMAL");
  ASSERT_TRUE(file().currentSlot.keepDamagedFile);
  SetValue(1);
  ASSERT_TRUE(SaveAll(true));
  FramesUntilBack();
  EXPECT_EQ(ReadFile("NORMAL.sav.damaged"), damaged);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "was kept as"));
  EXPECT_FALSE(file().currentSlot.keepDamagedFile);
  EXPECT_EQ(ReadFile("NORMAL.sav"), Encoded());
  SaveOnce(2);
  EXPECT_EQ(ReadFile("NORMAL.sav.damaged"), damaged);
}

// A run killed between writing its temporary and the rename leaves the temporary behind, and
// the next launch may have the same process id: its saves still go through.
TEST_F(AsyncWriteTest, TemporariesLeftByAKilledRunDoNotStopTheSave) {
  const auto longAgo = std::chrono::system_clock::now() - std::chrono::hours(1);
  for (int n = 0; n < 256; ++n) {
    const std::string name = fmt::format(".NORMAL.sav.{}-{}.tmp", ::getpid(), n);
    WriteFile(name, {1, 2, 3});
    engine::File::SetLastWriteTimeUtc(Path(name), longAgo);
  }
  for (int value = 0; value < 3; ++value) {
    EXPECT_FALSE(SaveOnce(value).empty());
    EXPECT_FALSE(service().lastSaveWriteFailed);
    EXPECT_EQ(ReadFile("NORMAL.sav"), Encoded());
  }
  EXPECT_EQ(Temporaries().size(), 256u);
}

// A run killed at any point of its saves leaves the slot file as one of the saves wrote it,
// never cut, and the temporaries it leaves do not stop the next run's saves.
TEST_F(AsyncWriteTest, AKillAtAnyPointOfTheWriteLeavesAWholeFile) {
  FillRecords(10000);
  SetValue(0);
  std::vector<std::vector<uint8_t>> states;
  for (int v = 0; v < 2; ++v) {
    SetValue(v);
    states.push_back(Encoded());
  }
  WriteFile("NORMAL.sav", states[0]);
  for (int kill = 0; kill < 6; ++kill) {
    SCOPED_TRACE(kill);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Saves the two states in turn until killed.
      for (int v = 1;; v ^= 1) {
        SetValue(v);
        if (!SaveAll(true)) ::_exit(2);
        while (service().performingSave) StepFrame();
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(15 + 23 * kill));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving run ended by itself: " << status;
    const std::vector<uint8_t> left = ReadFile("NORMAL.sav");
    EXPECT_TRUE(left == states[0] || left == states[1]) << left.size() << " bytes";
  }
  SetValue(5);
  ASSERT_TRUE(SaveAll(true));
  FramesUntilBack();
  EXPECT_FALSE(service().lastSaveWriteFailed);
  EXPECT_EQ(ReadFile("NORMAL.sav"), Encoded());
}

// Quitting, or a new World, while a save's file is being encoded or written: the file is whole
// and holds the save when that returns.
TEST_F(AsyncWriteTest, QuittingWaitsForTheWriteInFlight) {
  enum class When { Encoding, Writing };
  enum class How { Quit, Reset };
  const struct Case {
    When when;
    How how;
    const char* name;
  } cases[] = {
      {When::Encoding, How::Quit, "quit while encoding"},
      {When::Writing, How::Quit, "quit while writing"},
      {When::Encoding, How::Reset, "reset while encoding"},
      {When::Writing, How::Reset, "reset while writing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Reset();
    engine::DataFolders::SetPersistentDataPath(folder.Path());
    engine::File::Delete(Path("NORMAL.sav"));
    Initialize();
    // Many records take many slices; a few take one, after which the writer has them.
    FillRecords(c.when == When::Encoding ? 20000 : 100, static_cast<int>(c.how));
    const std::vector<uint8_t> expected = Encoded();
    WriterHold slowDisk(std::chrono::milliseconds(c.when == When::Writing ? 150 : 0));
    ASSERT_TRUE(SaveAll(true));
    StepFrames(c.when == When::Encoding ? 3 : 2);
    ASSERT_TRUE(file().asyncWriteUnderWay());
    ASSERT_EQ(file().asyncWriteOnWriterThread(), c.when == When::Writing);
    ASSERT_FALSE(Exists("NORMAL.sav"));
    if (c.how == How::Quit) {
      world().Quit();
      EXPECT_FALSE(service().lastSaveWriteFailed);
    } else {
      engine::World::Reset();
    }
    EXPECT_EQ(ReadFile("NORMAL.sav"), expected);
    EXPECT_TRUE(Temporaries().empty());
  }
}

}  // namespace
}  // namespace game::GameSave
