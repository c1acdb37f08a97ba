/*
 * Turns enable, disable and integer events into calls on the shared AlwaysOnTerrain manager, and
 * layer requests into a layer change on the owning object. Both immediate swaps and both timed
 * ones end in SwapTo, which resolves the layer name at the moment of the change.
 */
#include "game/presentation/environment/swap_layer.h"

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "game/core/timers/timer_manager.h"
#include "game/presentation/environment/always_on_terrain.h"

namespace game {

void SwapLayer::Describe(engine::TypeBuilder<SwapLayer>& t) { t.Field("terrainData", &SwapLayer::terrainData); }

void SwapLayer::OnEnable() {
  AlwaysOnTerrain* manager = AlwaysOnTerrain::instance();
  // Without a manager or an assigned terrain the event is dropped, and nothing here repeats it
  // later.
  if (manager != nullptr && terrainData.Get() != nullptr) manager->ActivateTerrain(terrainData.Get());
}

void SwapLayer::OnDisable() {
  AlwaysOnTerrain* manager = AlwaysOnTerrain::instance();
  if (manager != nullptr && terrainData.Get() != nullptr) manager->DeactivateTerrain(terrainData.Get());
}

void SwapLayer::Execute(int intVal) {
  AlwaysOnTerrain* manager = AlwaysOnTerrain::instance();
  if (manager == nullptr || terrainData.Get() == nullptr) return;
  if (intVal != 0) {
    manager->ActivateTerrain(terrainData.Get());
  } else {
    manager->DeactivateTerrain(terrainData.Get());
  }
}

void SwapLayer::SwapTo(const char* layerName) {
  const int layer = engine::LayerMask::NameToLayer(layerName);
  // An unknown name gives a negative index; the object then keeps its present layer.
  if (layer < 0) {
    engine::Debug::LogErrorFormat("SwapLayer on '{}': no layer is named \"{}\"", gameObject()->name(), layerName);
    return;
  }
  gameObject()->SetLayer(layer);
}

void SwapLayer::SwapToGround() { SwapTo("Ground"); }
void SwapLayer::SwapToInvisible() { SwapTo("Invisible"); }

void SwapLayer::SwapToGround1Sec() {
  // This class cancels no earlier timer, so opposite requests made within a second each get a
  // timer of their own.
  TimerManager::AddTimer(1.0f, TimerManager::Callback(this, &SwapLayer::SwapToGround), this);
}

void SwapLayer::SwapToInvisible1Sec() {
  TimerManager::AddTimer(1.0f, TimerManager::Callback(this, &SwapLayer::SwapToInvisible), this);
}

}  // namespace game
