#pragma once
// The minimal auto-pickup manager that start-up touches. The items subsystem replaces it.

namespace game {

class AutoPickupOffGround {
 public:
  class AutoPickupOffGroundManager {
   public:
    // Empty: the access only makes sure the manager exists.
    static void Init() {}
  };
};

}  // namespace game
