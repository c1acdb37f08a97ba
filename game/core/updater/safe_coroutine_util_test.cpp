/*
 * Drives the pause, resume, stop and wait helpers against routines started on a host component in
 * a freshly reset world. Routine state is read back from the handle that Start returns. Waits are
 * stepped by hand with MoveNext, where false means the wait is over, so no engine frame has to
 * run.
 */
#include "game/core/updater/safe_coroutine_util.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"

namespace game {
namespace {

using platform::services::SafeCoroutine;

class UtilHost : public engine::Behaviour {
  AERIE_COMPONENT(UtilHost, engine::Behaviour)
};

// Yields without end, so only a stop finishes it. The counter is held by reference and has to stay
// alive as long as the routine can be stepped.
engine::Routine Forever(int& steps) {
  for (;;) {
    ++steps;
    co_yield nullptr;
  }
}

engine::Routine Once() { co_return; }

class SafeCoroutineUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Reset();
    host = engine::GameObject::Create("host")->AddComponent<UtilHost>();
  }
  void TearDown() override { engine::World::Reset(); }
  UtilHost* host = nullptr;
};

TEST_F(SafeCoroutineUtilTest, CommandsApplyOnlyWhereTheyMakeSense) {
  SafeCoroutineUtil::Pause(nullptr);
  SafeCoroutineUtil::Resume(nullptr);
  SafeCoroutineUtil::Stop(nullptr);

  int steps = 0;
  auto r = SafeCoroutine::Start(*host, Forever(steps));
  SafeCoroutineUtil::Resume(r);
  EXPECT_TRUE(r->IsRunning()) << "resuming a running routine changes nothing";
  SafeCoroutineUtil::Pause(r);
  // A second pause must not toggle the state or add up: the single Resume below is enough to run
  // again.
  SafeCoroutineUtil::Pause(r);
  EXPECT_TRUE(r->IsPaused());
  SafeCoroutineUtil::Resume(r);
  EXPECT_TRUE(r->IsRunning());
  SafeCoroutineUtil::Pause(r);
  SafeCoroutineUtil::Stop(r);
  EXPECT_TRUE(r->IsFinished()) << "a paused routine can be stopped";
  SafeCoroutineUtil::Stop(r);
  SafeCoroutineUtil::Resume(r);
  EXPECT_TRUE(r->IsFinished());
}

TEST_F(SafeCoroutineUtilTest, WaitingForAFinishedRoutineEndsAtTheFirstStep) {
  auto done = SafeCoroutine::Start(*host, Once());
  // Start has to run the routine to its end by itself, or the wait below would cover an unfinished
  // routine.
  ASSERT_TRUE(done->IsFinished());
  engine::Routine wait = SafeCoroutineUtil::WaitForSafeCoroutineFinish(done);
  EXPECT_FALSE(wait.MoveNext());
}

TEST_F(SafeCoroutineUtilTest, WaitingLastsUntilTheRoutineFinishes) {
  int steps = 0;
  auto r = SafeCoroutine::Start(*host, Forever(steps));
  engine::Routine wait = SafeCoroutineUtil::WaitForSafeCoroutineFinish(r);
  EXPECT_TRUE(wait.MoveNext());
  EXPECT_TRUE(wait.MoveNext());
  // For the wait, being stopped counts as being finished.
  r->Stop();
  EXPECT_FALSE(wait.MoveNext());
}

TEST_F(SafeCoroutineUtilTest, WaitingWithoutARoutineLogsAndEnds) {
  engine::LogCapture capture;
  engine::Routine wait = SafeCoroutineUtil::WaitForSafeCoroutineFinish(nullptr);
  EXPECT_FALSE(wait.MoveNext());
  EXPECT_TRUE(capture.Contains(engine::LogType::Error, "needs a routine"));
}

}  // namespace
}  // namespace game
