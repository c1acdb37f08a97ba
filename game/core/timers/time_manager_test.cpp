/*
 * Drives the clock through a save store held in a map and a world stepped at ten frames per
 * second. Modifier tests compare the clock's scale with the one the engine really runs at, since a
 * change has to reach both. Saving tests seed the two halves of the base time, call Initialize,
 * let level time pass, then read the halves back from the map. The last test leaves the clock
 * aside and shows a routine being held while the engine's scale is 0.
 */
#include "game/core/timers/time_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/loop/time.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/routine/routine.h"
#include "game/core/timers/timer_test_world.h"
#include "game/core/timers/wait_for_unpaused_frame.h"

namespace game {
namespace {

using testing::TimerWorldTest;

// The save slot in memory as the clock sees it.
class FakeStore : public ClockSaveStore {
 public:
  void PrepareClockClassTypes() override { ++prepared; }
  // Both forms of the record's key are checked on each read. A field not in the map gives no
  // value, which is how a slot without the clock's record looks.
  std::optional<int32_t> ReadInt32(const Guid& g, const std::string& text, std::string_view field) override {
    EXPECT_EQ(g, TimeManager::guid);
    EXPECT_EQ(text, "fBbPAt1jfUaL9WqjCw22qw==");
    auto it = fields.find(std::string(field));
    if (it == fields.end()) return std::nullopt;
    return it->second;
  }
  void SaveInt32(const Guid&, const std::string&, std::string_view field, int32_t value) override {
    fields[std::string(field)] = value;
  }
  void RegisterClock(TimeManager& clock) override { registered = &clock; }

  std::map<std::string, int32_t> fields;
  int prepared = 0;
  TimeManager* registered = nullptr;
};

class TimeManagerTest : public TimerWorldTest {
 protected:
  // The world is reset first and the store installed after it, before a test body can call
  // Initialize. The store belongs to the fixture, so each test begins with an empty slot.
  void SetUp() override {
    TimerWorldTest::SetUp();
    TimeManager::SetSaveStore(&store);
  }
  TimeManager& clock() { return TimeManager::instance(); }
  FakeStore store;
};

TEST_F(TimeManagerTest, TheScaleIsTheProductOfTheModifiers) {
  int a = 0, b = 0, c = 0;
  TimeManager& tm = clock();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  // With no modifiers the product is the empty one, 1, so recomputing leaves the game at normal
  // speed.
  tm.UpdateTimescaleMods();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "no modifiers";
  // 0.5 and 0.25 are exact in binary, so these scales can be compared with plain equality.
  tm.AddMod(&a, 0.5f);
  tm.AddMod(&b, 0.5f);
  EXPECT_EQ(engine::Time::timeScale(), 0.25f);
  tm.AddMod(&c, 0.0f);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_EQ(tm.timeScale(), 0.0f);
  // The scale has to be multiplied out again from the remaining modifiers: once the product is 0,
  // dividing the removed factor out could not bring 0.25 back.
  tm.RemoveMod(&c);
  EXPECT_EQ(engine::Time::timeScale(), 0.25f) << "the product of the rest";
  tm.RemoveMod(&c);
  EXPECT_EQ(tm.timescaleMods.size(), 2u) << "a source without a modifier changes nothing";
  EXPECT_EQ(tm.FindMod(&c), -1);
}

TEST_F(TimeManagerTest, ModifiersPerSource) {
  int a = 0, b = 0;
  TimeManager& tm = clock();
  tm.AddMod(&a, 0.5f);
  // AddMod does not merge entries of one source, so two calls need two removals.
  tm.AddMod(&a, 0.5f);
  tm.RemoveMod(&a);
  EXPECT_EQ(tm.timescaleMods.size(), 1u) << "one of the source's two modifiers remains";
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);

  // UpdateMod falls back to adding. The entry lands at index 1, behind the remaining one of the
  // first source.
  tm.UpdateMod(&b, 0.2f);
  EXPECT_EQ(tm.FindMod(&b), 1) << "a source without one gets one";
  // 0.5 * 0.8 gives 0.4. Had this call added a second entry, the product would also contain 0.2
  // and come to 0.08.
  tm.UpdateMod(&b, 0.8f);
  EXPECT_EQ(tm.timescaleMods.size(), 2u);
  EXPECT_EQ(tm.FindMod(&b), 1) << "replaced in place";
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.4f);

  tm.SetTimeScale(2.0f);
  EXPECT_EQ(engine::Time::timeScale(), 2.0f) << "a direct write holds until the next modifier change";
  // The engine's scale is changed behind the clock's back. UpdateTimeScale then pushes the clock's
  // stored 2.0 out again without recomputing the product.
  engine::Time::SetTimeScale(1.0f);
  tm.UpdateTimeScale();
  EXPECT_EQ(engine::Time::timeScale(), 2.0f);
  // Removing a modifier recomputes the product, so the directly written 2.0 gives way to the 0.5
  // that is left.
  tm.RemoveMod(&b);
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);
}

TEST_F(TimeManagerTest, ClockReadingsSplitIntoTwoSignedHalvesAndBack) {
  struct Case {
    uint64_t reading;
    int32_t low, high;
  };
  // A low half above INT32_MAX is stored as a negative number: 3,000,000,000 - 2^32 =
  // -1,294,967,296. Joining must widen it as unsigned, or its sign bits would overwrite the high
  // half. The last case has the top bit set in both halves.
  const std::vector<Case> cases = {
      {0, 0, 0},
      {3000000000ull, -1294967296, 0},
      {(1ull << 32) + 5, 5, 1},
      {0xFFFFFFFFFFFFFFFFull, -1, -1},
      {0x80000001FFFFFFFFull, -1, INT32_MIN + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reading);
    TimeManager::SaveableGlobalTime t(c.reading);
    EXPECT_EQ(t.lowInt, c.low);
    EXPECT_EQ(t.highInt, c.high);
    EXPECT_EQ(TimeManager::SaveableGlobalTime(c.low, c.high).GlobalTime(), c.reading);
  }
}

TEST_F(TimeManagerTest, InitializeReadsTheSavedBaseAndRegisters) {
  // The negative low half stands for 3,000,000,000 and the high half of 1 adds 2^32.
  store.fields["baseTime0"] = -1294967296;
  store.fields["baseTime1"] = 1;
  clock().Initialize();
  EXPECT_EQ(store.prepared, 1);
  EXPECT_EQ(store.registered, &clock());
  EXPECT_EQ(clock().guidBase64, "fBbPAt1jfUaL9WqjCw22qw==");
  EXPECT_EQ(clock().globalBaseTime, (1ull << 32) + 3000000000ull);
}

TEST_F(TimeManagerTest, ASlotWithoutTheRecordStartsAtZero) {
  clock().Initialize();
  EXPECT_EQ(clock().globalBaseTime, 0u);
  EXPECT_EQ(clock().GetGlobalTimeMilliseconds(), 0u);
}

TEST_F(TimeManagerTest, SavingWritesTheReadingAndReloadKeepsTheElapsedPart) {
  store.fields["baseTime0"] = -1294967296;  // 3,000,000,000 ms
  store.fields["baseTime1"] = 0;
  clock().Initialize();
  Frames(25);  // 2.5 s of level time
  uint64_t reading = clock().GetGlobalTimeMilliseconds();
  // Level time is a sum of float steps, so the reading may be off by a millisecond: 3,000,000,000
  // + 25 * 100 ms.
  EXPECT_NEAR(static_cast<double>(reading), 3000002500.0, 1.0);
  // Even when asked to save asynchronously, the fields must be in the store on return, because the
  // next check reads them at once.
  EXPECT_TRUE(clock().OnSaveAll(true));
  EXPECT_EQ(TimeManager::SaveableGlobalTime(store.fields["baseTime0"], store.fields["baseTime1"]).GlobalTime(),
            reading);

  // A reload replaces the base; the level time elapsed in this run still counts on top.
  store.fields["baseTime0"] = 1000;
  store.fields["baseTime1"] = 0;
  // The base becomes 1000 and the 2500 ms already played stay on top, giving 3500.
  clock().Reload();
  EXPECT_EQ(clock().globalBaseTime, 1000u);
  EXPECT_NEAR(static_cast<double>(clock().GetGlobalTimeMilliseconds()), 3500.0, 1.0);
}

TEST_F(TimeManagerTest, TheClockStandsStillInAPause) {
  clock().Initialize();
  Frames(10);
  uint64_t before = clock().GetGlobalTimeMilliseconds();
  int pause = 0;
  clock().AddMod(&pause, 0.0f);
  // At scale 0 these frames add no level time, so the reading must be exactly the same and no
  // tolerance is allowed.
  Frames(30);
  EXPECT_EQ(clock().GetGlobalTimeMilliseconds(), before);
}

// A component with no behaviour of its own, needed because coroutines are started on a behaviour.
class RoutineHost : public engine::Behaviour {
  AERIE_COMPONENT(RoutineHost, engine::Behaviour)
};

// The counter is taken by reference and written after the wait, so it must outlive the routine;
// the test keeps it as a local.
engine::Routine WaitThenNote(int& resumed) {
  co_yield WaitForUnpausedFrame::instance();
  ++resumed;
}

TEST_F(TimeManagerTest, WaitForUnpausedFrameHoldsARoutineForAsLongAsThePauseLasts) {
  Frames(1);
  auto* host = engine::GameObject::Create("host")->AddComponent<RoutineHost>();
  int resumed = 0;
  // The scale is set on the engine directly. The wait looks at the frame's scaled time step and
  // not at the modifier list.
  engine::Time::SetTimeScale(0.0f);
  host->StartCoroutine(WaitThenNote(resumed));
  Frames(30);
  EXPECT_EQ(resumed, 0);
  engine::Time::SetTimeScale(1.0f);
  // One frame with a non-zero step is enough to let the routine go on.
  Frames(1);
  EXPECT_EQ(resumed, 1);

  // At scale 1 the first check releases it.
  int again = 0;
  host->StartCoroutine(WaitThenNote(again));
  Frames(1);
  EXPECT_EQ(again, 1);
}

}  // namespace
}  // namespace game
