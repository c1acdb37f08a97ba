/*
 * Shows and hides terrain pieces by moving their objects between layers instead of loading or
 * unloading them. Awake works out the three layers, moves each piece to the default one and
 * registers a countdown; its third pass hides the pieces that nothing has switched in the meantime
 * and then unregisters itself. The switching methods find pieces by the identity of their terrain
 * data and can be called during the countdown or after it. The tracker list built in Awake must
 * stay parallel to the terrain list, because the point lookup pairs them by index.
 */
#include "game/presentation/environment/always_on_terrain.h"

#include "engine/log/log.h"
#include "engine/object/transform.h"

namespace game {

// Awake overwrites all three layer fields, so values loaded for them do not last.
void AlwaysOnTerrain::Describe(engine::TypeBuilder<AlwaysOnTerrain>& t) {
  t.Field("terrains", &AlwaysOnTerrain::terrains);
  t.Field("groundLayer", &AlwaysOnTerrain::groundLayer);
  t.Field("invisibleLayer", &AlwaysOnTerrain::invisibleLayer);
  t.Field("defaultLayer", &AlwaysOnTerrain::defaultLayer);
}

void AlwaysOnTerrain::Awake() {
  instance_ = this;
  // The manager's own object defines the ground layer, so it has to be on that layer before it
  // wakes.
  groundLayer = gameObject()->layer();
  // The first terrain's authored layer is the hidden one; with no terrain, the named layer.
  engine::Terrain* first = terrains.empty() ? nullptr : terrains.front().Get();
  if (first != nullptr) {
    // Read before the loop below moves this terrain to the default layer; afterwards its authored
    // layer would be lost.
    invisibleLayer = first->gameObject()->layer();
  } else {
    const int named = engine::LayerMask::NameToLayer("Invisible");
    if (named < 0) engine::Debug::LogError("AlwaysOnTerrain: no layer is named \"Invisible\"", this);
    // A negative result means the name is unknown; layer 0 is used so that SetLayer gets a valid
    // index.
    invisibleLayer = named < 0 ? 0 : named;
  }
  defaultLayer = engine::LayerMask::NameToLayer("Default");
  if (defaultLayer < 0) defaultLayer = 0;
  loadTrackers.clear();
  for (const engine::Ref<engine::Terrain>& ref : terrains) {
    engine::Terrain* terrain = ref.Get();
    if (terrain == nullptr) {
      engine::Debug::LogError("AlwaysOnTerrain: an empty entry in the terrain list is skipped", this);
      // The empty placeholder keeps later trackers at the same index as their terrains.
      loadTrackers.emplace_back();
      continue;
    }
    const engine::TerrainData* data = terrain->terrainData();
    // Written as negated comparisons so that a NaN size is reported too. Such a piece is still
    // moved between layers like the others.
    if (data == nullptr || !(data->size().x > 0.0f) || !(data->size().z > 0.0f)) {
      engine::Debug::LogErrorFormat("AlwaysOnTerrain: terrain '{}' has no data or a size of 0; no point lies on it",
                                    terrain->gameObject()->name());
    }
    terrain->gameObject()->SetLayer(defaultLayer);
    // Looked up by name: the trackers belong to the footstep sounds, which build on this module.
    loadTrackers.emplace_back(
        static_cast<TerrainLoadTracker*>(terrain->gameObject()->GetComponent("TerrainLoadTracker")));
  }
  // Counts 3, 2, 1, 0, so the pieces stay drawn for two passes and are hidden on the third.
  updateCount = 3;
  if (Updater* updater = Updater::instance()) updateHandle_ = updater->AddUpdate([this] { CountDown(); });
}

void AlwaysOnTerrain::OnDestroy() {
  if (updateHandle_.IsValid()) {
    if (Updater* updater = Updater::instance()) updater->RemoveUpdate(updateHandle_);
    updateHandle_.Invalidate();
  }
  // A manager that started later may have taken the slot, and it must stay registered when this
  // one goes.
  if (instance_.Get() == this) instance_ = nullptr;
}

void AlwaysOnTerrain::CountDown() {
  if (--updateCount > 0) return;
  for (const engine::Ref<engine::Terrain>& ref : terrains) {
    engine::Terrain* terrain = ref.Get();
    // A piece that was switched during the countdown has left the default layer and is passed over
    // here.
    if (terrain != nullptr && terrain->gameObject()->layer() == defaultLayer) MoveTo(terrain, invisibleLayer);
  }
  if (Updater* updater = Updater::instance()) updater->RemoveUpdate(updateHandle_);
  updateHandle_.Invalidate();
}

void AlwaysOnTerrain::MoveTo(engine::Terrain* terrain, int layer) {
  if (terrain->gameObject()->layer() != layer) terrain->gameObject()->SetLayer(layer);
}

// Compares data by pointer and stops at the first match; data that no piece uses changes nothing.
void AlwaysOnTerrain::ActivateTerrain(const engine::TerrainData* terrainData) {
  for (const engine::Ref<engine::Terrain>& ref : terrains) {
    engine::Terrain* terrain = ref.Get();
    if (terrain != nullptr && terrain->terrainData() == terrainData) {
      MoveTo(terrain, groundLayer);
      return;
    }
  }
}

void AlwaysOnTerrain::DeactivateTerrain(const engine::TerrainData* terrainData) {
  for (const engine::Ref<engine::Terrain>& ref : terrains) {
    engine::Terrain* terrain = ref.Get();
    if (terrain != nullptr && terrain->terrainData() == terrainData) {
      MoveTo(terrain, invisibleLayer);
      return;
    }
  }
}

// The excepted piece is not activated: it keeps whatever layer it is on.
void AlwaysOnTerrain::DeactivateAllExcept(const engine::TerrainData* terrainData) {
  for (const engine::Ref<engine::Terrain>& ref : terrains) {
    engine::Terrain* terrain = ref.Get();
    if (terrain != nullptr && terrain->terrainData() != terrainData) MoveTo(terrain, invisibleLayer);
  }
}

}  // namespace game
