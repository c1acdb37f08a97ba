#pragma once
// GlobalNavQueries: one shared navigation-mesh query for instant point checks on the main
// thread: snapping a point onto the mesh and testing whether a location still exists. The
// query is made on first use, on the default navigation world once it holds a mesh, and kept;
// when that world goes (its meshes all unloaded, or the engine world reset) the next use takes
// the default world again. Without a navigation mesh the operations answer the empty location
// and false. The engine world's reset drops the instance.

#include "engine/math/vector3.h"
#include "engine/nav/nav_mesh_query.h"
#include "engine/nav/nav_mesh_world.h"
#include "engine/nav/nav_types.h"

namespace game {

class GlobalNavQueries {
 public:
  static GlobalNavQueries& instance();

  // The location nearest to `pos` within `extents`, for that agent type and area mask.
  static engine::NavMeshLocation MapLocation(engine::Vector3 pos, engine::Vector3 extents, int agentTypeId,
                                             int areaMask);
  // Whether the location still refers to a live polygon.
  static bool IsValid(engine::NavMeshLocation loc);
  // When its world is valid: releases the query and forgets the world.
  static void Dispose();

  engine::NavMeshQuery query;
  engine::NavMeshWorld world;

 private:
  // Ready to answer: the stored world is valid, or the default world is and the query was
  // made on it.
  bool CheckInit();
};

}  // namespace game
