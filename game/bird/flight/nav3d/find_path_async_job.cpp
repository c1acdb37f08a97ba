/*
 * Runs one A* search over the cube graph. Both points are first resolved to connected nodes, then
 * nodes are popped in order of F until the end node comes off the heap or the heap runs empty. The
 * heap, the per-node records and the route share node indices as their key. The parent links left
 * in the records are finally walked back from the end node to fill the route.
 */
#include "game/bird/flight/nav3d/find_path_async_job.h"

#include <algorithm>

#include "engine/jobs/job_system.h"
#include "engine/log/log.h"
#include "game/bird/flight/nav3d/node_index_heap.h"

namespace game {

using engine::NativeArray;
using engine::Vector3;
using PathNodeData = AStar3D::PathData::PathNodeData;

namespace {

// The heap's order check after each step looks at the entry that step moved: a full check over
// the heap after every step would make the search quadratic in the open list.
bool HeapInOrder(const NodeIndexHeap& heap) { return heap.VerifyAt(heap.lastMoved); }

}  // namespace

// A result of 0 or more is inside the graph and has connections, so Execute only tests the sign.
int AStar3D::FindPathAsyncJob::FindEndpoint(Vector3 point) const {
  const auto usable = [this](int node) {
    return node >= 0 && static_cast<size_t>(node) < navGraph.graphNodes.Length() &&
           navGraph.graphNodes[static_cast<size_t>(node)].HasAnyConnections();
  };
  int node = navGraph.GetNearestNodeAtPosition(point, maxNodeSearchRange, Vector3::up);
  if (!usable(node))
    node = navGraph.GetNearestNodeAtPosition(point + Vector3(0, kRetryHeight, 0), maxNodeSearchRange, Vector3::up);
  return usable(node) ? node : -1;
}

void AStar3D::FindPathAsyncJob::Execute() { Execute(returnPathNodes.AsSpan(), pathResult.AsSpan()); }

// With both points unusable the outcome is INVALIDSTART, since the start is resolved first. The
// route is written only on COMPLETE; other outcomes leave its entries as they were.
void AStar3D::FindPathAsyncJob::Execute(std::span<PathNodeData> route, std::span<PathResult> result) const {
  if (result.empty()) return;
  const size_t nodeCount = navGraph.graphNodes.Length();
  if (nodeCount == 0) {
    result[0] = PathResult::INVALIDSTART;
    return;
  }
  const int start = FindEndpoint(source);
  if (start < 0) {
    result[0] = PathResult::INVALIDSTART;
    return;
  }
  const int end = FindEndpoint(destination);
  if (end < 0) {
    result[0] = PathResult::INVALIDDEST;
    return;
  }
  result[0] = PathResult::INPROGRESS;

  const auto nodes = navGraph.graphNodes.AsSpan();
  const auto connections = navGraph.connections.AsSpan();
  // The search reads a record's `state` before writing it, so each has to begin as NONE.
  NativeArray<DynamicNodeData> data = NativeArray<DynamicNodeData>::Recycled(nodeCount);
  NativeArray<int32_t> openStorage = NativeArray<int32_t>::Recycled(nodeCount);
  NativeArray<int32_t> heapPositions = NativeArray<int32_t>::Recycled(nodeCount);
  NativeArray<int32_t> closedOrder = NativeArray<int32_t>::Recycled(nodeCount);
  DynamicNodeData* d = data.data();
  int32_t* closed = closedOrder.data();
  // The heap is handed the F fields inside the records, so F must be up to date before Add or
  // DecreaseKey is called.
  NodeIndexHeap open(openStorage.AsSpan(), heapPositions.AsSpan(), &d[0].F, sizeof(DynamicNodeData));

  const Vector3 e = nodes[static_cast<size_t>(end)].position;
  {
    DynamicNodeData& s = d[start];
    s.G = 0;
    s.H = (nodes[static_cast<size_t>(start)].position - e).magnitude();
    s.F = s.H;
    s.parent = -1;
    s.state = OpenState::OPEN;
    open.Add(start);
  }

  int last = -1;
  int closedCount = 0;
  bool heapError = false;
  while (open.count > 0) {
    const int n = open.Pop();
    if (!HeapInOrder(open)) heapError = true;
    d[n].state = OpenState::CLOSED;
    closed[closedCount++] = n;
    last = n;
    // Stopping when the end is popped, not when it is first reached, lets a cheaper way replace
    // its parent while it is still open.
    if (n == end) break;

    const auto& node = nodes[static_cast<size_t>(n)];
    const float gn = d[n].G;
    const int first = node.connectionIndex;
    const int stop = first + node.connectionCount;
    if (first < 0 || static_cast<size_t>(stop) > connections.size()) continue;
    for (int k = first; k < stop; ++k) {
      const auto& c = connections[static_cast<size_t>(k)];
      const int m = c.index;
      if (m < 0 || static_cast<size_t>(m) >= nodeCount) continue;
      DynamicNodeData& dm = d[m];
      // While no link costs less than the straight line between its centres, a closed node already
      // has its cheapest route, apart from differences kImprovement ignores.
      if (dm.state == OpenState::CLOSED) continue;
      if (dm.state == OpenState::OPEN) {
        const float g = gn + c.cost;
        // With G at 12, a way costing 11.9995 is ignored; one costing 11.9 is taken, and with H at
        // 5 F drops from 17 to 16.9.
        if (g < dm.G - kImprovement) {
          dm.G = g;
          dm.F = g + dm.H;
          dm.parent = n;
          open.DecreaseKey(m);
          if (!HeapInOrder(open)) heapError = true;
        }
      } else {
        dm.H = (nodes[static_cast<size_t>(m)].position - e).magnitude();
        dm.G = gn + c.cost;
        dm.F = dm.G + dm.H;
        dm.parent = n;
        dm.state = OpenState::OPEN;
        open.Add(m);
      }
    }
  }
  // Logged once per search rather than at every step: the search goes on either way.
  if (heapError) engine::Debug::LogError("Error in path heap");

  if (last == end) {
    // The end node and up to 49 predecessors, earliest first.
    const int capacity = std::min(maxPathNodes, static_cast<int>(route.size()));
    // Parents lead backwards, so one walk counts the entries and a second fills them from the
    // back. A chain of 60 nodes with capacity 50 loses its first 10, so entry 0 need not be the
    // start.
    int kept = 0;
    for (int n = end; n >= 0 && kept < capacity; n = d[n].parent) ++kept;
    int n = end;
    for (int i = kept - 1; i >= 0; --i, n = d[n].parent) {
      PathNodeData& entry = route[static_cast<size_t>(i)];
      // Negative for a cube, 0 or more for a portal: with firstPortalIndex 100, node 103 gives 3
      // and node 98 gives -2.
      entry.portalIndex = n - navGraph.firstPortalIndex;
      entry.Position = nodes[static_cast<size_t>(n)].position;
    }
    // A full route has no end marker, so readers must also stop at its length. The infinite
    // position identifies the marker, as the cube just before the first portal also yields -1.
    if (static_cast<size_t>(kept) < route.size()) {
      route[static_cast<size_t>(kept)].portalIndex = -1;
      route[static_cast<size_t>(kept)].Position = Vector3::positiveInfinity;
    }
    result[0] = PathResult::COMPLETE;
  } else {
    result[0] = PathResult::NOTFOUND;
  }
  // The working arrays go back to the recycler here.
}

// Only the output views are copied into the job; the points, range and graph are read through
// `this` when it runs.
engine::JobHandle AStar3D::FindPathAsyncJob::Schedule(engine::JobHandle dependsOn) {
  return engine::JobSystem::Schedule(
      [job = this, route = returnPathNodes.AsSpan(), result = pathResult.AsSpan()] { job->Execute(route, result); },
      dependsOn);
}

}  // namespace game
