#pragma once
// The manager of the terrain pieces. Terrains stay loaded; a piece counts as present while its
// object is on the ground layer (seen and walked on) and as absent on the invisible layer.
// Every piece starts on the default layer so that it is drawn for the first frames, and on the
// third pass of its per-frame callback the manager hides every piece still on the default
// layer; switches (`SwapLayer`) make pieces present or absent meanwhile and later.
//
// The footstep sounds ask it for the present piece under a point and the point's position in
// that piece's splat maps. A piece whose data is missing or has a horizontal size of 0 is
// logged once when the manager starts and is never found.

#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/render/terrain.h"
#include "game/core/updater/updater.h"
#include "game/presentation/audio/anim_events/terrain_load_tracker.h"

namespace game {

class AlwaysOnTerrain : public engine::Behaviour {
  AERIE_COMPONENT(AlwaysOnTerrain, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<AlwaysOnTerrain>& t);

  // The manager that started last, or null.
  static AlwaysOnTerrain* instance() { return instance_.Get(); }

  // Puts the first terrain with this data on the ground layer.
  void ActivateTerrain(const engine::TerrainData* terrainData);
  // Puts the first terrain with this data on the invisible layer.
  void DeactivateTerrain(const engine::TerrainData* terrainData);
  // Puts every terrain with other data on the invisible layer.
  void DeactivateAllExcept(const engine::TerrainData* terrainData);

  // The load tracker of the first present terrain (in list order, with a tracker) whose
  // horizontal extent, edges included, holds the point's x and z, and the point's splat-map
  // position on it. Without a manager or such a terrain: no tracker and (0, 0).
  static engine::Vector2 FindTerrainForPoint(const engine::Vector3& point, TerrainLoadTracker*& tracker);

  std::vector<engine::Ref<engine::Terrain>> terrains;
  // One per terrain, gathered from the terrains' objects at start (null where there is none).
  std::vector<engine::Ref<TerrainLoadTracker>> loadTrackers;
  int groundLayer = 0;
  int invisibleLayer = 0;
  int defaultLayer = 0;
  int updateCount = 0;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void CountDown();
  static void MoveTo(engine::Terrain* terrain, int layer);

  static engine::Ref<AlwaysOnTerrain> instance_;
  Updater::UpdateHandle updateHandle_;
};

inline engine::Ref<AlwaysOnTerrain> AlwaysOnTerrain::instance_;

inline engine::Vector2 AlwaysOnTerrain::FindTerrainForPoint(const engine::Vector3& point,
                                                            TerrainLoadTracker*& tracker) {
  tracker = nullptr;
  const AlwaysOnTerrain* self = instance();
  if (self == nullptr) return engine::Vector2(0.0f, 0.0f);
  for (size_t i = 0; i < self->terrains.size() && i < self->loadTrackers.size(); ++i) {
    const engine::Terrain* terrain = self->terrains[i].Get();
    TerrainLoadTracker* found = self->loadTrackers[i].Get();
    if (terrain == nullptr || found == nullptr) continue;
    if (terrain->gameObject()->layer() != self->groundLayer) continue;
    const engine::TerrainData* data = terrain->terrainData();
    if (data == nullptr) continue;
    const engine::Vector3 size = data->size();
    if (!(size.x > 0.0f) || !(size.z > 0.0f)) continue;
    const engine::Vector3 origin = terrain->transform()->position();
    const float dx = point.x - origin.x;
    const float dz = point.z - origin.z;
    if (dx < 0.0f || dz < 0.0f || dx > size.x || dz > size.z) continue;
    tracker = found;
    return engine::Vector2(dx * static_cast<float>(data->alphamapWidth()) / size.x,
                           dz * static_cast<float>(data->alphamapHeight()) / size.z);
  }
  return engine::Vector2(0.0f, 0.0f);
}

}  // namespace game
