#pragma once
// FindPathCostHelper: one user's measurer of walking distances. It owns a long-lived query on
// the default navigation world and runs one computation at a time: StartFindCost schedules the
// two jobs of FindPathCost (each new computation after the previous one, so jobs sharing the
// query never overlap) and registers them as readers of the meshes; EndFindCost, typically a
// frame later, takes the result.
//
//   FindPathCostHelper cost(256, {1, 2, 1}, 0, 100, -1);
//   cost.StartFindCost(from, to, true);
//   ...next frame...
//   float metres = cost.EndFindCost();   // a length, a negative FindPathCost constant, or -1
//
// EndFindCost answers -1 both for "no path" and for a job that has not finished yet (whose
// result is then lost); callers that need to tell them apart collect a frame later, when a
// job scheduled in a simulated frame has always finished. Move-only; the destructor disposes
// what Dispose has not.

#include "engine/jobs/job_handle.h"
#include "engine/math/vector3.h"
#include "engine/nav/nav_mesh_query.h"
#include "engine/nav/nav_mesh_world.h"
#include "game/bird/flight/nav3d/find_path_cost.h"

namespace game {

class FindPathCostHelper {
 public:
  FindPathCostHelper() = default;
  FindPathCostHelper(int queryNodePoolSize, engine::Vector3 extents, int agentType, int iterations, int areaMask);
  FindPathCostHelper(FindPathCostHelper&&) noexcept = default;
  FindPathCostHelper& operator=(FindPathCostHelper&& other) noexcept;
  FindPathCostHelper(const FindPathCostHelper&) = delete;
  FindPathCostHelper& operator=(const FindPathCostHelper&) = delete;
  ~FindPathCostHelper() { Dispose(); }

  // Discards a computation in progress, then starts one; `scheduleJobs` hands the jobs to the
  // workers at once.
  void StartFindCost(engine::Vector3 startPosition, engine::Vector3 endPosition, bool scheduleJobs);
  // -1 when nothing is in progress; otherwise the computation's result (see above).
  float EndFindCost();

  bool InProgress() const { return inProgress; }
  engine::JobHandle LastHandle() const { return dependency; }

  // Waits for a computation still held and releases it, then the query.
  void Dispose();

  engine::Vector3 extents;
  int agentType = 0;
  int areaMask = -1;
  engine::NavMeshQuery query;
  engine::NavMeshWorld world;
  engine::JobHandle dependency;
  FindPathCost::JobInfo jobInfo;
  bool inProgress = false;
  int iterations = 0;
};

}  // namespace game
