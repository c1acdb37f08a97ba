/*
 * Brings terrain pieces up in stages from LateUpdate, which works as a small state machine. It
 * first switches off the children it finds active, then waits for the awake manager to run empty,
 * then alternates between a timed pause and one activation. currentIndex is -1 until that wait
 * ends and afterwards names the next piece; the component disables itself past the last one.
 */
#include "game/core/scenes/terrain_load_group.h"

#include <algorithm>

#include <fmt/format.h>

#include "game/core/scenes/game_object_awake_manager.h"
#include "game/core/scenes/write_console.h"
#include "game/core/updater/expensive_operation_manager.h"
#include "game/core/vr_services/vr_services.h"

namespace game {

float TerrainLoadGroup::ActivateTimerValue() {
  IVRModeManager* vr = IVRModeManager::instance();
  return vr != nullptr && vr->isVR() ? 2.0f : 0.1f;
}

void TerrainLoadGroup::LateUpdate() {
  const int32_t count = static_cast<int32_t>(terrainChildren.size());
  // A missing child has nothing to wake: waiting for it would keep every other piece off.
  const int32_t absent = static_cast<int32_t>(
      std::count_if(terrainChildren.begin(), terrainChildren.end(), [](const auto& c) { return !c; }));
  // With three children, one of them missing, two must be found active and switched off before the
  // staging starts.
  if (numAwaked + absent < count) {
    for (auto& child : terrainChildren) {
      if (child && child->activeSelf()) {
        child->SetActive(false);
        ++numAwaked;
      }
    }
    return;
  }
  // An activation announced last frame goes ahead even if objects have been queued with the awake
  // manager since. A missing child still uses up its turn.
  if (activateNextFrame) {
    ExpensiveOperationManager::AddExpensiveOperationSingleFrame(this, kExpense);
    if (currentIndex >= 0 && currentIndex < count && terrainChildren[static_cast<size_t>(currentIndex)]) {
      terrainChildren[static_cast<size_t>(currentIndex)]->SetActive(true);
    }
    activateNextFrame = false;
    ++currentIndex;
    if (currentIndex >= count) {
      SetEnabled(false);
      return;
    }
    activateTimer.Set(ActivateTimerValue());
  }
  if (GameObjectAwakeManager::HasObjects()) return;
  if (currentIndex < 0) {
    currentIndex = 0;
    activateTimer.Set(ActivateTimerValue());
    return;
  }
  if (activateTimer.finished() && ExpensiveOperationManager::TotalExpense() < 2.0f) {
    activateNextFrame = true;
    ExpensiveOperationManager::AddExpensiveOperationSingleFrame(this, kExpense);
  }
}

void TerrainLoader::Awake() {
  for (const auto& t : terrains) {
    if (!t) continue;
    const engine::Vector3 s = t->size();
    WriteConsole::WriteLine(fmt::format("Initializing Terrain {} {} {}", s.x, s.y, s.z));
  }
}

}  // namespace game
