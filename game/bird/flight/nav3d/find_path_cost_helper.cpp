/*
 * Runs cost computations one after another on a single query. Each start takes the last cost job's
 * handle as its dependency and leaves its own handle there for the next, while jobInfo holds the
 * result until EndFindCost or another start takes it. The inProgress flag says whether there is an
 * answer to ask for.
 */
#include "game/bird/flight/nav3d/find_path_cost_helper.h"

#include <utility>

namespace game {

FindPathCostHelper::FindPathCostHelper(int queryNodePoolSize, engine::Vector3 extents_, int agentType_, int iterations_,
                                       int areaMask_)
    : extents(extents_), agentType(agentType_), areaMask(areaMask_), iterations(iterations_) {
  world = engine::NavMeshWorld::GetDefaultWorld();
  query = engine::NavMeshQuery(world, engine::Allocator::Persistent, queryNodePoolSize);
}

FindPathCostHelper& FindPathCostHelper::operator=(FindPathCostHelper&& other) noexcept {
  if (this != &other) {
    Dispose();
    extents = other.extents;
    agentType = other.agentType;
    areaMask = other.areaMask;
    query = std::move(other.query);
    world = other.world;
    dependency = other.dependency;
    jobInfo = std::move(other.jobInfo);
    inProgress = std::exchange(other.inProgress, false);
    iterations = other.iterations;
  }
  return *this;
}

void FindPathCostHelper::StartFindCost(engine::Vector3 startPosition, engine::Vector3 endPosition, bool scheduleJobs) {
  // The returned cost is dropped on purpose: the call is made to release the old array, after its
  // job if that is still running.
  if (inProgress) jobInfo.GetCostAndCleanup();
  inProgress = true;
  jobInfo =
      FindPathCost::FindCost(query, startPosition, endPosition, extents, agentType, iterations, dependency, areaMask);
  dependency = jobInfo.handle;
  // The mesh must not change under the jobs: a tile swap completes them first.
  world.AddDependency(dependency);
  if (scheduleJobs) engine::JobHandle::ScheduleBatchedJobs();
}

float FindPathCostHelper::EndFindCost() {
  if (!inProgress) return FindPathCost::PATH_NOT_FOUND;
  inProgress = false;
  return jobInfo.GetCostAndCleanup();
}

void FindPathCostHelper::Dispose() {
  if (jobInfo.initialized) {
    // A held computation searches with the query released below, and jobInfo.Dispose alone would
    // only queue the array's release without waiting.
    jobInfo.handle.Complete();
    jobInfo.Dispose();
  }
  inProgress = false;
  if (query.IsCreated()) query.Dispose();
}

}  // namespace game
