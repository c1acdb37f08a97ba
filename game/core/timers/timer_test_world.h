#pragma once
// A fresh engine world for the timer tests, stepped frame by frame at a known rate.

#include <gtest/gtest.h>

#include "engine/loop/time.h"
#include "engine/object/world.h"

namespace game::testing {

class TimerWorldTest : public ::testing::Test {
 protected:
  // Ten frames per second keeps the long timers of the tests short to run.
  static constexpr float kFrameRate = 10.0f;

  void SetUp() override {
    engine::World::Reset();
    engine::Time::SetSimulatedFrameRate(kFrameRate);
  }
  void TearDown() override { engine::World::Reset(); }

  void Frames(int count) { engine::World::Current().RunFrames(count); }
  // Runs frames until the level time has reached `seconds`.
  void RunUntil(float seconds) {
    for (int guard = 0; engine::Time::timeSinceLevelLoad() < seconds && guard < 100000; ++guard) Frames(1);
  }
};

}  // namespace game::testing
