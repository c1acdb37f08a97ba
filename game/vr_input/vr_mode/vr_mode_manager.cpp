#include "game/vr_input/vr_mode/vr_mode_manager.h"

namespace game {

namespace {
engine::Ref<VRModeManager> current;
}  // namespace

VRModeManager* VRModeManager::instance() { return current.Get(); }

void VRModeManager::Awake() { current = this; }

void VRModeManager::OnDestroy() {
  if (current.Get() == this) current.Reset();
}

}  // namespace game
