/*
 * Checks the clocks by stepping simulated frames of 1/72 s and comparing the totals with values
 * worked out by hand. A component records what time looks like from inside a physics step, and
 * resetting the engine state gives fresh clocks between cases. The stopwatch is driven by a tick
 * source that moves only when told to or when read, so its results are exact.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/loop/stopwatch.h"
#include "engine/loop/time.h"
#include "engine/object/world.h"
#include "tests/support/world_fixture.h"

namespace {

using engine::Time;

class PhysicsCounter : public engine::Behaviour {
  AERIE_COMPONENT(PhysicsCounter, engine::Behaviour)
 public:
  int steps = 0;
  float seenDelta = 0.0f;
  bool seenInStep = false;

 protected:
  // Keeps the last readings taken inside a step, where deltaTime should give the fixed step and
  // not the frame's length.
  void FixedUpdate() override {
    ++steps;
    seenDelta = Time::deltaTime();
    seenInStep = Time::inFixedTimeStep();
  }
};

class TimeTest : public aerie::testing::WorldTest {};

constexpr float kFrame = 1.0f / 72.0f;

TEST_F(TimeTest, SimulatedFramesLastOneSeventySecondWhateverTheScale) {
  struct Case {
    float scale;
    int frames;
    float wantTime;
    int wantPhysicsSteps;
  };
  const Case cases[] = {
      {1.0f, 72, 1.0f, 50},  // one second: fifty steps of 0.02 s
      {0.5f, 72, 0.5f, 25},
      {0.0f, 72, 0.0f, 0},  // no physics step while the scale is 0
      {2.0f, 36, 1.0f, 50},
  };
  for (const Case& c : cases) {
    // Clocks and scale live in the world, so without a reset each case would start from the totals
    // of the one before.
    aerie::testing::ResetEngineState();
    auto* counter = MakeComponent<PhysicsCounter>();
    Time::SetTimeScale(c.scale);
    StepFrames(c.frames);
    SCOPED_TRACE(c.scale);
    EXPECT_NEAR(Time::time(), c.wantTime, 1e-4f);
    EXPECT_NEAR(Time::unscaledTime(), c.frames * kFrame, 1e-4f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), c.frames * kFrame, 1e-4f);
    EXPECT_NEAR(Time::unscaledDeltaTime(), kFrame, 1e-6f);
    EXPECT_NEAR(Time::deltaTime(), kFrame * c.scale, 1e-6f);
    EXPECT_EQ(Time::frameCount(), c.frames);
    EXPECT_EQ(counter->steps, c.wantPhysicsSteps);
    if (c.wantPhysicsSteps > 0) {
      EXPECT_FLOAT_EQ(counter->seenDelta, 0.02f);
      EXPECT_TRUE(counter->seenInStep);
    }
    // The flag must be cleared once the steps are over, or deltaTime would go on reading the fixed
    // step.
    EXPECT_FALSE(Time::inFixedTimeStep());
  }
}

TEST_F(TimeTest, LevelTimeRestartsOnlyOnALevelLoad) {
  StepFrames(72);
  EXPECT_NEAR(Time::timeSinceLevelLoad(), 1.0f, 1e-4f);
  Time::OnLevelLoaded();
  EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.0f, 1e-6f);
  StepFrames(36);
  EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.5f, 1e-4f);
  // The load moved only the baseline: 72 + 36 frames still add up to 1.5 s of game time.
  EXPECT_NEAR(Time::time(), 1.5f, 1e-4f);
}

TEST_F(TimeTest, DeltaTimeIsCappedAndBadSettingsAreRefused) {
  // A frame of 1/72 s, about 0.0139 s, exceeds this cap, so deltaTime comes out as 0.01.
  Time::SetMaximumDeltaTime(0.01f);
  StepFrame();
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.01f);

  Time::SetTimeScale(-1.0f);
  Time::SetTimeScale(NAN);
  Time::SetFixedDeltaTime(0.0f);
  Time::SetSimulatedFrameRate(-5.0f);
  EXPECT_TRUE(LoggedError("timeScale"));
  EXPECT_TRUE(LoggedError("fixedDeltaTime"));
  EXPECT_TRUE(LoggedError("frame rate"));
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(Time::fixedDeltaTime(), 0.02f);
  EXPECT_EQ(Time::simulatedFrameRate(), 72.0f);
}

TEST_F(TimeTest, TimeIsPerWorld) {
  Time::SetTimeScale(0.25f);
  StepFrames(10);
  aerie::testing::ResetEngineState();
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(Time::time(), 0.0f);
}

TEST_F(TimeTest, StopwatchReadsItsTickSource) {
  // With no cost per reading, the clock moves only through Advance and the elapsed values can be
  // compared exactly.
  engine::DeterministicTickSource ticks(/*ticksPerRead=*/0);
  engine::Stopwatch::SetSource(&ticks);
  engine::Stopwatch w = engine::Stopwatch::StartNew();
  ticks.Advance(60001);
  EXPECT_EQ(w.ElapsedTicks(), 60001);
  EXPECT_EQ(w.ElapsedMilliseconds(), 6);
  w.Stop();
  ticks.Advance(100);
  EXPECT_EQ(w.ElapsedTicks(), 60001);  // stopped
  w.Start();
  ticks.Advance(9);
  EXPECT_EQ(w.ElapsedTicks(), 60010);  // resumed, accumulating
  w.Restart();
  EXPECT_EQ(w.ElapsedTicks(), 0);
  w.Reset();
  EXPECT_FALSE(w.IsRunning());

  // With a cost per reading, a loop that reads after each piece of work stops after the
  // same number of pieces on every machine.
  ticks.SetTicksPerRead(10000);
  int pieces = 0;
  // Restart takes the first reading and moves the clock on by 10000, so the check after piece n
  // sees 10000 * n ticks. Six pieces give 60000, still below 60001; the seventh gives 70000 and
  // ends the loop.
  w.Restart();
  do {
    ++pieces;
  } while (w.ElapsedTicks() < 60001);
  EXPECT_EQ(pieces, 7);
  // The source is a local of this test, so it must be uninstalled before it goes out of scope.
  engine::Stopwatch::SetSource(nullptr);
  engine::Stopwatch wall = engine::Stopwatch::StartNew();
  EXPECT_GE(wall.ElapsedTicks(), 0);
}

}  // namespace
