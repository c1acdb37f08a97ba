#include "game/vr_input/vr_mode/vr_mode_types.h"

#include "game/vr_input/vr_mode/vr_mode_manager.h"

namespace game {

void RegisterVRModeTypes() {
  VRModeManager::StaticType();
  VRModeManager::VRConfig::StaticType();
}

}  // namespace game
