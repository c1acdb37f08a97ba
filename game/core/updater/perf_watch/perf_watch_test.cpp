/*
 * Drives the watchdog's hooks by hand on a simulated clock, so that each frame has an exact length
 * and the ring's sum can be predicted to the microsecond. The clock feeds the stopwatches, while
 * the engine frame that follows the hooks moves the time the state timers run on; the two are
 * independent. Most tests fill the ring with 82 equal frames to reach a known state, then change
 * one condition and look at the shadows and the expense registry.
 */
#include "game/core/updater/perf_watch/perf_watch.h"

#include <gtest/gtest.h>

#include "engine/loop/stopwatch.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "engine/render/quality_settings.h"
#include "game/core/updater/expensive_operation_manager.h"
#include "game/core/vr_services/fake_vr_mode_manager.h"
#include "game/player/player_state/player_spawning.h"

namespace game {
namespace {

class PerfWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Reset();
    // Reading the clock must not move it, or the sums below would not be exact.
    ticks.SetTicksPerRead(0);
    engine::Stopwatch::SetSource(&ticks);
    engine::QualitySettings::SetShadows(engine::ShadowQuality::All);
    PlayerSpawning::SetSpawnSucceededForTests(true);
    watch = engine::GameObject::Create("PerfWatch")->AddComponent<PerfWatch>();
    // This call also puts a frame of length 0 in the ring, which 82 watched frames push out again.
    PerfWatch::OnAfterFrameStart();  // the first frame start only starts the stopwatch
  }
  void TearDown() override {
    // The source is a member of this fixture, so the stopwatches must let go of it before it is
    // destroyed.
    engine::Stopwatch::SetSource(nullptr);
    PlayerSpawning::SetSpawnSucceededForTests(false);
    engine::World::Reset();
  }

  // One frame that took `usec` microseconds, ending in the frame-start hooks; the engine frame
  // moves real time on by 1/72 s.
  void WatchFrame(int64_t usec) {
    // Ten ticks make a microsecond. The clock moves before the wait hook starts its stopwatch, so
    // these frames record a wait of 0.
    ticks.Advance(usec * 10);
    PerfWatch::OnWaitForLastFrame();
    PerfWatch::OnAfterFrameStart();
    engine::World::Current().RunFrame();
  }
  void WatchFrames(int count, int64_t usec) {
    for (int i = 0; i < count; ++i) WatchFrame(usec);
  }
  bool Overloaded() const { return ExpensiveOperationManager::ExpensiveCount() > 0; }
  bool ShadowsOff() const { return engine::QualitySettings::shadows() == engine::ShadowQuality::Disable; }

  engine::DeterministicTickSource ticks;
  PerfWatch* watch = nullptr;
};

TEST_F(PerfWatchTest, TheRingSumDecidesOverloadAndPanic) {
  struct Case {
    const char* name;
    int64_t usecPerFrame;
    int64_t sum;
    bool overload, panic;
  };
  // The limits are 2333268 for overload and 2388822 for panic. The second case passes the first
  // limit by just 42 microseconds, the third passes both.
  const std::vector<Case> cases = {
      {"frames exactly on budget", 27777, 2277714, false, false},
      {"frames a little long", 28455, 2333310, true, false},
      {"frames much too long", 29200, 2394400, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Run again by hand so that each case starts with a new world, an empty ring and its own
    // watch.
    SetUp();
    WatchFrames(PerfWatch::framesInBuffer, c.usecPerFrame);
    EXPECT_EQ(PerfWatch::totalUsecInBuffer(), c.sum);
    EXPECT_EQ(Overloaded(), c.overload);
    EXPECT_EQ(ShadowsOff(), c.panic);
    if (c.overload) {
      EXPECT_EQ(ExpensiveOperationManager::ExpensiveCount(), 1) << "declared once, renewed every frame";
      EXPECT_EQ(ExpensiveOperationManager::TotalExpense(), 20.0f);
    }
  }
}

TEST_F(PerfWatchTest, BothStatesEndAQuarterSecondOfRealTimeAfterTheLastLongFrame) {
  WatchFrames(PerfWatch::framesInBuffer, 29200);
  ASSERT_TRUE(ShadowsOff());
  ASSERT_TRUE(Overloaded());
  // Fast frames: the panic is renewed no more, the overload for three more frames.
  int framesToRestoreShadows = 0;
  int framesToEndOverload = 0;
  // Each fast frame takes 29200 - 10000 = 19200 off the sum of 2394400. After one it is 2375200,
  // below the panic limit; after three it is 2336800, still an overload; after four it is 2317600,
  // below both.
  for (int f = 1; f <= 40; ++f) {
    WatchFrame(10000);
    if (!ShadowsOff() && framesToRestoreShadows == 0) framesToRestoreShadows = f;
    if (!Overloaded() && framesToEndOverload == 0) framesToEndOverload = f;
  }
  // 0.25 s at 72 frames a second is 18 frames.
  EXPECT_GE(framesToRestoreShadows, 18);
  EXPECT_LE(framesToRestoreShadows, 19);
  EXPECT_GE(framesToEndOverload, 3 + 18);
  EXPECT_LE(framesToEndOverload, 3 + 19);
  EXPECT_EQ(engine::QualitySettings::shadows(), engine::ShadowQuality::All);
  EXPECT_EQ(ExpensiveOperationManager::TotalExpense(), 0.0f);
}

TEST_F(PerfWatchTest, ALoadingScreenOrAMissingSpawnEndsBothAtTheNextFrameStart) {
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    SetUp();
    bool loading = false;
    // The lambda refers to a local of this round. The world reset in the next SetUp, or in
    // TearDown, clears the callback before a hook could call it again.
    PerfWatch::loadingScreenOnLastFrame = [&loading] { return loading; };
    WatchFrames(PerfWatch::framesInBuffer, 29200);
    ASSERT_TRUE(ShadowsOff());
    if (which == 0) loading = true;
    if (which == 1) PlayerSpawning::SetSpawnSucceededForTests(false);
    if (which == 2) watch->selfDisable = true;
    // One frame start is enough, although the sum is still over both limits and neither timer has
    // run out.
    WatchFrame(29200);
    EXPECT_FALSE(ShadowsOff());
    EXPECT_FALSE(Overloaded());
    WatchFrames(10, 29200);
    EXPECT_FALSE(ShadowsOff()) << "not watching: long frames do nothing";
  }
}

TEST_F(PerfWatchTest, AnIgnoredFrameStaysOutOfTheRing) {
  WatchFrames(10, 20000);
  PerfWatch::IgnoreNextFrame();
  WatchFrame(500000);
  // The 500 ms frame shows in the last delta only. The stopwatch restarted all the same, so the
  // next frame measures 30000 and not 530000.
  EXPECT_EQ(PerfWatch::totalUsecInBuffer(), 10 * 20000);
  EXPECT_EQ(PerfWatch::GetFrameDeltas().Get(-1).frameDelta, 20000);
  EXPECT_NEAR(PerfWatch::lastFrameDelta(), 500.0f, 1e-3f);
  WatchFrame(30000);
  EXPECT_EQ(PerfWatch::totalUsecInBuffer(), 10 * 20000 + 30000);
}

TEST_F(PerfWatchTest, TheWaitForTheLastFrameIsRecorded) {
  PerfWatch::OnWaitForLastFrame();
  ticks.Advance(25000);  // 2.5 ms waiting
  EXPECT_NEAR(PerfWatch::TimeSinceStartLastRender(), 2.5f, 1e-4f);
  PerfWatch::OnAfterFrameStart();
  EXPECT_NEAR(PerfWatch::LastFrameWaitTimeMS(), 2.5f, 1e-4f);
  EXPECT_EQ(PerfWatch::GetFrameDeltas().Get(-1).frameWait, 2500);
  // This frame's own wait is 0, which moves the 2.5 ms on to the previous value.
  WatchFrame(1000);
  EXPECT_NEAR(PerfWatch::PrevFrameWaitTimeMS(), 2.5f, 1e-4f);
  EXPECT_EQ(PerfWatch::LastFrameWaitTimeMS(), 0.0f);
}

TEST_F(PerfWatchTest, PreloadingTimeBecomesPreloadExpenseAboveOneMillisecond) {
  struct Case {
    int64_t ticks;
    float expense;
  };
  // Exactly 10000 ticks, 1 ms, reports nothing; a single tick more reports the whole time and not
  // just the excess.
  const std::vector<Case> cases = {{8000, 0.0f}, {10000, 0.0f}, {30000, 3.0f}, {10001, 1.0001f}};
  int64_t previous = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    PerfWatch::OnPreUpdatePreloading();
    ticks.Advance(c.ticks);
    PerfWatch::OnPostUpdatePreloading();
    EXPECT_EQ(PerfWatch::LastPreloadingTicks(), c.ticks);
    EXPECT_EQ(PerfWatch::PrevPreloadingTicks(), previous);
    EXPECT_NEAR(ExpensiveOperationManager::instance().preloadExpense, c.expense, 1e-4f);
    previous = c.ticks;
  }
}

TEST_F(PerfWatchTest, QualityChangesMoveTheShadowDefault) {
  auto* vr = engine::GameObject::Create("VRModeManager")->AddComponent<FakeVRModeManager>();
  // The fixture's watch woke before there was a mode manager and so never subscribed; this one
  // wakes after it.
  auto* second = engine::GameObject::Create("PerfWatch2")->AddComponent<PerfWatch>();  // subscribes
  engine::QualitySettings::SetShadows(engine::ShadowQuality::HardOnly);
  vr->OnQualityChange.Invoke(false, true);  // a new quality level has been applied
  engine::QualitySettings::SetShadows(engine::ShadowQuality::Disable);
  vr->OnQualityChange.Invoke(true, true);  // before the next: the default goes back
  EXPECT_EQ(engine::QualitySettings::shadows(), engine::ShadowQuality::HardOnly);
  EXPECT_EQ(PerfWatch::instance(), second);
}

TEST_F(PerfWatchTest, ItsTextIsHiddenAtCreation) {
  // The object starts inactive so that the text can be assigned before the watch wakes and hides
  // it.
  engine::GameObject* go = engine::GameObject::CreateInactive("watch with text");
  auto* text = go->AddComponent<engine::TextMesh>();
  auto* withText = go->AddComponent<PerfWatch>();
  withText->textMesh = text;
  go->SetActive(true);
  EXPECT_FALSE(text->visible());
}

TEST_F(PerfWatchTest, WithoutAWatchComponentOnlyTheRingMoves) {
  engine::Object::DestroyImmediate(watch->gameObject());
  // The hook updates the ring before it looks for an instance, so the sum passes the panic limit
  // with nobody to act on it.
  WatchFrames(PerfWatch::framesInBuffer, 29200);
  EXPECT_EQ(PerfWatch::totalUsecInBuffer(), 2394400);
  EXPECT_FALSE(Overloaded());
  EXPECT_FALSE(ShadowsOff());
}

TEST(PerfWatchFrameData, MillisecondsRoundToTheNearestMicrosecond) {
  EXPECT_EQ(PerfWatch::FrameData(27.777f, 0.0f).frameDelta, 27777);
  // 1234.4 goes down to 1234 and 1234.6 up to 1235.
  EXPECT_EQ(PerfWatch::FrameData(1.2344f, 1.2346f).frameDelta, 1234);
  EXPECT_EQ(PerfWatch::FrameData(1.2344f, 1.2346f).frameWait, 1235);
}

}  // namespace
}  // namespace game
