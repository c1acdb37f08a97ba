/*
 * Measures a walkable route as a chain of jobs: one turns two points into mesh locations, the next
 * searches between them and adds up the legs. FindCost allocates the buffers and links the jobs by
 * handle; each job writes through a span into a buffer that a later owner holds, so a reader has
 * to wait for the writer's handle. JobInfo keeps the cost buffer, and its initialized flag marks
 * who must still release it: reading, disposing and moving from it each clear the flag.
 */
#include "game/bird/flight/nav3d/find_path_cost.h"

#include <algorithm>
#include <utility>

#include "engine/jobs/job_system.h"
#include "game/bird/flight/nav3d/dispose_job_generic.h"

namespace game {

using engine::JobHandle;
using engine::NativeArray;
using engine::NavMeshLocation;
using engine::PathQueryStatus;
using engine::PolygonId;
using engine::Vector3;

void FindPathCost::FindNavMeshLocs::Execute() {
  const size_t n = std::min(positions.Length(), outputLoc.size());
  for (size_t i = 0; i < n; ++i) outputLoc[i] = query.MapLocation(positions[i], extents, agentType, areaMask);
}

JobHandle FindPathCost::FindNavMeshLocs::Schedule(JobHandle dependsOn) && {
  return engine::JobSystem::Schedule([job = std::move(*this)]() mutable { job.Execute(); }, dependsOn);
}

void FindPathCost::FindPathCostJob::Execute() {
  if (outputCost.empty()) return;
  float& cost = outputCost[0];
  // The failure value is written first, so each bare return further down leaves -1 as the answer.
  cost = PATH_NOT_FOUND;
  if (newLocations.Length() != 2) return;
  const NavMeshLocation start = newLocations[0];
  const NavMeshLocation end = newLocations[1];

  // Both ends are tested before either is reported, so two bad ends give -4 and not the -2 of the
  // start alone.
  const bool startValid = query.IsValid(start);
  const bool endValid = query.IsValid(end);
  if (!startValid || !endValid) {
    cost = !startValid && !endValid ? INVALID_START_AND_END : !startValid ? INVALID_START : INVALID_END;
    return;
  }
  // Inside one convex polygon the straight line is walkable and there is no edge to cross, so no
  // search is needed.
  if (start.polygon == end.polygon) {
    cost = Vector3::Distance(start.position, end.position);
    return;
  }

  // Detail bits count: a search that starts short of nodes or ends partial is no path.
  if (query.BeginFindPath(start, end, areaMask) != PathQueryStatus::InProgress) return;
  int performed = 0;
  if (query.UpdateFindPath(iterations, performed) != PathQueryStatus::Success) return;
  int pathSize = 0;
  query.EndFindPath(pathSize);
  if (pathSize <= 0) return;

  NativeArray<PolygonId> corridor(static_cast<size_t>(pathSize), engine::Allocator::Temp);
  const int count = query.GetPathResult(corridor.AsSpan());
  Vector3 p = start.position;
  float sum = 0.0f;
  // Three polygons have two shared edges, taken at i = 0 and 1. With a single polygon the loop
  // does not run and the cost is the straight distance.
  for (int i = 0; i + 1 < count; ++i) {
    Vector3 left, right;
    // Neighbours in a corridor always share an edge; a corridor that breaks is no path.
    if (!query.GetPortalPoints(corridor[static_cast<size_t>(i)], corridor[static_cast<size_t>(i) + 1], left, right)) {
      corridor.Dispose();
      return;
    }
    Vector3 nearest;
    // Each leg ends at the point nearest to where the last one ended, without looking ahead to the
    // goal. The sum is therefore an estimate and can exceed the shortest route through the same
    // corridor.
    sum += DistanceToSegment(left, right, p, nearest);
    p = nearest;
  }
  cost = sum + Vector3::Distance(p, end.position);
  corridor.Dispose();
}

JobHandle FindPathCost::FindPathCostJob::Schedule(JobHandle dependsOn) && {
  return engine::JobSystem::Schedule([job = std::move(*this)]() mutable { job.Execute(); }, dependsOn);
}

FindPathCost::JobInfo::JobInfo(JobHandle h, NativeArray<float> costs)
    : handle(h), costArray(std::move(costs)), initialized(true) {}

// Clearing the source's flag makes its destructor do nothing, so the array has one owner to
// release it.
FindPathCost::JobInfo::JobInfo(JobInfo&& other) noexcept
    : handle(other.handle),
      costArray(std::move(other.costArray)),
      initialized(std::exchange(other.initialized, false)) {}

FindPathCost::JobInfo& FindPathCost::JobInfo::operator=(JobInfo&& other) noexcept {
  if (this != &other) {
    // The old array may still be written by its own job, so it goes through Dispose before the
    // members are overwritten.
    Dispose();
    handle = other.handle;
    costArray = std::move(other.costArray);
    initialized = std::exchange(other.initialized, false);
  }
  return *this;
}

float FindPathCost::JobInfo::GetCostAndCleanup() {
  if (!initialized) return PATH_NOT_FOUND;
  initialized = false;
  if (!handle.IsCompleted()) {
    std::move(DisposeJobGeneric<float>{std::move(costArray)}).Schedule(handle);
    return PATH_NOT_FOUND;
  }
  handle.Complete();
  const float cost = costArray.Length() == 1 ? costArray[0] : PATH_NOT_FOUND;
  costArray.Dispose();
  return cost;
}

void FindPathCost::JobInfo::Dispose() {
  if (!initialized) return;
  initialized = false;
  if (handle.IsCompleted()) {
    handle.Complete();
    if (costArray.IsCreated()) costArray.Dispose();
  } else {
    std::move(DisposeJobGeneric<float>{std::move(costArray)}).Schedule(handle);
  }
}

FindPathCost::JobInfo FindPathCost::FindCost(engine::NavMeshQuery query, Vector3 startPos, Vector3 endPos,
                                             Vector3 extents, int agentType, int iterations, JobHandle dependency,
                                             int areaMask) {
  NativeArray<Vector3> positions(2, engine::Allocator::TempJob);
  positions[0] = startPos;
  positions[1] = endPos;
  NativeArray<NavMeshLocation> locations(2, engine::Allocator::TempJob);
  NativeArray<float> cost(1, engine::Allocator::TempJob);
  cost[0] = PATH_NOT_FOUND;

  // The arrays' buffers stay where they are when the arrays move into the jobs: the locate
  // job writes the cost job's locations, the cost job writes the JobInfo's cost.
  const std::span<NavMeshLocation> locationView = locations.AsSpan();
  const std::span<float> costView = cost.AsSpan();
  JobHandle locate =
      FindNavMeshLocs{extents, agentType, areaMask, query, std::move(positions), locationView}.Schedule(dependency);
  JobHandle measure = FindPathCostJob{std::move(locations), areaMask, iterations, costView, query}.Schedule(locate);
  return JobInfo(measure, std::move(cost));
}

float FindPathCost::DistanceToSegment(Vector3 start, Vector3 end, Vector3 point, Vector3& nearest) {
  const Vector3 d = end - start;
  const float length = d.magnitude();
  if (length == 0.0f) {
    nearest = start;
  } else {
    // The direction has length one, so t is a distance along the segment. From (0,0,0) to (4,0,0)
    // with the point (7,4,0), t is 7, clamped to 4: the nearest point is (4,0,0), 5 away.
    const Vector3 direction = d / length;
    const float t = std::clamp(Vector3::Dot(point - start, direction), 0.0f, length);
    nearest = start + direction * t;
  }
  return Vector3::Distance(nearest, point);
}

}  // namespace game
