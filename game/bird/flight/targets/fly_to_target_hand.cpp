/*
 * Keeps a perch tied to the parent it had at Awake, which serves both as the tracked position and
 * as the place ResetParent returns to, so the perch must be parented before Awake runs.
 */
#include "game/bird/flight/targets/fly_to_target_hand.h"

#include "engine/math/quaternion.h"
#include "game/vr_input/hands/player_tool_hand.h"

namespace game {

void FlyToTargetHand::Describe(engine::TypeBuilder<FlyToTargetHand>& t) { t.Field("hand", &FlyToTargetHand::hand); }

PlayerToolHand* FlyToTargetHand::Hand() const { return hand.Get(); }

void FlyToTargetHand::Awake() {
  FlyToTarget::Awake();
  handParent = transform()->parent();
}

engine::Vector3 FlyToTargetHand::OverrideAccelTrackingPosition() {
  if (engine::Transform* parent = handParent.Get()) return parent->position();
  return FlyToTarget::OverrideAccelTrackingPosition();
}

void FlyToTargetHand::ResetParent() {
  engine::Transform* own = transform();
  engine::Transform* parent = handParent.Get();
  // An unmoved perch keeps its local offset; a moved one comes back at zero, not at its former
  // offset.
  if (own->parent() == parent) return;
  own->SetParent(parent, false);
  own->SetLocalPosition(engine::Vector3::zero);
  own->SetLocalRotation(engine::Quaternion::identity);
  own->SetLocalScale(engine::Vector3::one);
}

}  // namespace game
