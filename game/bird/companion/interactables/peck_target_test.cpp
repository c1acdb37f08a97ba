/*
 * Checks in a small test world when a target may be pecked, by beak or from the gamepad, and that
 * a destroyed target no longer stands among the brain's shared interests.
 */
#include "game/bird/companion/interactables/peck_target.h"

#include <gtest/gtest.h>

#include "game/bird/flight/brain/flying_pet_brain.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// Food that only may be pecked while ripe.
class RipeFood : public PeckTarget {
  AERIE_COMPONENT(RipeFood, PeckTarget)

 public:
  // Narrows the base condition instead of replacing it, so ripe food on an inactive object still
  // can't be pecked.
  bool CanPeck() const override { return PeckTarget::CanPeck() && ripe; }
  bool ripe = false;
};

using PeckTargetTest = aerie::testing::WorldTest;

TEST_F(PeckTargetTest, APeckTargetIsPeckedWhileActiveAndTheGamepadFeedFollowsItsKind) {
  auto* parent = MakeObject("bush");
  auto* berry = MakeObject("berry", parent)->AddComponent<PeckTarget>();
  auto* plum = MakeObject("plum")->AddComponent<RipeFood>();
  EXPECT_TRUE(berry->CanPeck());
  EXPECT_TRUE(berry->CanPeckGamepad());
  parent->SetActive(false);
  EXPECT_FALSE(berry->CanPeck()) << "inactive in the hierarchy";
  EXPECT_FALSE(berry->CanPeckGamepad());

  // The plum is active, so only its unset `ripe` can refuse here: the inherited CanPeckGamepad()
  // calls the virtual CanPeck() and reaches the override.
  EXPECT_FALSE(plum->CanPeckGamepad()) << "the gamepad asks the kind's own condition";
  plum->ripe = true;
  EXPECT_TRUE(plum->CanPeckGamepad());
  EXPECT_EQ(static_cast<IPetTarget*>(plum)->transform(), plum->gameObject()->transform());
}

TEST_F(PeckTargetTest, ADestroyedPeckTargetLeavesTheBirdsInterestsAtOnce) {
  // No bird yet, so no interest walk purges the list: the target takes itself out.
  auto* berry = MakeComponent<PeckTarget>("berry");
  auto* seed = MakeComponent<PeckTarget>("seed");
  FlyingPetBrain::AddInterestObject(berry);
  FlyingPetBrain::AddInterestObject(seed);
  ASSERT_EQ(FlyingPetBrain::interestingTargets.size(), 2u);
  engine::Object::Destroy(berry->gameObject());
  StepFrame();
  ASSERT_EQ(FlyingPetBrain::interestingTargets.size(), 1u);
  // Checking which entry is left shows that the berry was removed, not merely one of the two.
  EXPECT_EQ(FlyingPetBrain::interestingTargets[0].target, seed);
}

}  // namespace
}  // namespace game
