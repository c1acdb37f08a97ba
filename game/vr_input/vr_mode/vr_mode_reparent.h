#pragma once
// VRModeReparent: hangs its object under `VRParent` while a headset rig is active and under
// `NonVRParent` while the flat-screen rig is, from its first run on and again on every change of
// rig configuration. The move does not keep the world position: the object takes its local
// place under the new parent.
//
//   - type: VRModeReparent
//     fields: {VRParent: {ref: 11}, NonVRParent: {ref: 21}}

#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"

namespace game {

class VRModeReparent : public engine::Behaviour {
  AERIE_COMPONENT(VRModeReparent, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<VRModeReparent>& t);

  void Reparent();

  engine::Ref<engine::Transform> VRParent;
  engine::Ref<engine::Transform> NonVRParent;
  bool initialized = false;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnActiveConfigChanged(const VRModeManager::VRConfig*, const VRModeManager::VRConfig*) { Reparent(); }
  engine::Ref<VRModeManager> manager_;
};

}  // namespace game
