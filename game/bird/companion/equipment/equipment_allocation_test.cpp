// Steady frames with gear worn allocate nothing: a hat with a buff and an animator bool, timed
// gear waiting for its timer, the strap's cloth helper, and the bird's stroke list rebuilt once.

#include <gtest/gtest.h>

#include "engine/render/cloth.h"
#include "game/bird/companion/equipment/bewit_helper.h"
#include "game/bird/companion/equipment/equipment_test_support.h"
#include "game/bird/companion/interactables/stroke_pet.h"
#include "tests/support/allocation_counter.h"

namespace game::equipment_test {
namespace {

// Adds nothing to EquipmentTest; it only gives the allocation check its own suite name.
class EquipmentAllocationTest : public EquipmentTest {};

// Puts on three kinds of gear that do different work while worn, lets things settle, and then
// counts allocations over many frames.
TEST_F(EquipmentAllocationTest, FramesWithGearWornAllocateNothing) {
  const GearKind hat = AddGearKind("bird_hat", BirdEquipment::HAT01, [](engine::GameObject* go) {
    auto* gear = go->GetComponent<BirdEquipment>();
    gear->buffs = {{BuffDefinition(BuffDefinition::ADD, 3.0f), BuffDefinition::SONARRADIUS, 0.0f}};
    gear->equipBool = "hatOn";
    gear->addedStrokeTriggers = {{"hatstroke", 1.0f}};
  });
  const GearKind sparkle = AddGearKind("bird_sparkle", BirdEquipment::EYE1, [](engine::GameObject* go) {
    // Long enough that the timer is still running after the measured frames, so the waiting itself
    // is measured and not the removal.
    go->GetComponent<BirdEquipment>()->autoUnequipTime = 60.0f;
  });
  const GearKind strap = AddGearKind("bird_strap", BirdEquipment::LEFTANKLE, [](engine::GameObject* go) {
    auto* cloth = go->AddComponent<engine::Cloth>();
    go->AddComponent<BewitHelper>()->cloth = cloth;
  });
  BuildPools();
  Bird bird = MakeBird("bird", BirdEquipmentManager::ADULT, kBirdGuid);
  // Kept inactive until it hangs under the bird and its data is filled in, so it wakes fully set
  // up.
  auto* strokeGo = MakeInactiveObject("stroke area");
  strokeGo->transform()->SetParent(bird.brain->transform(), false);
  auto* stroke = strokeGo->AddComponent<StrokePet>();
  stroke->strokeData = {{"stroke1", 1.0f}, {"stroke2", 1.0f}};
  stroke->feedingLinkupData = {{"feed", 1.0f}};
  strokeGo->SetActive(true);
  StepFrame();
  TakeGear(hat)->OnPeck(false);
  TakeGear(sparkle)->OnPeck(false);
  TakeGear(strap)->OnPeck(false);
  // The first call builds the list outside the measurement. Its three entries match the two
  // strokes set here plus the hat's one; the feeding entry is not counted among them.
  stroke->ChooseStrokeTrigger();
  ASSERT_EQ(stroke->currentStrokeData.size(), 3u);
  // Warm-up frames, so that one-time allocations after the change of outfit stay out of the count.
  StepFrames(5);
  EXPECT_EQ(aerie::testing::AllocationsDuring([&] { StepFrames(300); }), 0);
  EXPECT_TRUE(bird.manager->GetEquipment(BirdEquipment::EYE1) != nullptr) << "the timed gear is still on";
  // The outfit is the same as at the first call, so the list built then can be used again.
  EXPECT_EQ(aerie::testing::AllocationsDuring([&] { stroke->ChooseStrokeTrigger(); }), 0)
      << "an unchanged outfit does not rebuild the stroke list";
}

}  // namespace
}  // namespace game::equipment_test
