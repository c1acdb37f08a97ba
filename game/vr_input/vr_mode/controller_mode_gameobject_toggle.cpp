/*
 * Listens for controller mode changes and switches a list of objects on or off by comparing the
 * mode's bits with a mask.
 */
#include "game/vr_input/vr_mode/controller_mode_gameobject_toggle.h"

namespace game {

namespace {
using ModeChanged = engine::Delegate<void(VRModeManager::ControllerModes)>;
}  // namespace

void ControllerModeGameobjectToggle::Describe(engine::TypeBuilder<ControllerModeGameobjectToggle>& t) {
  t.Field("enableFlags", &ControllerModeGameobjectToggle::enableFlags);
  t.Field("targets", &ControllerModeGameobjectToggle::targets);
}

void ControllerModeGameobjectToggle::Awake() {
  VRModeManager* vr = VRModeManager::instance();
  // Without a manager the targets keep the state they have.
  if (vr == nullptr) return;
  manager_ = vr;
  vr->OnControllerModeChanged.Add(ModeChanged(this, &ControllerModeGameobjectToggle::Apply));
  // The event reports only later changes, so the current mode is applied at once.
  Apply(vr->controllerMode);
}

void ControllerModeGameobjectToggle::OnDestroy() {
  if (VRModeManager* vr = manager_.Get()) {
    vr->OnControllerModeChanged.Remove(ModeChanged(this, &ControllerModeGameobjectToggle::Apply));
  }
}

void ControllerModeGameobjectToggle::Apply(VRModeManager::ControllerModes mode) {
  // One shared bit is enough; the mode need not cover the whole mask.
  const bool on = (mode & enableFlags) != 0;
  for (const auto& t : targets) {
    if (engine::GameObject* go = t.Get()) go->SetActive(on);
  }
}

}  // namespace game
