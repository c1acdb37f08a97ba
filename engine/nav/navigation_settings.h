#pragma once
// NavigationSettings: the agent types, the voxel and tile sizes and the 16 areas that the
// navigation meshes are built with. The game reads them from content
// ("assets/navigation.yaml") with Load at start-up; until then (and after the engine world's
// reset) the built-in settings hold: one agent type 0 "Humanoid", areas 0 "Walkable",
// 1 "Not Walkable" and 2 "Jump".
//
// The file:
//
//   cellSize: 0.1666667     # horizontal voxel size in metres (> 0)
//   cellHeight: 0.1         # vertical voxel size in metres (> 0)
//   tileSize: 256           # tile edge in voxels (> 0); tiles lie on a fixed grid from the origin
//   agentTypes:
//     - {id: 0, name: Humanoid, radius: 0.5, height: 2, stepHeight: 0.4, maxSlope: 45,
//        queryExtents: [1, 2, 1]}
//   areas:
//     - {index: 0, name: Walkable, cost: 1}
//     - {index: 1, name: Not Walkable, cost: 1}
//
// radius and height must be above 0, stepHeight at least 0, maxSlope (degrees) within
// (0, 90), queryExtents (the half extents of the box in which agents of the type are placed
// and their destinations mapped) above 0 on every axis, an area index 0 to 15 and its cost at
// least 1. Area 1 is never meshed: geometry of that area only blocks. A bad value is logged
// with the file and the field and replaced by its default; an agent type with a duplicate id
// and an area with a bad or duplicate index are left out (logged). Areas the file does not
// list have no name and cost 1. A file that cannot be parsed, or has no usable agent type,
// changes nothing.
//
// Loading new settings while meshes exist rebuilds every mesh from the loaded geometry.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector3.h"

namespace engine {

struct NavMeshAgentType {
  int id = 0;
  std::string name = "Humanoid";
  float radius = 0.5f;
  float height = 2.0f;
  float stepHeight = 0.4f;
  float maxSlope = 45.0f;
  Vector3 queryExtents{1.0f, 2.0f, 1.0f};
};

struct NavMeshArea {
  std::string name;
  float cost = 1.0f;
};

class NavigationSettings {
 public:
  static constexpr int kAreaCount = 16;
  static constexpr int kNotWalkableArea = 1;

  // Replaces the settings with those of a YAML text; `source` names it in log lines. False
  // when nothing changed (see above).
  static bool Load(std::string_view yamlText, std::string_view source);

  static const std::vector<NavMeshAgentType>& agentTypes();
  // Null for an id no agent type has.
  static const NavMeshAgentType* FindAgentType(int id);
  static float cellSize();
  static float cellHeight();
  static int tileSize();
  // Area 0 to 15; an empty name and cost 1 outside.
  static const std::string& AreaName(int area);
  static float AreaCost(int area);
  // -1 when no area has the name.
  static int AreaFromName(std::string_view name);

  // Back to the built-in settings (the engine world's reset does this).
  static void Reset();
  // Bumped by every change; meshes built with older settings are rebuilt.
  static int version();
};

}  // namespace engine
