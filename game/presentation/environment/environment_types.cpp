/*
 * Calls `StaticType` on the listed component types for its side effect alone, using no result. A
 * new component of this folder has to be added to the list to be registered here.
 */
#include "game/presentation/environment/environment_types.h"

#include "game/presentation/environment/always_on_terrain.h"
#include "game/presentation/environment/environment_lighting_manager.h"
#include "game/presentation/environment/props.h"
#include "game/presentation/environment/swap_layer.h"

namespace game {

void RegisterEnvironmentTypes() {
  EnvironmentLightingManager::StaticType();
  EnvironmentLightingVolume::StaticType();
  MainLight::StaticType();
  AlwaysOnTerrain::StaticType();
  SwapLayer::StaticType();
  Crow::StaticType();
  SkyMove::StaticType();
  BrushvaleCameraHelper::StaticType();
  FlushingToilet::StaticType();
}

}  // namespace game
