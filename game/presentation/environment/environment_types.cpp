#include "game/presentation/environment/environment_types.h"

#include "game/presentation/environment/environment_lighting_manager.h"

namespace game {

void RegisterEnvironmentTypes() {
  EnvironmentLightingManager::StaticType();
  EnvironmentLightingVolume::StaticType();
  MainLight::StaticType();
}

}  // namespace game
