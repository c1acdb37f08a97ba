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

// The perch step on a glove that wobbles and twists every frame (following, the feet and their
// shuffles, the turn to the player, the toss check and the head look), alone and under the
// aiming whistle.
TEST_F(WhistleAllocationTest, ABirdPerchedOnAMovingGloveAllocatesNothingOnceWarm) {
  for (const bool whistling : {false, true}) {
    SCOPED_TRACE(whistling ? "under the aiming whistle" : "perch alone");
    engine::World::Reset();
    const whistle_frame::Scene scene = whistle_frame::MakeScene(whistling ? 100 : 0, true);
    scene.whistle->SetEnabled(whistling);
    auto* look = scene.bird->GetComponent<PetLookAt>();
    auto* anim = scene.perch->anim.Get();
    StepFrames(600);
    const int warmLooks = look->updates;
    constexpr int kFrames = 1200;
    int shuffledFrames = 0;
    int turningFrames = 0;
    aerie::testing::AllocationCounter steady;
    for (int f = 0; f < kFrames; ++f) {
      StepFrame();
      if (anim->GetBool("shuffle")) ++shuffledFrames;
      if (scene.perch->angularVelocity != 0.0f) ++turningFrames;
    }
    EXPECT_EQ(steady.Count(), 0);
    ASSERT_TRUE(scene.perch->landedOnHand()) << "the wobble is no toss";
    EXPECT_EQ(scene.bird->transform()->position(), scene.glove->transform()->position());
    EXPECT_EQ(look->updates - warmLooks, kFrames) << "one perch step a frame";
    EXPECT_GT(shuffledFrames, 0) << "the twist made the feet shuffle";
    EXPECT_LT(shuffledFrames, kFrames);
    EXPECT_GT(turningFrames, 0) << "the bird turned on the glove";
  }
}

}  // namespace
}  // namespace game
