/*
 * Runs the transform gear against a grown bird and a hatchling joined by a PetSwitcher. The
 * fixture overrides the gear and bird factories of EquipmentTest so that the egg kind carries the
 * component under test and each bird has what a switch needs. The tests peck gear on, take it off
 * and then step a frame, because the form changes only in the queued updater step. They check the
 * resulting form, the items carried across and the perch.
 */
#include "game/bird/companion/equipment/bird_equipment_transform.h"

#include <gtest/gtest.h>

#include "game/bird/companion/equipment/equipment_test_support.h"
#include "game/bird/companion/equipment/pet_switcher.h"
#include "game/bird/companion/equipment/pet_switcher_test_support.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/core/updater/expensive_operation_manager.h"

namespace game::equipment_test {
namespace {

class BirdEquipmentTransformTest : public EquipmentTest {
 protected:
  // Gear kinds are added before BuildPools and the birds are made after it. The hatchling is made
  // with a final false, unlike the grown bird, and the closing assertion makes sure each test
  // starts from the grown form.
  void SetUp() override {
    EquipmentTest::SetUp();
    hat = AddGearKind("bird_hat", BirdEquipment::HAT01);
    egg = AddGearKind("bird_egg", BirdEquipment::TRANSFORMATION);
    BuildPools();
    grown = MakeBird("grown", BirdEquipmentManager::ADULT, kBirdGuid);
    hatchling = MakeBird("hatchling", BirdEquipmentManager::BABY, kBabyGuid, false);
    // The switcher's object stays inactive until its birds are assigned, so that the component
    // wakes with both entries in place.
    auto* go = MakeInactiveObject("PetSwitcher");
    switcher = go->AddComponent<PetSwitcher>();
    switcher->birds = {grown.brain, hatchling.brain};
    go->SetActive(true);
    StepFrame();
    ASSERT_EQ(switcher->CurrentBirdType(), PetSwitcher::ADULT);
  }
  // Only the TRANSFORMATION socket gets the special component; the hat still goes through the base
  // factory. The shell child gives deactivateOnEquip something whose active state the tests can
  // read.
  BirdEquipment* AddGear(engine::GameObject* go, BirdEquipment::BirdEquipSocket socket) override {
    if (socket != BirdEquipment::TRANSFORMATION) return EquipmentTest::AddGear(go, socket);
    auto* gear = go->AddComponent<BirdEquipmentTransform>();
    gear->socketType = socket;
    gear->birdType = PetSwitcher::BABY;
    gear->deactivateOnEquip = MakeObject("shell", go);
    return gear;
  }
  void PrepareBird(engine::GameObject* bird) override {
    bird->AddComponent<pet_test::LandingFollower>();
    auto* circle = MakeComponent<FlyToTarget>("circle");
    circle->circle = true;
    bird->GetComponent<FlyingPetBrain>()->circleTarget = circle;
  }
  // Looked up on each call, since the current bird changes during a test.
  BirdEquipmentManager* Current() const { return BirdEquipmentManager::Of(FlyingPetBrain::pet.Get()); }

  GearKind hat, egg;
  Bird grown, hatchling;
  PetSwitcher* switcher = nullptr;
};

TEST_F(BirdEquipmentTransformTest, PuttingOnTheEggSwitchesToTheHatchlingWearingTheSameItemsAndTakingItOffSwitchesBack) {
  BirdEquipment* hatGear = TakeGear(hat);
  hatGear->OnPeck(false);
  auto* eggGear = static_cast<BirdEquipmentTransform*>(TakeGear(egg));
  eggGear->OnPeck(false);
  EXPECT_FALSE(eggGear->deactivateOnEquip->activeSelf());
  EXPECT_GT(ExpensiveOperationManager::TotalExpense(), 0.0f) << "the switch frame is declared expensive";
  EXPECT_EQ(switcher->CurrentBirdType(), PetSwitcher::ADULT) << "the switch waits for the next updater pass";

  StepFrame();
  EXPECT_EQ(switcher->CurrentBirdType(), PetSwitcher::BABY);
  EXPECT_EQ(FlyingPetBrain::pet.Get(), hatchling.brain);
  EXPECT_FALSE(grown.manager->HasAnyEquipment()) << "the old bird wears nothing";
  ASSERT_NE(hatchling.manager->GetEquipment(BirdEquipment::HAT01), nullptr);
  EXPECT_EQ(hatchling.manager->GetEquipment(BirdEquipment::HAT01)->InventoryItemName(), "bird_hat");
  EXPECT_TRUE(hatchling.manager->HasTransformEquipment());
  EXPECT_FALSE(eggGear->equipping || eggGear->unequipping || eggGear->transforming);

  // Taken off the hatchling: back to the grown bird, the hat with it.
  BirdEquipmentTransform* worn =
      static_cast<BirdEquipmentTransform*>(hatchling.manager->GetEquipment(BirdEquipment::TRANSFORMATION));
  StepFrame();  // the re-created egg's own check finds the form right
  EXPECT_EQ(switcher->CurrentBirdType(), PetSwitcher::BABY);
  // Removing the gear from the bird and telling the gear are two separate calls here. The
  // hatchling must already be without the egg when the step runs, or HasTransformEquipment would
  // keep it in its form.
  hatchling.brain->Unequip(worn);
  worn->Unequipped(true);
  EXPECT_TRUE(worn->deactivateOnEquip->activeSelf());
  StepFrame();
  EXPECT_EQ(switcher->CurrentBirdType(), PetSwitcher::ADULT);
  EXPECT_EQ(grown.manager->GetEquipment(BirdEquipment::HAT01)->InventoryItemName(), "bird_hat");
  EXPECT_FALSE(hatchling.manager->HasAnyEquipment());
}

TEST_F(BirdEquipmentTransformTest, OnAndOffWithinOneFrameSwitchOnlyWhenTheFinalStateDiffersFromTheForm) {
  struct Case {
    const char* label;
    bool finallyWorn;  // on then off, or on, off and on again
    PetSwitcher::BirdType after;
  };
  const Case cases[] = {
      {"on and off: the grown bird stays", false, PetSwitcher::ADULT},
      {"on, off and on: one switch", true, PetSwitcher::BABY},
  };
  // Both cases share one fixture, so the form is reset first if an earlier case left the hatchling
  // current. In the present order the first case ends on the grown bird, and the reset would
  // matter once a case followed one that ends as the hatchling.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (switcher->CurrentBirdType() != PetSwitcher::ADULT) {
      Current()->ClearEquipment();
      switcher->SwitchBirdType(PetSwitcher::ADULT, FlyingPetBrain::pet->transform(), nullptr, false, false);
    }
    StepFrame();
    auto* eggGear = static_cast<BirdEquipmentTransform*>(TakeGear(egg));
    eggGear->OnPeck(false);
    grown.brain->Unequip(eggGear);
    // Here the flags go from equipping to unequipping with the one step still queued. Without a
    // further peck that step finds the form already ADULT and just clears the flags; with it,
    // equipping is set again and the step switches to BABY.
    eggGear->Unequipped(false);
    if (c.finallyWorn) eggGear->OnPeck(false);
    StepFrame();
    EXPECT_EQ(switcher->CurrentBirdType(), c.after);
    EXPECT_FALSE(eggGear->equipping || eggGear->unequipping);
  }
}

TEST_F(BirdEquipmentTransformTest, ThePerchedBirdLandsTheHatchlingOnTheSamePerch) {
  // The perch carries a FlyToTarget, which SwitchTo looks up on the transform the bird has landed
  // at and hands to the switcher as the landing target.
  auto* branch = MakeComponent<FlyToTarget>("branch");
  grown.brain->ForceLandImmediate(branch, "", 0.0f, true, true, false);
  ASSERT_EQ(grown.brain->LandedAt(), branch->transform());
  TakeGear(egg)->OnPeck(false);
  StepFrame();
  EXPECT_EQ(FlyingPetBrain::pet.Get(), hatchling.brain);
  EXPECT_EQ(hatchling.brain->LandedAt(), branch->transform());
}

}  // namespace
}  // namespace game::equipment_test
