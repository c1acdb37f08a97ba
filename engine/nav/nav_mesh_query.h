#pragma once
// NavMeshQuery: the low-level queries over the navigation meshes: mapping a point to a mesh
// location, testing a location, a path search run in slices, its polygon corridor and the
// portals between polygons. Usable from worker jobs: one query serves one thread at a time,
// and a job that uses it is registered with NavMeshWorld::AddDependency.
//
//   NavMeshQuery q(NavMeshWorld::GetDefaultWorld(), Allocator::Persistent, 256);
//   NavMeshLocation a = q.MapLocation(from, {0.5f, 1, 0.5f}, 0), b = q.MapLocation(to, ...);
//   if (q.BeginFindPath(a, b) == PathQueryStatus::InProgress) {
//     int done = 0;
//     PathQueryStatus s = q.UpdateFindPath(100, done);   // Success only on reaching b
//     int n = 0;
//     q.EndFindPath(n);
//     q.GetPathResult(corridor);                          // n polygons from a's to b's
//   }
//
// A query is a handle: copies share one query (a job captures a copy); Dispose releases it
// for every copy. The node pool bounds the search (and the corridor's length; Detour needs 4
// nodes at least, so a smaller pool gets 4); a query with no nodes answers point questions
// only, and a search on it fails with InvalidParam.
//
// Status and detail bits are Detour's, with two differences: UpdateFindPath answers Success
// only when the search reached the end polygon; when its open list ran dry short of it the
// answer carries PartialResult as well (Detour says plain Success there and tells partial
// only when finalising). Start and end on one polygon is answered Success by BeginFindPath,
// before any search, with a corridor of that one polygon.
//
// Bad input: a non-finite point or an extent that is not above 0 maps to the empty location;
// a search between invalid or empty locations, of two agent types or with non-finite points
// fails with InvalidParam. A query of a world that has been reset answers the empty location,
// false and Failure.

#include <memory>
#include <span>

#include "engine/jobs/native_array.h"
#include "engine/nav/nav_mesh_world.h"
#include "engine/nav/nav_types.h"

namespace engine {

namespace nav_detail {
struct QueryState;
}

class NavMeshQuery {
 public:
  NavMeshQuery() = default;
  NavMeshQuery(NavMeshWorld world, Allocator allocator, int pathNodePoolSize = 0);

  bool IsCreated() const { return state_ != nullptr; }
  // Releases the query; a second Dispose, or one of a query never made, is an error (logged).
  void Dispose();

  // The point of a polygon nearest to `position` within the box of half size `extents`, for
  // that agent type and area mask (Detour's nearest-polygon measure: a point over a polygon is
  // as near as its height above it, less the step height); the empty location when none.
  NavMeshLocation MapLocation(Vector3 position, Vector3 extents, int agentTypeID, int areaMask = -1) const;
  // Whether the polygon (of the location) still exists.
  bool IsValid(PolygonId polygon) const;
  bool IsValid(NavMeshLocation location) const { return IsValid(location.polygon); }
  int GetAgentTypeIdForPolygon(PolygonId polygon) const { return polygon.agentTypeID; }

  // `costs`, when given, holds the cost of each area 0 to 15 (at least 1 each) in place of
  // the settings' costs.
  PathQueryStatus BeginFindPath(NavMeshLocation start, NavMeshLocation end, int areaMask = -1,
                                std::span<const float> costs = {});
  PathQueryStatus UpdateFindPath(int iterations, int& iterationsPerformed);
  // Ends the search: its corridor (as far as it got) is kept for GetPathResult.
  PathQueryStatus EndFindPath(int& pathSize);
  // Copies the corridor's polygons, from the start's; the number copied.
  int GetPathResult(std::span<PolygonId> path) const;
  // The end points of the edge between two neighbouring polygons (left and right seen from
  // the first); false when they do not share one.
  bool GetPortalPoints(PolygonId polygon, PolygonId neighbourPolygon, Vector3& left, Vector3& right) const;

 private:
  // The state of a live query; null (with a logged error for a disposed one) otherwise.
  nav_detail::QueryState* Live(const char* operation) const;

  std::shared_ptr<nav_detail::QueryState> state_;
};

}  // namespace engine
