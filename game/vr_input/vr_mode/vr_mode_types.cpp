/*
 * Touches the static type of each rig component, and of the manager's nested configuration, from
 * one function. That gives the linker a reference to code that nothing else may name, since scenes
 * refer to types only by text. A new rig type that scenes should name needs its own call here, and
 * the function has to run before such a scene is built.
 */
#include "game/vr_input/vr_mode/vr_mode_types.h"

#include "game/vr_input/vr_mode/controller_mode_gameobject_toggle.h"
#include "game/vr_input/vr_mode/dk_oculus_camera_rig.h"
#include "game/vr_input/vr_mode/maintain_body_offset.h"
#include "game/vr_input/vr_mode/maintain_body_offset_fixed.h"
#include "game/vr_input/vr_mode/maintain_body_offset_linear.h"
#include "game/vr_input/vr_mode/ps_move_tracking.h"
#include "game/vr_input/vr_mode/teleport_camera_effects.h"
#include "game/vr_input/vr_mode/test_tracking.h"
#include "game/vr_input/vr_mode/vr_mode_and_unlock_activator.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "game/vr_input/vr_mode/vr_mode_reparent.h"
#include "game/vr_input/vr_mode/vr_quality_activator.h"

namespace game {

void RegisterVRModeTypes() {
  VRModeManager::StaticType();
  // Not a component but the type of the manager's configuration fields, which scenes author as a
  // nested block such as `oculusConfig`.
  VRModeManager::VRConfig::StaticType();
  DkOculusCameraRig::StaticType();
  MaintainBodyOffsetBase::StaticType();
  MaintainBodyOffset::StaticType();
  MaintainBodyOffsetFixed::StaticType();
  MaintainBodyOffsetLinear::StaticType();
  VRModeReparent::StaticType();
  VRQualityActivator::StaticType();
  ControllerModeGameobjectToggle::StaticType();
  VRModeAndUnlockActivator::StaticType();
  TeleportCameraEffects::StaticType();
  PSMoveTracking::StaticType();
  TestTracking::StaticType();
}

}  // namespace game
