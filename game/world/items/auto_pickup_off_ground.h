#pragma once
// The minimal pickup that returns to the player's pouch from the ground: start-up touches its
// manager, and the bird's digging marks an uncovered pickup as lying on the ground. The items
// subsystem replaces it with the landing, the manager's list and the flight to the pouch.

#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"

namespace game {

class AutoPickupOffGround : public engine::Behaviour {
  AERIE_COMPONENT(AutoPickupOffGround, engine::Behaviour)

 public:
  class AutoPickupOffGroundManager {
   public:
    // Empty: the access only makes sure the manager exists.
    static void Init() {}
  };

  // The pickup lies on the ground, so it flies into the player's pouch.
  void SetOnGround() { onGround = true; }

  bool onGround = false;
};

}  // namespace game
