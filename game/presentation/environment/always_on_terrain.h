#pragma once
// The minimal terrain service that the footstep sounds ask for the terrain under a point. It
// answers that there is none; the presentation subsystem replaces it with the manager of the
// terrain pieces, which finds the ground-layer piece under the point and the point's position
// in that piece's splat maps.

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace game {

class TerrainLoadTracker;

class AlwaysOnTerrain {
 public:
  // The load tracker of the terrain under the point (here always none) and the point's
  // splat-map position on it ((0, 0) without a terrain).
  static engine::Vector2 FindTerrainForPoint(const engine::Vector3& point, TerrainLoadTracker*& tracker) {
    (void)point;
    tracker = nullptr;
    return engine::Vector2(0.0f, 0.0f);
  }
};

}  // namespace game
