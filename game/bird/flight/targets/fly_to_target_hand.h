#pragma once
// The perch on the player's glove. It remembers its parent when created; landing on a finger
// re-parents it, and ResetParent puts it back.

#include "engine/math/vector3.h"
#include "engine/object/transform.h"
#include "engine/object/type_info.h"
#include "game/bird/flight/brain/fly_to_target.h"

namespace game {

class PlayerToolHand;

class FlyToTargetHand : public FlyToTarget {
  AERIE_COMPONENT(FlyToTargetHand, FlyToTarget)

 public:
  static void Describe(engine::TypeBuilder<FlyToTargetHand>& t);

  PlayerToolHand* Hand() const;
  // The perched bird tracks the hand itself, not the perch on it (which may sit on a finger).
  engine::Vector3 OverrideAccelTrackingPosition() override;
  // Back under `handParent` at its origin, unrotated and unscaled, when it has been moved to
  // another parent; otherwise nothing.
  void ResetParent() override;

  engine::Ref<PlayerToolHand> hand;
  engine::Ref<engine::Transform> handParent;

 protected:
  void Awake() override;
};

}  // namespace game
