// A bored bird's brain frames allocate nothing once warm: the walk over 200 interest targets
// with the choice of what to look at, and the walk over the bored activities, with one chosen
// and run every few frames.
#include <gtest/gtest.h>

#include "game/bird/flight/brain/bored_bird_activity_manager.h"
#include "game/bird/flight/brain/brain_frame_scene.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

class BrainAllocationTest : public aerie::testing::WorldTest {};

TEST_F(BrainAllocationTest, ABoredBirdsFramesAllocateNothingOnceWarm) {
  const brain_frame::Scene scene = brain_frame::MakeScene(200, 50, true);
  int choices = 0;
  FlyingPetBrain::onFlyTargetChanged.Add([&choices](FlyToTarget*) { ++choices; });
  StepFrames(600);
  const int warmChoices = choices;
  int changes = 0;
  const IPetTarget* interest = scene.bird->CurrentInterest();
  aerie::testing::AllocationCounter steady;
  for (int f = 0; f < 1200; ++f) {
    StepFrame();
    const IPetTarget* now = scene.bird->CurrentInterest();
    changes += now != interest ? 1 : 0;
    interest = now;
  }
  EXPECT_EQ(steady.Count(), 0);
  EXPECT_GT(choices - warmChoices, 50) << "activities were chosen and run";
  EXPECT_GT(changes, 5) << "the bird's interest moved as it flew";
  EXPECT_EQ(BoredBirdActivityManager::instance.activities.size(), 51u);
}

TEST_F(BrainAllocationTest, ChoosingAnActivityAndPurgingADestroyedOneAllocateNothing) {
  const brain_frame::Scene scene = brain_frame::MakeScene(0, 50, false);
  auto& manager = BoredBirdActivityManager::instance;
  auto* stale = engine::GameObject::CreateInactive("stale")->AddComponent<BoredBirdActivityFlyTo>();
  manager.AddActivity(stale);
  engine::Object::DestroyImmediate(stale->gameObject());
  const engine::Vector3 at = scene.bird->transform()->position();
  aerie::testing::AllocationCounter counter;
  for (int i = 0; i < 100; ++i) EXPECT_EQ(manager.ChooseActivity(at, 10.0f), nullptr);
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(manager.activities.size(), 50u) << "the destroyed one was purged";
}

}  // namespace
}  // namespace game
