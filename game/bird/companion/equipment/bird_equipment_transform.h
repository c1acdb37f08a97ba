#pragma once
// BirdEquipmentTransform: the gear that switches the bird's form. Put on the grown bird it
// turns it into its other form (the hatchling) and taken off it turns it back; the worn items
// go across to the other bird in the same sockets. Several put-ons and take-offs within one
// frame collapse into one step on the next updater pass that looks only at the final state, so
// that nothing switches when the bird ends up in the form it has.

#include <functional>

#include "engine/object/game_object.h"
#include "game/bird/companion/equipment/bird_equipment.h"
#include "game/bird/companion/equipment/pet_switcher.h"

namespace game {

class BirdEquipmentTransform : public BirdEquipment {
  AERIE_COMPONENT(BirdEquipmentTransform, BirdEquipment)

 public:
  static void Describe(engine::TypeBuilder<BirdEquipmentTransform>& t) {
    t.Field("birdType", &BirdEquipmentTransform::birdType);
    t.Field("deactivateOnEquip", &BirdEquipmentTransform::deactivateOnEquip);
  }

  // The frame cost declared for the switch and for the frame that queues it.
  static constexpr float kSwitchExpense = 2.0f;

  void Equipped() override;
  void Unequipped(bool returnToBackpack) override;

  // The form it switches to.
  PetSwitcher::BirdType birdType = PetSwitcher::BABY;
  // Hidden while worn.
  engine::Ref<engine::GameObject> deactivateOnEquip;
  bool equipping = false;
  bool unequipping = false;
  bool transforming = false;
  std::function<void()> deferredStep;

 protected:
  void Awake() override;

 private:
  void QueueDeferredStep();
  void DeferredStep();
  void SwitchTo(PetSwitcher::BirdType type);
  void ClearFlags();
};

}  // namespace game
