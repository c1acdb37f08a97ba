#pragma once
// The minimal food the player eats: for now only whether eating is allowed at all and where
// refused food goes back to, which scenes that want the food for something else set. The
// world's interactables finish it with the food itself.

#include "engine/math/vector3.h"
#include "engine/object/world.h"

namespace game {

class PlayerEatableObject {
 public:
  // The player may eat food.
  static inline bool CanEat = true;
  // Where food the player may not eat is put back.
  static inline engine::Vector3 CantEatReturnTarget;
  // Both belong to the engine world: its reset allows eating again.
  static inline const int eatResetHook = engine::World::AddResetHook([] {
    CanEat = true;
    CantEatReturnTarget = engine::Vector3::zero;
  });
};

}  // namespace game
