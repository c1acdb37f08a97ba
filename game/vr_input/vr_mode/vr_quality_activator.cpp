/*
 * Start subscribes to the manager's quality notifications and then calls the handler itself, so
 * the first state and later changes follow one rule.
 */
#include "game/vr_input/vr_mode/vr_quality_activator.h"

#include "engine/object/game_object.h"

namespace game {

void VRQualityActivator::Describe(engine::TypeBuilder<VRQualityActivator>& t) {
  t.Field("activeForVR", &VRQualityActivator::activeForVR);
}

void VRQualityActivator::Start() {
  VRModeManager* vr = VRModeManager::instance();
  if (vr == nullptr) return;
  manager_ = vr;
  vr->OnQualityChange.Add(engine::Delegate<void(bool, bool)>(this, &VRQualityActivator::OnQualityChange));
  // Passes false for `before`, because the handler returns early on true and the first state would
  // not be applied.
  OnQualityChange(false, vr->isVR());
}

void VRQualityActivator::OnDestroy() {
  if (VRModeManager* vr = manager_.Get()) {
    vr->OnQualityChange.Remove(engine::Delegate<void(bool, bool)>(this, &VRQualityActivator::OnQualityChange));
  }
}

void VRQualityActivator::OnQualityChange(bool before, bool vr) {
  if (before) return;
  gameObject()->SetActive(activeForVR == vr);
}

}  // namespace game
