/*
 * Places the body at its root plus a stored offset, then turns it towards a facing chosen from the
 * menu state, the options and the active rig. The damped angle, its velocity and the last accepted
 * head target carry over between frames, so each result depends on the frames before.
 */
#include "game/vr_input/vr_mode/maintain_body_offset_linear.h"

#include <cmath>
#include <limits>

#include "engine/loop/time.h"
#include "engine/math/mathf.h"
#include "game/core/options/options.h"
#include "game/ui/main_menu/main_menu.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"

namespace game {

void MaintainBodyOffsetLinear::Describe(engine::TypeBuilder<MaintainBodyOffsetLinear>& t) {
  t.Field("root", &MaintainBodyOffsetLinear::root);
  t.Field("dampedRotationSpeed", &MaintainBodyOffsetLinear::dampedRotationSpeed);
}

void MaintainBodyOffsetLinear::Awake() {
  if (const engine::Transform* r = root.Get()) offset = transform()->position() - r->position();
}

engine::Vector3 MaintainBodyOffsetLinear::Facing() {
  if (MainMenu::MainMenuOpen) return engine::Vector3(0.0f, 0.0f, 1.0f);
  const engine::Vector3 current = transform()->forward();
  const VRModeManager* vr = VRModeManager::instance();
  const engine::Transform* rig = vr != nullptr ? vr->ActiveConfig().teleportRoot.Get() : nullptr;
  // Without a rig the current forward is returned, so the body keeps its facing.
  if (rig == nullptr) return current;
  const engine::Vector3 rigForward = rig->forward();

  const engine::Transform* head = vr->ActiveConfig().head.Get();
  if (head != nullptr && vr->isVR() && Options::GetOption(Options::VR_FACING) == 1) {
    const float rigYaw = std::atan2(rigForward.x, rigForward.z) * kRadToDeg;
    const engine::Vector3 look = head->forward();
    float target = lastTargetRotation;
    if (look.y > kLowestHeadPitch && look.y < kHighestHeadPitch) {
      // The target is relative to the rig: a head at 100 degrees on a rig at 70 gives 30. Turning
      // the rig therefore turns the body at once, and damping applies only to the head's share.
      target = std::atan2(look.x, look.z) * kRadToDeg - rigYaw;
      lastTargetRotation = target;
    }
    currentRotation = engine::Mathf::SmoothDampAngle(currentRotation, target, currentVelocity, dampedRotationSpeed,
                                                     std::numeric_limits<float>::infinity(), engine::Time::deltaTime());
    const float yaw = (rigYaw + currentRotation) * kDegToRad;
    return engine::Vector3(std::sin(yaw), 0.0f, std::cos(yaw));
  }

  if (std::fabs(rigForward.y) > kSteepRig) return current;
  // Past the check above, the flattened part is at least about 0.31 long, so normalizing it is
  // well defined.
  return engine::Vector3(rigForward.x, 0.0f, rigForward.z).normalized();
}

void MaintainBodyOffsetLinear::OnMove() {
  engine::Transform* own = transform();
  if (const engine::Transform* r = root.Get()) own->SetPosition(r->position() + offset);
  const engine::Vector3 facing = Facing();
  if (facing != engine::Vector3::zero && std::fabs(facing.y) < kSteepFacing) own->SetForward(facing);
}

}  // namespace game
