/*
 * Turns path requests into worker jobs that run on recycled route objects. FindPath fills a
 * route's own job and schedules it, and CheckResult later copies the job's outcome into the route.
 * ReturnPathToPool frees the arrays at once if the search has ended; otherwise it parks the route
 * in draining_ until CollectDrained finds its release jobs finished. Ownership stays in routes_
 * throughout, while pathPool and draining_ hold plain pointers into it.
 */
#include "game/bird/flight/nav3d/a_star_3d.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "engine/jobs/job_system.h"
#include "engine/log/log.h"
#include "game/bird/flight/nav3d/dispose_job.h"
#include "game/bird/flight/nav3d/dispose_job_generic.h"
#include "game/bird/flight/nav3d/find_path_async_job.h"
#include "game/bird/flight/nav3d/nav_graph_3d.h"
#include "game/bird/flight/nav3d/path_data_internal.h"

namespace game {

using engine::JobHandle;
using engine::NativeArray;
using engine::Vector3;

namespace {

// Every live AStar3D, for CompleteAllSearches. Main thread only. Never destroyed, so that an
// AStar3D going away at exit still finds it.
std::vector<AStar3D*>& Instances() {
  static auto* instances = new std::vector<AStar3D*>();
  return *instances;
}

}  // namespace

const char* AStar3D::ToString(PathResult result) {
  switch (result) {
    case PathResult::NONE: return "NONE";
    case PathResult::INPROGRESS: return "INPROGRESS";
    case PathResult::INVALIDSTART: return "INVALIDSTART";
    case PathResult::INVALIDDEST: return "INVALIDDEST";
    case PathResult::COMPLETE: return "COMPLETE";
    case PathResult::NOTFOUND: return "NOTFOUND";
  }
  return "UNKNOWN";
}

// ---- PathDataInternal ----

void AStar3D::PathDataInternal::CheckResult() {
  // The outcome is taken over once, and not before the job has ended, since the job writes that
  // array while it runs.
  if (!jobHandle.IsCompleted() || result != PathResult::NONE) return;
  jobHandle.Complete();
  if (job.pathResult.IsCreated() && job.pathResult.Length() > 0) result = job.pathResult[0];
}

Vector3 AStar3D::PathDataInternal::Item(int index) const {
  return job.returnPathNodes[static_cast<size_t>(index)].Position;
}

// Entries hold the node index minus the graph's first portal index. With three root cubes, cube 0
// is stored as -3 and the first portal, node 3, as 0, so the sign alone tells them apart.
bool AStar3D::PathDataInternal::IsPortal(int index) const {
  return job.returnPathNodes[static_cast<size_t>(index)].portalIndex >= 0;
}

float AStar3D::PathDataInternal::GetPortalHalfSize(int index) const {
  const int portal = job.returnPathNodes[static_cast<size_t>(index)].portalIndex;
  if (portal < 0) return 0.0f;
  const auto& sizes = NavGraph3D::PortalHalfSizes;
  // The sizes are shared by all graphs, so a route found on an earlier graph can name a portal
  // beyond the present list.
  if (static_cast<size_t>(portal) >= sizes.size()) {
    engine::Debug::LogError(fmt::format("Route entry {} is portal {}, but the active graph lists {} portal sizes",
                                        index, portal, sizes.size()));
    return 0.0f;
  }
  return sizes[static_cast<size_t>(portal)];
}

// ---- AStar3D ----

AStar3D::AStar3D(NavGraph3D* graph) : navGraph(graph) { Instances().push_back(this); }

// Searches must end before routes_ goes, and leaving the list keeps CompleteAllSearches from
// calling a dead object.
AStar3D::~AStar3D() {
  CompleteSearches();
  auto& all = Instances();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void AStar3D::ChangeGraph(NavGraph3D* graph) { navGraph = graph; }

void AStar3D::CollectDrained() {
  for (size_t i = 0; i < draining_.size();) {
    PathDataInternal* p = draining_[i];
    if (p->drainHandle_.IsCompleted()) {
      p->drainHandle_ = {};
      pathPool.push_back(p);
      // The last element fills the gap and i stays put, so that it is checked too: [a, b, c] with
      // a finished becomes [c, b], and c is next.
      draining_[i] = draining_.back();
      draining_.pop_back();
    } else {
      ++i;
    }
  }
}

AStar3D::PathData* AStar3D::FindPath(Vector3 source, Vector3 destination, float maxNodeSearchRange) {
  NavGraph3D* graph = navGraph.Get();
  if (graph == nullptr) {
    engine::Debug::LogError("AStar3D: no graph to search");
    return nullptr;
  }
  // Done before the pool is looked at, so that a route drained by now can serve this request.
  CollectDrained();
  PathDataInternal* path;
  if (!pathPool.empty()) {
    path = pathPool.back();
    pathPool.pop_back();
  } else {
    routes_.push_back(std::make_unique<PathDataInternal>(this));
    path = routes_.back().get();
  }

  // CheckResult reads the job's outcome only while this is NONE; a result left from the last use
  // would hide the new one.
  path->result = PathResult::NONE;
  path->isPooled = false;
  path->hasBeenStarted = true;
  FindPathAsyncJob& job = path->job;
  job.source = source;
  job.destination = destination;
  job.maxNodeSearchRange = maxNodeSearchRange;
  job.navGraph = graph->nativeGraph3D.AsReadOnly();

  job.pathResult = NativeArray<PathResult>::Recycled(1, engine::Allocator::Persistent);
  job.returnPathNodes =
      NativeArray<PathData::PathNodeData>::Recycled(FindPathAsyncJob::maxPathNodes, engine::Allocator::Persistent);

  path->jobHandle = job.Schedule();
  JobHandle::ScheduleBatchedJobs();
  return path;
}

void AStar3D::ReturnPathToPool(PathData* path) {
  if (path == nullptr) return;
  auto* p = dynamic_cast<PathDataInternal*>(path);
  // A foreign route in this pool would dangle once its real owner is destroyed.
  if (p == nullptr || p->owner_ != this) {
    engine::Debug::LogError("AStar3D: a route was returned to a pathfinder that did not make it");
    return;
  }
  // Pooling a route twice would hand one object to two requests.
  if (p->isPooled) {
    engine::Debug::LogError("Pooled path returned to pool again!");
    return;
  }
  CollectDrained();
  FindPathAsyncJob& job = p->job;
  bool drains = false;
  if (p->jobHandle.IsCompleted()) {
    p->jobHandle.Complete();
    if (job.returnPathNodes.IsCreated()) job.returnPathNodes.Dispose();
    if (job.pathResult.IsCreated()) job.pathResult.Dispose();
  } else {
    // The releases are chained search, nodes, result, so drainHandle_ on the last one stands for
    // all three.
    const JobHandle routeReleased = std::move(DisposeJob{std::move(job.returnPathNodes)}).Schedule(p->jobHandle);
    p->drainHandle_ = std::move(DisposeJobGeneric<PathResult>{std::move(job.pathResult)}).Schedule(routeReleased);
    JobHandle::ScheduleBatchedJobs();
    drains = true;
  }
  p->jobHandle = {};
  p->hasBeenStarted = false;
  // Set for a draining route as well, so a second return is refused even before it reaches
  // pathPool.
  p->isPooled = true;
  if (drains)
    draining_.push_back(p);
  else
    pathPool.push_back(p);
}

void AStar3D::CompleteSearches() {
  for (auto& r : routes_) {
    if (r->hasBeenStarted && !r->jobHandle.IsCompleted()) r->jobHandle.Complete();
  }
  // Returned routes have hasBeenStarted cleared and are passed over by the loop above; their last
  // release job is waited for instead.
  for (PathDataInternal* p : draining_) p->drainHandle_.Complete();
  CollectDrained();
}

void AStar3D::CompleteAllSearches() {
  for (AStar3D* a : Instances()) a->CompleteSearches();
}

}  // namespace game
