#pragma once
// The minimal equipment of the bird: a thing handed to the bird that it wears. The brain puts
// it on through the equipment manager and then lets it finish (PostEquip). The bird
// companionship subsystem finishes it with the sockets and the buffs it gives.

#include "engine/object/type_info.h"
#include "game/bird/companion/interactables/bird_accept_item.h"

namespace game {

class BirdEquipment : public BirdAcceptItem {
  AERIE_COMPONENT(BirdEquipment, BirdAcceptItem)

 public:
  static void Describe(engine::TypeBuilder<BirdEquipment>&) {}

  // The equipment manager has put it on.
  virtual void PostEquip() { ++postEquips; }

  int postEquips = 0;
};

}  // namespace game
