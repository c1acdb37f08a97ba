#pragma once
// FindPathCost: the length of the walkable route between two points, measured by two worker
// jobs over the navigation mesh. The first maps both points onto the mesh; the second searches
// the polygon corridor between them and walks it: from the start to the nearest point of each
// edge crossed in turn, then to the end. The result is that length or one of the negative
// constants below.
//
//   FindPathCost::JobInfo info = FindPathCost::FindCost(query, from, to, extents, 0, 100, {}, -1);
//   ...a frame later...
//   float cost = info.GetCostAndCleanup();   // -1 while the job is still running
//
// A result asked for before the cost job has completed is -1, the same value as "no path":
// the caller cannot tell the two apart, and the abandoned job's cost array is released by a
// job scheduled after it. The position and location arrays move into the jobs that use them
// last and go when those jobs have run.

#include <span>

#include "engine/jobs/job_handle.h"
#include "engine/jobs/native_array.h"
#include "engine/math/vector3.h"
#include "engine/nav/nav_mesh_query.h"
#include "engine/nav/nav_types.h"

namespace game {

class FindPathCost {
 public:
  // Returned in place of a length.
  static constexpr float PATH_NOT_FOUND =
      -1.0f;  // no complete path within the budget, a bad location array, no result yet
  static constexpr float INVALID_START = -2.0f;  // the start is not on the mesh (within the extents)
  static constexpr float INVALID_END = -3.0f;    // the end is not on the mesh
  static constexpr float INVALID_START_AND_END = -4.0f;

  // Maps each position onto the mesh: outputLoc[i] for positions[i].
  struct FindNavMeshLocs {
    engine::Vector3 extents;
    int agentType = 0;
    int areaMask = -1;
    engine::NavMeshQuery query;
    engine::NativeArray<engine::Vector3> positions;
    std::span<engine::NavMeshLocation> outputLoc;  // owned by the cost job that reads it

    void Execute();
    engine::JobHandle Schedule(engine::JobHandle dependsOn) &&;
  };

  // Searches from newLocations[0] to newLocations[1] and writes the corridor's length (or a
  // negative constant) into outputCost[0].
  struct FindPathCostJob {
    engine::NativeArray<engine::NavMeshLocation> newLocations;
    int areaMask = -1;
    int iterations = 0;
    std::span<float> outputCost;  // owned by the JobInfo that reads it
    engine::NavMeshQuery query;

    void Execute();
    engine::JobHandle Schedule(engine::JobHandle dependsOn) &&;
  };

  // A cost job's handle and its one-entry cost array. Move-only; letting go of one that is
  // initialised (destroying it or assigning over it) disposes it, so its array is never freed
  // under the running job.
  struct JobInfo {
    engine::JobHandle handle;
    engine::NativeArray<float> costArray;
    bool initialized = false;

    JobInfo() = default;
    JobInfo(engine::JobHandle h, engine::NativeArray<float> costs);
    JobInfo(JobInfo&& other) noexcept;
    JobInfo& operator=(JobInfo&& other) noexcept;
    JobInfo(const JobInfo&) = delete;
    JobInfo& operator=(const JobInfo&) = delete;
    ~JobInfo() { Dispose(); }

    // -1 when not initialised, and -1 when the job has not completed (its array is then
    // released after it). Otherwise the job's result. Either way no longer initialised.
    float GetCostAndCleanup();
    // Releases the cost array: at once when the job has completed, otherwise after it.
    void Dispose();
  };

  // Schedules the locate job after `dependency` and the cost job after the locate job.
  static JobInfo FindCost(engine::NavMeshQuery query, engine::Vector3 startPos, engine::Vector3 endPos,
                          engine::Vector3 extents, int agentType, int iterations, engine::JobHandle dependency,
                          int areaMask);

  // The distance from `point` to the nearest point of the segment from `start` to `end`, which
  // goes to `nearest` (the start for a segment of no length).
  static float DistanceToSegment(engine::Vector3 start, engine::Vector3 end, engine::Vector3 point,
                                 engine::Vector3& nearest);
};

}  // namespace game
