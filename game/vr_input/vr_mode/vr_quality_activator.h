#pragma once
// VRQualityActivator: switches its object on exactly while the quality level applied last is
// the headset's (`activeForVR` true) or the flat screen's (false). It applies the current rig at
// its first run and then follows the manager's quality changes, acting on the notification
// after each change.
//
//   - type: VRQualityActivator
//     fields: {activeForVR: true}

#include "engine/object/behaviour.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"

namespace game {

class VRQualityActivator : public engine::Behaviour {
  AERIE_COMPONENT(VRQualityActivator, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<VRQualityActivator>& t);

  void OnQualityChange(bool before, bool vr);

  bool activeForVR = false;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Ref<VRModeManager> manager_;
};

}  // namespace game
