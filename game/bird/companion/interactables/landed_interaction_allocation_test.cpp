// A bird perched on a dig spot allocates nothing frame after frame while it digs: the pending
// dig and its loop effect, a heal on the same perch, an animated perch waiting for the bird to
// face its default direction, and the sonar sweeping 200 hidden things around it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "game/bird/companion/health/bird_damageable.h"
#include "game/bird/companion/interactables/landed_interaction_animate.h"
#include "game/bird/companion/interactables/landed_interaction_dig.h"
#include "game/bird/companion/interactables/landed_interaction_health_regen.h"
#include "game/bird/companion/interactables/landed_interaction_test_support.h"
#include "game/bird/companion/interactables/sonar_object.h"
#include "game/bird/companion/interactables/sonar_object_manager.h"
#include "tests/support/allocation_counter.h"

namespace game {
namespace {

class LandedAllocationTest : public landed_test::LandedTest {};

TEST_F(LandedAllocationTest, FramesWithADigRunningAllocateNothing) {
  SonarObjectManager::Init();
  SonarObjectManager::SetSonarRange(8.0f);
  for (int i = 0; i < 200; ++i) {
    auto* go = MakeInactiveObject("hidden");
    const float a = static_cast<float>(i) * 0.7f;
    const float r = 2.0f + static_cast<float>(i % 20);
    go->transform()->SetPosition({std::sin(a) * r, -3.0f, std::cos(a) * r});
    go->AddComponent<SonarObject>()->activateOnInRange = MakeObject("revealed", go);
    go->SetActive(true);
  }
  bird->transform()->SetPosition(perchObject->transform()->position());

  auto* dig = AddInteraction<LandedInteractionDig>();
  dig->digTime = 1000.0f;
  dig->pickupPrefab = Template("Find");
  dig->spawnLoc = perchObject->transform();
  dig->digLoopEffectPrefab = Template("DigLoop");
  auto* heal = AddInteraction<LandedInteractionHealthRegen>();
  heal->healthPerSec = 0.001f;
  auto* animate = AddInteraction<LandedInteractionAnimate>();
  animate->animTrigger = "sway";
  perching->defaultAngle = 30.0f;
  bird->damageable->damage = 0.9f;

  Land();
  StepFrames(60);
  const float damage = bird->damageable->damageTaken();
  aerie::testing::AllocationCounter steady;
  StepFrames(600);
  EXPECT_EQ(steady.Count(), 0);
  EXPECT_FALSE(dig->finishedDig());
  EXPECT_TRUE(animate->enabled()) << "still waiting for the bird to turn";
  EXPECT_LT(bird->damageable->damageTaken(), damage) << "the perch heals";
  int revealed = 0;
  for (const auto& ref : SonarObjectManager::instance().sonarObjects) revealed += ref->inRange ? 1 : 0;
  EXPECT_GT(revealed, 0);
  EXPECT_LT(revealed, 200);
}

}  // namespace
}  // namespace game
