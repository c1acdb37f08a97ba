// The whistle's aiming frames allocate nothing once warm: the fuzzy pick over 100 targets with
// its line-of-sight rays, the selection moving between targets, and the bent line.
#include <gtest/gtest.h>

#include "game/bird/companion/bird_tools/whistle_frame_scene.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

class WhistleAllocationTest : public aerie::testing::WorldTest {
 protected:
  void TearDown() override { PlayerInventory::instance().playerUnlocks = 0; }
};

TEST_F(WhistleAllocationTest, AimingAcrossAHundredTargetsAllocatesNothingOnceWarm) {
  const whistle_frame::Scene scene = whistle_frame::MakeScene(100);
  int selections = 0;
  PlayerWhistle::OnWhistleTarget.Add([&selections](WhistleTargetBase*) { ++selections; });
  StepFrames(600);
  const int warmSelections = selections;
  const int64_t warmRays = scene.whistle->lineOfSightRays;
  constexpr int kFrames = 1200;
  aerie::testing::AllocationCounter steady;
  for (int f = 0; f < kFrames; ++f) StepFrame();
  EXPECT_EQ(steady.Count(), 0);
  EXPECT_GT(selections - warmSelections, 20) << "the selection moved as the whistle swept";
  const int64_t rays = scene.whistle->lineOfSightRays - warmRays;
  EXPECT_GT(rays, 0);
  EXPECT_LE(rays, int64_t{2} * scene.targets * kFrames) << "at most two rays per candidate";
  EXPECT_GE(scene.whistle->PointCount(), 2);
}

}  // namespace
}  // namespace game
