#pragma once
// ControllerModeGameobjectToggle: switches its targets on exactly while the controller mode
// shares a bit with `enableFlags` (default: the motion-controller modes), from its creation on.
//
//   - type: ControllerModeGameobjectToggle
//     fields: {enableFlags: 9, targets: [{ref: 31}, {ref: 32}]}

#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"

namespace game {

class ControllerModeGameobjectToggle : public engine::Behaviour {
  AERIE_COMPONENT(ControllerModeGameobjectToggle, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<ControllerModeGameobjectToggle>& t);

  void Apply(VRModeManager::ControllerModes mode);

  VRModeManager::ControllerModes enableFlags = VRModeManager::MOTION;
  std::vector<engine::Ref<engine::GameObject>> targets;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Ref<VRModeManager> manager_;
};

}  // namespace game
