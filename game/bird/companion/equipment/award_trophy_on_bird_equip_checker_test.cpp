/*
 * Puts two listed pieces of gear on one bird in turn and asks the checker after each, then asks
 * once more with no trophy set.
 */
#include "game/bird/companion/equipment/award_trophy_on_bird_equip_checker.h"

#include <gtest/gtest.h>

#include "game/bird/companion/equipment/equipment_test_support.h"

namespace game::equipment_test {
namespace {

class AwardTrophyOnBirdEquipCheckerTest : public EquipmentTest {};

TEST_F(AwardTrophyOnBirdEquipCheckerTest, TheTrophyAndItsWiringComeOnlyWhenTheBirdWearsEveryListedPiece) {
  const GearKind hat = AddGearKind("bird_hat", BirdEquipment::HAT01);
  const GearKind claw = AddGearKind("bird_claw", BirdEquipment::RIGHTCLAW43);
  BuildPools();
  Bird bird = MakeBird("bird", BirdEquipmentManager::ADULT, kBirdGuid);
  StepFrame();
  auto* checker = MakeComponent<AwardTrophyOnBirdEquipChecker>("checker");
  auto* wiring = checker->gameObject()->AddComponent<ExecOnly>();
  checker->requiredEquips = {hat.gearTemplate, claw.gearTemplate};
  checker->trophy = TrophyManager::BIRDGRABFROMHAND;
  checker->OnTrophyAward = wiring;
  TrophyManager::instance()->ClearAwards();

  // With one of the two pieces worn the check returns early, so neither the award nor the wiring
  // may happen.
  Wear(bird, TakeGear(hat));
  checker->Execute();
  EXPECT_FALSE(TrophyManager::instance()->IsAwarded(TrophyManager::BIRDGRABFROMHAND));
  EXPECT_EQ(wiring->executes, 0);

  Wear(bird, TakeGear(claw));
  checker->Execute();
  EXPECT_TRUE(TrophyManager::instance()->IsAwarded(TrophyManager::BIRDGRABFROMHAND));
  EXPECT_EQ(wiring->executes, 1);

  // No trophy named: only the wiring runs.
  TrophyManager::instance()->ClearAwards();
  // The awards were just cleared, so an empty list shows that INVALID awards nothing, while the
  // count going from 1 to 2 shows the wiring does not depend on a trophy.
  checker->trophy = TrophyManager::INVALID;
  checker->CheckTrophy();
  EXPECT_TRUE(TrophyManager::instance()->awarded().empty());
  EXPECT_EQ(wiring->executes, 2);
}

}  // namespace
}  // namespace game::equipment_test
