/*
 * Wires a bell to its gear's two equip hooks and follows the static flag through wearing and
 * taking off.
 */
#include "game/bird/companion/equipment/bell_equipment.h"

#include <gtest/gtest.h>

#include "game/bird/companion/equipment/equipment_test_support.h"
#include "game/presentation/audio/anim_events/anim_event_audio.h"

namespace game::equipment_test {
namespace {

class BellEquipmentTest : public EquipmentTest {};

TEST_F(BellEquipmentTest, TheBirdsStepsRingWhileItWearsTheBell) {
  const GearKind bell = AddGearKind("bird_bell", BirdEquipment::SCARFNECK, [](engine::GameObject* go) {
    go->GetComponent<BirdEquipment>()->OnEquipped = go->AddComponent<BellEquipment>();
    // The same component serves both hooks, so it has to be added by the line above before it can
    // be looked up here.
    go->GetComponent<BirdEquipment>()->OnUnequipped = go->GetComponent<BellEquipment>();
  });
  BuildPools();
  Bird bird = MakeBird("bird", BirdEquipmentManager::ADULT, kBirdGuid);
  StepFrame();
  BirdEquipment* gear = TakeGear(bell);
  gear->OnPeck(false);
  EXPECT_TRUE(AnimEventAudio::BellsOn);
  bird.brain->Unequip(gear);
  // This call runs the OnUnequipped wiring, through which the bell clears the flag.
  gear->Unequipped(true);
  EXPECT_FALSE(AnimEventAudio::BellsOn);
  gear->GetComponent<BellEquipment>()->Execute();
  EXPECT_FALSE(AnimEventAudio::BellsOn) << "as plain wiring it does nothing";
}

}  // namespace
}  // namespace game::equipment_test
