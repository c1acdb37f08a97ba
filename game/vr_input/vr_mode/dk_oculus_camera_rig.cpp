/*
 * Copies the tracker and controller poses from the headset runtime onto three linked transforms.
 * The same routine runs from the normal frame update and from the save service's update event, so
 * the rig keeps moving while a save holds up the normal loop. The event subscription lasts from
 * waking to destruction, not just while the component is enabled.
 */
#include "game/vr_input/vr_mode/dk_oculus_camera_rig.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "game/core/save/game_save.h"
#include "platform/xr/headset_runtime.h"

namespace game {

using platform::xr::Controller;
using platform::xr::HeadsetRuntime;

void DkOculusCameraRig::Describe(engine::TypeBuilder<DkOculusCameraRig>& t) {
  t.Field("tracker", &DkOculusCameraRig::tracker);
  t.Field("leftController", &DkOculusCameraRig::leftController);
  t.Field("rightController", &DkOculusCameraRig::rightController);
}

void DkOculusCameraRig::Awake() {
  GameSave::service().AsyncSaveUpdates.Add(engine::Delegate<void()>(this, &DkOculusCameraRig::OnSaveUpdate));
}

void DkOculusCameraRig::OnDestroy() {
  // Removal needs a delegate equal to the added one, so both name the same object and method.
  GameSave::service().AsyncSaveUpdates.Remove(engine::Delegate<void()>(this, &DkOculusCameraRig::OnSaveUpdate));
}

void DkOculusCameraRig::OnSaveUpdate() {
  // The save event also reaches a disabled or inactive rig, so the check is made here.
  if (enabled() && gameObject()->activeInHierarchy()) UpdateRig();
}

void DkOculusCameraRig::UpdateRig() {
  const struct {
    engine::Transform* target;
    const char* name;
  } parts[] = {
      {tracker.Get(), "tracker"}, {leftController.Get(), "leftController"}, {rightController.Get(), "rightController"}};
  for (uint32_t i = 0; i < 3; ++i) {
    if (parts[i].target == nullptr && (missingLogged_ & (1u << i)) == 0) {
      // Bit i marks part i as reported: a missing leftController (i = 1) sets the value 2, and
      // later frames stay quiet.
      missingLogged_ |= 1u << i;
      engine::Debug::LogError(fmt::format("DkOculusCameraRig: no {} to move", parts[i].name), this);
    }
  }
  if (engine::Transform* t = tracker.Get()) {
    const platform::xr::Pose pose = HeadsetRuntime::GetTrackerPose(0);
    t->SetLocalRotation(pose.orientation);
    t->SetLocalPosition(pose.position);
  }
  if (engine::Transform* left = leftController.Get()) {
    left->SetLocalRotation(HeadsetRuntime::GetLocalControllerRotation(Controller::LTouch));
  }
  if (engine::Transform* right = rightController.Get()) {
    right->SetLocalRotation(HeadsetRuntime::GetLocalControllerRotation(Controller::RTouch));
  }
  if (engine::Transform* left = leftController.Get()) {
    left->SetLocalPosition(HeadsetRuntime::GetLocalControllerPosition(Controller::LTouch));
  }
  if (engine::Transform* right = rightController.Get()) {
    right->SetLocalPosition(HeadsetRuntime::GetLocalControllerPosition(Controller::RTouch));
  }
}

}  // namespace game
