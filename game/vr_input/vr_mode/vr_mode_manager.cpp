#include "game/vr_input/vr_mode/vr_mode_manager.h"

namespace game {

namespace {
engine::Ref<VRModeManager> current;
}  // namespace

VRModeManager* VRModeManager::instance() {
  if (VRModeManager* live = current.Get()) return live;
  current = engine::Object::FindObjectOfType<VRModeManager>();
  return current.Get();
}

bool VRModeManager::available() { return current.Get() != nullptr; }

void VRModeManager::SetUseOcclusionCulling(bool value) {
  if (value == shouldUseOcclusionCulling) return;
  shouldUseOcclusionCulling = value;
  if (engine::Camera* cam = activeConfig.camera.Get()) cam->SetUseOcclusionCulling(value);
}

void VRModeManager::SetAllCameraFarClip(float dist) {
  if (engine::Camera* cam = activeConfig.camera.Get()) cam->SetFarClipPlane(dist);
}

void VRModeManager::Awake() { current = this; }

void VRModeManager::OnDestroy() {
  if (current.Get() == this) current.Reset();
}

}  // namespace game
