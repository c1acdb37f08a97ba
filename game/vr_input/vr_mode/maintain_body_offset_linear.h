#pragma once
// MaintainBodyOffsetLinear: keeps its object at `root` plus the offset it had at creation and
// turns it the way the player faces: world forward while the main menu is open; in VR with the
// facing option (`VR_FACING`) at 1, the head's yaw relative to the rig, followed with damping
// (a head looking almost straight up or down keeps the last target); otherwise the rig's own
// forward on the ground plane.
//
//   - type: MaintainBodyOffsetLinear
//     fields: {root: {ref: 11}, dampedRotationSpeed: 0.15}

#include "engine/math/vector3.h"
#include "engine/object/transform.h"
#include "game/vr_input/vr_mode/maintain_body_offset_base.h"

namespace game {

class MaintainBodyOffsetLinear : public MaintainBodyOffsetBase {
  AERIE_COMPONENT(MaintainBodyOffsetLinear, MaintainBodyOffsetBase)

 public:
  static void Describe(engine::TypeBuilder<MaintainBodyOffsetLinear>& t);

  static constexpr float kRadToDeg = 57.29578f;
  static constexpr float kDegToRad = 0.017453292f;
  // The head's forward height must lie strictly between these to give a new target.
  static constexpr float kLowestHeadPitch = -0.65f;
  static constexpr float kHighestHeadPitch = 0.9f;
  // A rig forward steeper than this keeps the current facing.
  static constexpr float kSteepRig = 0.95f;
  // A facing steeper than this is not applied.
  static constexpr float kSteepFacing = 0.99f;

  void OnMove() override;

  engine::Ref<engine::Transform> root;
  float dampedRotationSpeed = 0.15f;
  engine::Vector3 offset;
  float currentRotation = 0.0f;
  float currentVelocity = 0.0f;
  float lastTargetRotation = 0.0f;

 protected:
  void Awake() override;

 private:
  engine::Vector3 Facing();
};

}  // namespace game
