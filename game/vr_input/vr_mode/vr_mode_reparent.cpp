/*
 * Start subscribes to the manager's configuration changes and then reparents once; each later
 * notification goes through the same Reparent, which asks the manager anew which rig is active.
 */
#include "game/vr_input/vr_mode/vr_mode_reparent.h"

namespace game {

namespace {
using ConfigChanged = engine::Delegate<void(const VRModeManager::VRConfig*, const VRModeManager::VRConfig*)>;
}  // namespace

void VRModeReparent::Describe(engine::TypeBuilder<VRModeReparent>& t) {
  t.Field("VRParent", &VRModeReparent::VRParent);
  t.Field("NonVRParent", &VRModeReparent::NonVRParent);
}

void VRModeReparent::Start() {
  initialized = true;
  if (VRModeManager* vr = VRModeManager::instance()) {
    manager_ = vr;
    vr->OnActiveConfigChanged.Add(ConfigChanged(this, &VRModeReparent::OnActiveConfigChanged));
  }
  Reparent();
}

void VRModeReparent::OnDestroy() {
  if (!initialized) return;
  if (VRModeManager* vr = manager_.Get()) {
    // The delegate is built anew from the same object and method as in Start, so removal depends
    // on matching that pair.
    vr->OnActiveConfigChanged.Remove(ConfigChanged(this, &VRModeReparent::OnActiveConfigChanged));
  }
}

void VRModeReparent::Reparent() {
  const VRModeManager* vr = VRModeManager::instance();
  if (vr == nullptr) return;
  engine::Transform* wanted = vr->isVR() ? VRParent.Get() : NonVRParent.Get();
  // A change between two headset configurations gives the same parent and leaves the hierarchy
  // untouched.
  if (transform()->parent() != wanted) transform()->SetParent(wanted, false);
}

}  // namespace game
