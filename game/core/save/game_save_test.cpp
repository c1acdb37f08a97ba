/*
 * Steps the game through saves frame by frame and checks the state between frames. After
 * Initialize, SaveAll swaps in a reduced frame loop, stops game time, visits the registered
 * objects in slices and then winds down: the file is written if asked for, a collection is forced
 * and the normal loop returns. With no objects this takes seven frames, one to find nothing and
 * six of wind-down. Objects that fit one slice make it eight, as a further frame ends the object
 * phase. The fakes log their calls to a shared list, so order can be compared.
 */
#include "game/core/save/game_save.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/io/player_prefs.h"
#include "engine/object/world.h"
#include "game/core/options/custom_build_options.h"
#include "game/core/save/game_save_read_write_file.h"
#include "game/core/save/save_test_support.h"
#include "game/core/scenes/gc_manager.h"
#include "game/core/timers/time_manager.h"
#include "game/core/updater/expensive_operation_manager.h"
#include "game/core/updater/updater.h"
#include "game/story/conversation/hud_convo_message_manager.h"

namespace game::GameSave {
namespace {

const Guid kKey = GuidText::FromText("7a1938a3-b972-4a24-99d6-9426575cbeaa");

// Saved and loaded through its described field: only count is marked SaveElement, so key, keyText
// and loadedCalls are not part of the record. The counter shows when OnLoaded is called, which
// includes loads that find nothing.
class SavedCounter : public engine::Behaviour, public IGameSaveMainObjectAuto, public IGameSaveNotifyLoad {
  AERIE_COMPONENT(SavedCounter, engine::Behaviour)
  static void Describe(engine::TypeBuilder<SavedCounter>& t) { t.Field("count", &SavedCounter::count, SaveElement); }

 public:
  Guid guidBytes() const override { return key; }
  std::string guidBase64() const override { return keyText; }
  void setGuidBase64(const std::string& text) override { keyText = text; }
  void OnLoaded() override { ++loadedCalls; }

  Guid key = kKey;
  std::string keyText = "key";
  int32_t count = 0;
  int loadedCalls = 0;
};

// Saved by hand; each call may report not done, take time or throw.
class ManualSaved : public IGameSaveMainObjectManual, public IGameSaveReload {
 public:
  explicit ManualSaved(std::string n, std::vector<std::string>* log) : name(std::move(n)), calls(log) {}
  // The name is logged before anything else, so calls that throw or report not done are counted
  // too. Time is advanced before the throw. The cast is unchecked and needs the stopwatch to run
  // on a DeterministicTickSource, which matters only when ticks is above 0.
  bool OnSaveAll(bool async) override {
    calls->push_back(name);
    if (ticks > 0) static_cast<engine::DeterministicTickSource&>(engine::Stopwatch::source()).Advance(ticks);
    if (throws) throw std::runtime_error("save of " + name + " failed");
    if (notDone > 0) {
      --notDone;
      return false;
    }
    return true;
  }
  void Reload() override { calls->push_back("reload " + name); }
  std::string name;
  // Not owned; the list must outlive the object.
  std::vector<std::string>* calls;
  // Number of calls still to be answered with false: 3 means the fourth call is the one that
  // finishes.
  int notDone = 0;
  int64_t ticks = 0;
  bool throws = false;
};

class GameSaveTest : public SaveFolderTest {
 protected:
  // The save step is present only in the reduced loop, so finding its name in the description
  // tells which loop is installed.
  bool Reduced() { return world().frameLoop().Describe().find(kSaveStepName) != std::string::npos; }
  std::vector<std::string> calls;
};

TEST_F(GameSaveTest, SlotsAndRecords) {
  EXPECT_TRUE(IsManagerReady());
  EXPECT_FALSE(IsBusy());
  EXPECT_EQ(GetSaveSlot(), "NORMAL");
  SetSaveSlot("EXPLORE");
  EXPECT_TRUE(IsExploreSave());
  SetSaveSlot("NORMAL");
  EXPECT_FALSE(IsExploreSave());

  auto* c = MakeComponent<SavedCounter>();
  c->count = 3;
  EXPECT_EQ(Save(kKey, *c, "the key text"), "the key text");
  c->count = 0;
  EXPECT_TRUE(Load(kKey, *c, "k"));
  EXPECT_EQ(c->count, 3);
  EXPECT_EQ(c->loadedCalls, 1);

  int32_t value = 1;
  // A missing field replaces the caller's 1 with the default of 42, so the old value of the
  // variable is never what comes back.
  EXPECT_EQ(LoadField(kKey, "t", "missing", value, int32_t{42}), "t");
  EXPECT_EQ(value, 42);
  SaveField(kKey, "t", "name", std::string("x"));
  std::string name;
  LoadField(kKey, "t", "name", name, std::string("none"));
  EXPECT_EQ(name, "x");

  // Flipping one bit gives a key with no record. Load then returns false and leaves count at 3,
  // but OnLoaded is still called, so a handler cannot take the call as proof that data was found.
  Guid other = kKey;
  other[0] ^= 1;
  EXPECT_FALSE(Load(other, *c, ""));
  EXPECT_EQ(c->loadedCalls, 2);
  EXPECT_EQ(c->count, 3);

  WriteToDisk();
  EXPECT_TRUE(HasSaveInSlot("NORMAL"));
  DeleteSaveSlot("NORMAL");
  EXPECT_EQ(GetSaveSlot(), "NORMAL");
  EXPECT_FALSE(HasSaveInSlot("NORMAL"));
  // The delete emptied the tables in memory as well as removing the file, so the record saved
  // above is gone even though the slot is still current.
  EXPECT_FALSE(Load(kKey, *c, ""));

  SaveField(kKey, "", "v", 1);
  DeleteSaveObject(nullptr, kKey, "");
  EXPECT_FALSE(Load(kKey, *c, ""));
}

// The two registries treat duplicates differently. A reload target added twice is called twice,
// while a save object added twice is saved once, and removing it a second time does nothing.
TEST_F(GameSaveTest, RegistryDuplicates) {
  ManualSaved a("a", &calls);
  AddSaveObject(&a);
  AddSaveObject(&a);
  AddReload(&a);
  AddReload(&a);
  ReloadAll();
  EXPECT_EQ(calls, (std::vector<std::string>{"reload a", "reload a"}));
  calls.clear();
  Initialize();
  ASSERT_TRUE(SaveAll());
  StepFrames(8);
  EXPECT_EQ(calls, std::vector<std::string>{"a"});
  RemoveSaveObject(&a);
  RemoveSaveObject(&a);
  EXPECT_TRUE(service().allSaveObjects.empty());
}

// Adder registers another target from inside its own Reload. The pass must look at the list's
// current length after each call; an end fixed beforehand would miss b, and iterators kept across
// the call could be invalid after the list grows.
TEST_F(GameSaveTest, ReloadAllReachesTargetsAddedDuringThePass) {
  ManualSaved b("b", &calls);
  struct Adder : IGameSaveReload {
    IGameSaveReload* next;
    std::vector<std::string>* calls;
    void Reload() override {
      calls->push_back("adder");
      AddReload(next);
    }
  } adder;
  adder.next = &b;
  adder.calls = &calls;
  AddReload(&adder);
  ReloadAll();
  EXPECT_EQ(calls, (std::vector<std::string>{"adder", "reload b"}));
}

TEST_F(GameSaveTest, PhasesFrameByFrameWithNoObjects) {
  Initialize();
  HudConvoMessageManager hud;
  HudConvoMessageManager::current = &hud;
  // A failed ASSERT returns from the test early. The destructor still clears the global pointer
  // then, so it does not go on pointing to a dead local.
  struct Unset {
    ~Unset() { HudConvoMessageManager::current = nullptr; }
  } unset;
  EXPECT_FALSE(Reduced());
  ASSERT_TRUE(SaveAndWriteToDisk());
  EXPECT_FALSE(CanSave());
  EXPECT_TRUE(Reduced());
  EXPECT_EQ(TimeManager::instance().timeScale(), 0.0f);
  EXPECT_EQ(ExpensiveOperationManager::TotalExpense(), kSaveExpense);

  StepFrame();  // the first reduced frame finds no object: the file write begins
  EXPECT_EQ(service().finishAsyncFrameCount, kWindDownFrames);
  // Wind-down: 5, 4 (the file is written meanwhile), 3 (collection, once the file is in
  // place), 2, 1, 0 (normal loop back after this frame).
  const int gcAfter[] = {0, 0, 1, 1, 1, 1};
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(Reduced()) << i;
    EXPECT_FALSE(CanSave()) << i;
    StepFrame();
    EXPECT_EQ(GCManager::ForcedCollections(), gcAfter[i]) << i;
    if (i == 2) {
      EXPECT_TRUE(service().asyncDiskWriteFinished);
      // With nothing saved the file is still written, as 12 zero bytes.
      EXPECT_EQ(ReadFile("NORMAL.sav"), std::vector<uint8_t>(12, 0));
    }
  }
  EXPECT_FALSE(Reduced());
  EXPECT_TRUE(CanSave());
  EXPECT_EQ(TimeManager::instance().timeScale(), 1.0f);
  EXPECT_EQ(ExpensiveOperationManager::TotalExpense(), 0.0f);
  // One update for the frame that finds no object and one for each of the six wind-down frames.
  EXPECT_EQ(hud.saveUpdates, 7);
  EXPECT_FALSE(service().lastSaveWriteFailed);
}

TEST_F(GameSaveTest, SaveWithoutWriteRunsTheSamePhases) {
  Initialize();
  ASSERT_TRUE(SaveAll(false));
  // The fourth frame is the one that collects: one frame for the empty object phase, then the
  // wind-down counts 5, 4 and 3. Leaving out the file write does not shorten the sequence.
  StepFrames(4);
  EXPECT_EQ(GCManager::ForcedCollections(), 1);
  StepFrames(3);
  EXPECT_FALSE(Reduced());
  EXPECT_FALSE(Exists("NORMAL.sav"));
}

TEST_F(GameSaveTest, ManualObjectNotDoneIsCalledAgainAtOnce) {
  Initialize();
  ManualSaved a("a", &calls), b("b", &calls);
  // Three refusals make four calls, all within the first frame and before b is reached. An object
  // that never reports done would therefore hold up the frame.
  a.notDone = 3;
  AddSaveObject(&a);
  AddSaveObject(&b);
  auto* c = MakeComponent<SavedCounter>();
  c->count = 8;
  AddSaveObject(c);
  ASSERT_TRUE(SaveAll(true));
  StepFrame();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "a", "a", "b"}));
  EXPECT_EQ(c->keyText, "key");
  // Clears the live value, so the 8 at the end can only have come from the saved record.
  c->count = 0;
  StepFrames(7);
  EXPECT_FALSE(Reduced());
  SetSaveSlot("NORMAL");  // back from the file
  EXPECT_TRUE(Load(kKey, *c, ""));
  EXPECT_EQ(c->count, 8);
}

TEST_F(GameSaveTest, SlicesOfJustOverSixMillisecondsWithAtLeastOneObjectPerFrame) {
  Initialize();
  std::vector<std::unique_ptr<ManualSaved>> objects;
  for (int i = 0; i < 5; ++i) {
    objects.push_back(std::make_unique<ManualSaved>(std::to_string(i), &calls));
    objects.back()->ticks = 30000;
    AddSaveObject(objects.back().get());
  }
  // A slice is checked after an object, not before, so this one still runs and then ends its frame
  // alone. The others take 30000 ticks each, and two of them, 60000 together, fill a slice: 1 + 2
  // + 2 objects over three frames.
  objects[0]->ticks = 100000;  // longer than a slice on its own
  int trackingUpdates = 0;
  service().AsyncSaveUpdates.Add(engine::Delegate<void()>([&] { ++trackingUpdates; }));
  ASSERT_TRUE(SaveAll(true));
  std::vector<size_t> perFrame;
  for (int f = 0; f < 5; ++f) {
    size_t before = calls.size();
    StepFrame();
    perFrame.push_back(calls.size() - before);
  }
  // The fourth frame finds the list finished and the fifth is the first of the wind-down, which is
  // why the countdown has dropped by one below.
  EXPECT_EQ(perFrame, (std::vector<size_t>{1, 2, 2, 0, 0}));
  // The frame after the last object ends the phase; the file follows in the wind-down.
  EXPECT_EQ(service().finishAsyncFrameCount, kWindDownFrames - 1);
  StepFrames(2);
  EXPECT_TRUE(Exists("NORMAL.sav"));
  // The tracking callbacks run once in every frame of the object phase, not in the wind-down.
  EXPECT_EQ(trackingUpdates, 4);
}

// An exception ends the slice of that frame, so b waits for the next one. The failing object is
// not tried again, otherwise it would block the save for good. That makes nine frames: a, b, the
// end of the phase and six of wind-down.
TEST_F(GameSaveTest, FailingObjectCountsAsDoneAndTheSaveGoesOnNextFrame) {
  Initialize();
  ManualSaved a("a", &calls), b("b", &calls);
  a.throws = true;
  AddSaveObject(&a);
  AddSaveObject(&b);
  ASSERT_TRUE(SaveAll(true));
  StepFrame();
  EXPECT_EQ(calls, std::vector<std::string>{"a"});
  EXPECT_TRUE(LoggedException("save of a failed"));
  StepFrame();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  StepFrames(7);
  EXPECT_FALSE(Reduced());
  EXPECT_TRUE(Exists("NORMAL.sav"));
}

// The remover stands second and takes out itself and a, which was already visited. b moves from
// index 2 to 0, so the save's position has to move back with the removals; kept as it was, it
// would skip b and c.
TEST_F(GameSaveTest, ObjectRemovedDuringTheSaveKeepsThePlace) {
  Initialize();
  ManualSaved a("a", &calls), b("b", &calls), c("c", &calls);
  struct Remover : IGameSaveMainObjectManual {
    IGameSaveMainObjectBase* victim;
    bool OnSaveAll(bool) override {
      RemoveSaveObject(this);
      RemoveSaveObject(victim);
      return true;
    }
  } remover;
  remover.victim = &a;
  AddSaveObject(&a);
  AddSaveObject(&remover);
  AddSaveObject(&b);
  AddSaveObject(&c);
  ASSERT_TRUE(SaveAll());
  StepFrame();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(GameSaveTest, FailedWriteIsLoggedRecordedAndLeavesThePreviousFile) {
  Initialize();
  auto* c = MakeComponent<SavedCounter>();
  AddSaveObject(c);
  c->count = 1;
  ASSERT_TRUE(SaveAll(true));
  StepFrames(8);
  std::vector<uint8_t> previous = ReadFile("NORMAL.sav");

  int failures = 0;
  service().SaveWriteFailed.Add(engine::Delegate<void()>([&] { ++failures; }));
  c->count = 2;
  // The fault hits only this save: the one after it succeeds with no reset.
  engine::FileFaults::Fail(engine::FileOp::Write, ENOSPC);
  ASSERT_TRUE(SaveAll(true));
  StepFrames(5);  // the object, the end of the phase, and the wind-down to the file's end
  EXPECT_TRUE(LoggedError("The save could not be written"));
  EXPECT_TRUE(service().lastSaveWriteFailed);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(ReadFile("NORMAL.sav"), previous);
  // A failed write must not cut the wind-down short, or the game would stay in the reduced loop
  // with time stopped.
  StepFrames(3);
  EXPECT_FALSE(Reduced());
  EXPECT_TRUE(CanSave());
  EXPECT_EQ(TimeManager::instance().timeScale(), 1.0f);

  ASSERT_TRUE(SaveAll(true));
  StepFrames(8);
  EXPECT_FALSE(service().lastSaveWriteFailed);
  // The later save writes the count of 2 that the failed one could not, and success clears
  // lastSaveWriteFailed.
  EXPECT_NE(ReadFile("NORMAL.sav"), previous);
}

TEST_F(GameSaveTest, BlockersAndRunningSavesRefuse) {
  EXPECT_FALSE(SaveAll());  // not initialised yet
  EXPECT_TRUE(LoggedError("before the save system was initialised"));
  Initialize();
  int blocker = 0;
  AddBlocker(&blocker);
  // Blockers are counted per add: after two adds and one remove the same blocker still refuses
  // saves, so each add needs its own remove.
  AddBlocker(&blocker);
  RemoveBlocker(&blocker);
  EXPECT_FALSE(CanSave());
  EXPECT_FALSE(SaveAll());
  EXPECT_FALSE(Reduced());
  RemoveBlocker(&blocker);
  EXPECT_TRUE(SaveAll());
  EXPECT_FALSE(SaveAll(true));
  // Six of the seven frames of an empty save have passed and a new one is still refused; the
  // seventh brings the normal loop back.
  StepFrames(6);
  EXPECT_FALSE(SaveAll());
  StepFrame();
  EXPECT_TRUE(SaveAll());
}

TEST_F(GameSaveTest, GameTimeAndTheDispatcherStandStillDuringTheSave) {
  Initialize();
  int updates = 0, preLate = 0;
  Updater::instance()->AddUpdate([&] { ++updates; });
  Updater::instance()->AddPreLateUpdate([&] { ++preLate; });
  int other = 0;
  // A second modifier is active during the save. Afterwards the scale must return to 0.5 and not
  // to 1, so the save may only take away its own modifier rather than reset the scale.
  TimeManager::instance().AddMod(&other, 0.5f);
  StepFrame();
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(preLate, 1);
  float before = engine::Time::time();
  ASSERT_TRUE(SaveAll());
  StepFrames(7);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(preLate, 1);
  // Exact equality is meant: with the scale at 0, seven frames add nothing to game time.
  EXPECT_EQ(engine::Time::time(), before);
  StepFrame();
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(preLate, 2);
  EXPECT_EQ(TimeManager::instance().timeScale(), 0.5f);
}

TEST_F(GameSaveTest, FrameLoopEdits) {
  engine::FrameLoop save = BuildSaveLoop(engine::FrameLoop::Default());
  // With these stages gone and Update cut down to the save step, no game code runs from them
  // between slices. EarlyUpdate keeps the default number of steps, so the preloading watches
  // belong to the normal loop alone.
  EXPECT_FALSE(save.Has(engine::StageKind::FixedUpdate));
  EXPECT_FALSE(save.Has(engine::StageKind::PreUpdate));
  EXPECT_FALSE(save.Has(engine::StageKind::PreLateUpdate));
  ASSERT_EQ(save.Find(engine::StageKind::Update)->steps.size(), 1u);
  EXPECT_EQ(save.Find(engine::StageKind::Update)->steps[0].name, kSaveStepName);
  EXPECT_EQ(save.Find(engine::StageKind::EarlyUpdate)->steps.size(),
            engine::FrameLoop::Default().Find(engine::StageKind::EarlyUpdate)->steps.size());

  engine::FrameLoop normal = BuildDefaultLoop(engine::FrameLoop::Default());
  // Both loops carry the frame watches. They must sit directly before and after
  // PlayerSendFrameStarted, since a step in between would be counted in the measured time.
  for (const engine::FrameLoop* loop : {&save, &normal}) {
    const auto& post = loop->Find(engine::StageKind::PostLateUpdate)->steps;
    ASSERT_GE(post.size(), 4u);
    EXPECT_EQ(post[0].name, "UpdateAudio");
    int frameStarted = loop->Find(engine::StageKind::PostLateUpdate)->FindStep("PlayerSendFrameStarted");
    EXPECT_EQ(post[static_cast<size_t>(frameStarted) - 1].name, "PerfWatch.OnWaitForLastFrame");
    EXPECT_EQ(post[static_cast<size_t>(frameStarted) + 1].name, "PerfWatch.OnAfterFrameStart");
  }
  const auto& early = normal.Find(engine::StageKind::EarlyUpdate)->steps;
  EXPECT_EQ(early[0].name, "PerfWatch.OnPrePreloading");
  EXPECT_EQ(early[1].name, "UpdatePreloading");
  EXPECT_EQ(early[2].name, "PerfWatch.OnPostPreloading");
  const auto& stages = normal.stages();
  // The added stage has to follow Update directly, so its callbacks run after the updates and
  // before the later stages.
  for (size_t i = 0; i < stages.size(); ++i) {
    if (stages[i].kind == engine::StageKind::Update) {
      ASSERT_LT(i + 1, stages.size());
      EXPECT_EQ(stages[i + 1].name, kPreLateStageName);
    }
  }

  engine::FrameLoop bare = engine::FrameLoop::Default();
  // Without the step that the watches are placed around, the edit must leave the stage at its old
  // length and log an error instead of inserting them elsewhere.
  bare.Find(engine::StageKind::EarlyUpdate)->RemoveStep("UpdatePreloading");
  size_t steps = bare.Find(engine::StageKind::EarlyUpdate)->steps.size();
  engine::FrameLoop edited = BuildDefaultLoop(bare);
  EXPECT_EQ(edited.Find(engine::StageKind::EarlyUpdate)->steps.size(), steps);
  EXPECT_TRUE(LoggedError("no preloading step"));
}

TEST_F(GameSaveTest, InitializeClearsTheKeyValueStoreOnlyWhenTheBuildAsks) {
  engine::PlayerPrefs::SetInt("kept", 1);
  Initialize();
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("kept"));
  // The option is set between two Initialize calls, so it must be looked up on each call. The
  // first call, without it, keeps the stored key; the second erases it.
  auto* options = new CustomBuildOptions();
  options->deleteSaveDataOnStartup = true;
  CustomBuildOptions::SetInstance(options);
  Initialize();
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("kept"));
}

}  // namespace
}  // namespace game::GameSave
