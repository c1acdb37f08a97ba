// Queuing and running resumable steps on the activation budget allocates nothing once the
// step records are pooled.
#include <gtest/gtest.h>

#include "game/core/scenes/game_object_awake_manager.h"
#include "game/core/scenes/scene_flow_test_support.h"
#include "tests/support/allocation_counter.h"

namespace game {
namespace {

struct CountingStep : IAwakenStep {
  int calls = 0;
  bool Step(void*) override {
    ++calls;
    return true;
  }
};

class AwakeManagerAllocationTest : public scene_flow_test::SceneFlowTest {};

TEST_F(AwakeManagerAllocationTest, QueuedStepsAllocateNothingOnceThePoolIsWarm) {
  GameObjectAwakeManager& manager = GameObjectAwakeManager::instance();
  CountingStep step;
  engine::GameObject* owner = MakeObject("owner");
  auto round = [&] {
    for (int i = 0; i < 20; ++i) manager.AddAwakenStep(&step, owner, nullptr);
    StepFrames(8);
  };
  round();
  ASSERT_EQ(step.calls, 20);
  const long allocations = aerie::testing::AllocationsDuring([&] {
    for (int r = 0; r < 5; ++r) round();
  });
  EXPECT_EQ(step.calls, 120);
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace game
