#pragma once
// NavMesh: point sampling on the navigation meshes and the areas by name. Main thread.
//
// SamplePosition finds the point of the meshes nearest to `sourcePosition` (true distance)
// within `maxDistance`, on a polygon whose area is in `areaMask`. The form with an area mask
// looks in the mesh of every agent type (the nearest point wins; at equal distance the lower
// agent type id); the form with a filter looks in its agent type's mesh only. A non-finite
// source, a distance that is not above 0 (or is not a number) or an unknown agent type find
// nothing.

#include <string_view>

#include "engine/math/vector3.h"
#include "engine/nav/nav_types.h"

namespace engine {

class NavMesh {
 public:
  static constexpr int AllAreas = -1;

  static bool SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);
  static bool SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance, NavMeshQueryFilter filter);

  // The area's index, -1 when no area has the name.
  static int GetAreaFromName(std::string_view name);
  static float GetAreaCost(int area);
};

}  // namespace engine
