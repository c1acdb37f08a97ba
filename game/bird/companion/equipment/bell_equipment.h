#pragma once
// BellEquipment: the bell the bird wears. While worn the bird's footsteps ring its bells.

#include "engine/object/behaviour.h"
#include "game/bird/companion/equipment/bird_equipment.h"

namespace game {

class BellEquipment : public engine::Behaviour, public BirdEquipment::IEquip {
  AERIE_COMPONENT(BellEquipment, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<BellEquipment>&) {}

  void Equipped() override;
  void Unequipped() override;
  // As plain scene wiring it does nothing.
  void Execute() override {}
};

}  // namespace game
