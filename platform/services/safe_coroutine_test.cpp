/*
 * Checks the step-by-step timing of safe routines on a live host, using counters that the routines
 * raise before each wait.
 */
#include "platform/services/safe_coroutine.h"

#include <gtest/gtest.h>

#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"

namespace platform::services {
namespace {

class Host : public engine::Behaviour {
  AERIE_COMPONENT(Host, engine::Behaviour)
};

// Needs one step more than `total` to finish, since the last yield comes before the loop's end.
// The counter is held by reference and must outlive the steps.
engine::Routine Count(int& steps, int total) {
  for (int i = 0; i < total; ++i) {
    ++steps;
    co_yield nullptr;
  }
}

engine::Routine Outer(int& outer, int& inner) {
  ++outer;
  co_yield Count(inner, 3);
  ++outer;
}

class SafeCoroutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Reset();
    host = engine::GameObject::Create("host")->AddComponent<Host>();
  }
  void TearDown() override { engine::World::Reset(); }
  void Frames(int n) { engine::World::Current().RunFrames(n); }
  Host* host = nullptr;
};

TEST_F(SafeCoroutineTest, RunsAtOnceAndThenOneStepPerFrameToItsEnd) {
  int steps = 0;
  auto r = SafeCoroutine::Start(*host, Count(steps, 3));
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(r->IsRunning());
  // The start took step one and two frames take steps two and three; the next frame just runs off
  // the end.
  Frames(2);
  EXPECT_EQ(steps, 3);
  Frames(1);
  EXPECT_TRUE(r->IsFinished());
  EXPECT_FALSE(r->IsRunning());
}

TEST_F(SafeCoroutineTest, PauseHoldsItResumeLetsItGoOnStopEndsIt) {
  int steps = 0;
  auto r = SafeCoroutine::Start(*host, Count(steps, 100));
  r->Pause();
  EXPECT_TRUE(r->IsPaused());
  EXPECT_FALSE(r->IsRunning());
  Frames(5);
  EXPECT_EQ(steps, 1);
  r->Resume();
  // The five paused frames are not made up for: two frames after the resume give two steps, 1 + 2
  // = 3.
  Frames(2);
  EXPECT_EQ(steps, 3);
  r->Stop();
  EXPECT_TRUE(r->IsFinished());
  Frames(3);
  EXPECT_EQ(steps, 3);
  r->Resume();
  r->Pause();
  EXPECT_TRUE(r->IsFinished()) << "a finished routine stays finished";
}

TEST_F(SafeCoroutineTest, APauseHoldsANestedRoutineToo) {
  int outer = 0, inner = 0;
  auto r = SafeCoroutine::Start(*host, Outer(outer, inner));
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 1) << "the nested routine starts at once";
  r->Pause();
  Frames(4);
  EXPECT_EQ(inner, 1);
  r->Resume();
  // The first two frames bring `inner` from 1 to 3. In the third the nested routine ends and its
  // caller goes on within the same step, so `outer` is already 2.
  Frames(3);
  EXPECT_EQ(inner, 3);
  EXPECT_EQ(outer, 2);
  Frames(1);
  EXPECT_TRUE(r->IsFinished());
}

TEST_F(SafeCoroutineTest, ARoutineWhoseHostWentReadsAsFinished) {
  int steps = 0;
  auto r = SafeCoroutine::Start(*host, Count(steps, 100));
  // Nobody calls `Stop` here, so the finish has to be read from the engine's handle.
  host->gameObject()->SetActive(false);  // the engine stops the host's routines
  Frames(1);
  EXPECT_TRUE(r->IsFinished());
}

}  // namespace
}  // namespace platform::services
