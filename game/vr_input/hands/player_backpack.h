#pragma once
// PlayerBackpack: the collider of the player's backpack. At creation it publishes its collider
// (the grab tool looks for it near the hand) and its magnetize target (where automatic pickups
// fly). ItemCount is what the quests compare with their required count; nothing in the hands
// changes it.

#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/physics/collider.h"

namespace game {

class PlayerBackpack : public engine::Behaviour {
  AERIE_COMPONENT(PlayerBackpack, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<PlayerBackpack>& t);

  static inline int ItemCount = 0;
  static inline engine::Ref<engine::Transform> MagnetizeTarget;
  // The backpack's collider, or none before a backpack is created.
  static inline engine::Ref<engine::Collider> BackpackCollider;

  engine::Ref<engine::Transform> magnetizeTarget;

 protected:
  void Awake() override;
};

}  // namespace game
