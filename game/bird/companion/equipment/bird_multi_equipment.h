#pragma once
// BirdMultiEquipment: gear made of several pieces on several sockets (claw pieces on every
// claw, a harness): each sub-object goes to its own socket and shows only on the bodies it is
// made for; the gear's own object goes to its own socket. While not worn only the pickup's look
// shows and the sub-objects stay hidden where they were last worn.

#include <cstdint>
#include <vector>

#include "engine/object/game_object.h"
#include "game/bird/companion/equipment/bird_equipment.h"
#include "game/bird/companion/equipment/bird_equipment_manager.h"

namespace game {

class BirdMultiEquipment : public BirdEquipment {
  AERIE_COMPONENT(BirdMultiEquipment, BirdEquipment)

 public:
  struct SubobjectDefinition {
    AERIE_STRUCT(SubobjectDefinition)
    static void Describe(engine::TypeBuilder<SubobjectDefinition>& t) {
      t.Field("socket", &SubobjectDefinition::socket);
      t.Field("obj", &SubobjectDefinition::obj);
      t.Field("bodyTypes", &SubobjectDefinition::bodyTypes);
    }

    BirdEquipSocket socket = HEAD;
    engine::Ref<engine::GameObject> obj;
    // The bodies it shows on, a mask of BirdEquipmentManager::BirdEquipmentBodyType.
    BirdEquipmentManager::BirdEquipmentBodyType bodyTypes = BirdEquipmentManager::ADULT;
  };

  static void Describe(engine::TypeBuilder<BirdMultiEquipment>& t) {
    t.Field("pickupMeshObj", &BirdMultiEquipment::pickupMeshObj);
    t.Field("subObjects", &BirdMultiEquipment::subObjects);
  }

  // The sub-objects' sockets and transforms first, then the gear's own.
  int socketCount() const override { return static_cast<int>(subObjects.size()) + 1; }
  BirdEquipSocket GetSocket(int index) const override;
  engine::Transform* GetTransform(int index) const override;
  void Equipped() override;
  void Unequipped(bool returnToBackpack) override;

  engine::Ref<engine::GameObject> pickupMeshObj;
  std::vector<SubobjectDefinition> subObjects;
};

}  // namespace game
