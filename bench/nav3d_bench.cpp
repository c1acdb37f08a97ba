// The bird's flight-path search on the baked obstacle field of the cube-graph baker: a 40 x 10
// x 40 grid of 2 m root cubes, split once where scenery cuts them, about 20,000 nodes linked
// to their neighbours at the distance between the centres.
//
// BM_SearchComparison runs 1,000 seeded pairs of points through the search job's body
// (FindPathAsyncJob::Execute) and through a plain A* written here as the reference: the same
// start and end nodes (looked up by the same nearest-node calls, which both sides pay), the same
// step costs and the same estimate (straight-line distance between centres), over the same
// arrays, with a binary heap (std::push_heap) that keeps stale entries and a closed flag per node. It
// prints both times and their ratio (ours over the reference: 1 is as fast, below 1 faster),
// and checks that both agree on which pairs have a route and on every route's cost: a route the
// search kept whole (at most 50 nodes) must cost what the reference's does; of a longer one,
// the search keeps the last 50 nodes, and the reference's best cost to its first kept node plus
// the kept part must again be the reference's cost.
//
// BM_NearestNode times the nearest-node query the job makes for each end of a route.
// BM_RequestPollReturn runs the game's cycle on the worker threads: 8 requests through the
// manager, polling until each is done, one of them handed back while it still runs, the others
// read and handed back. Once warm a cycle allocates nothing ("allocs per cycle").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <queue>
#include <utility>
#include <vector>

#include "engine/jobs/job_system.h"
#include "engine/math/random.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "game/bird/flight/nav3d/a_star_3d.h"
#include "game/bird/flight/nav3d/a_star_3d_manager.h"
#include "game/bird/flight/nav3d/find_path_async_job.h"
#include "game/bird/flight/nav3d/nav_graph_3d.h"
#include "game/bird/flight/nav3d/nav_graph_3d_baker.h"
#include "game/bird/flight/nav3d/path_data.h"
#include "tests/support/allocation_counter.h"

namespace {

using engine::Vector3;
using game::AStar3D;
using game::AStar3DManager;
using game::NavGraph3D;
using PathResult = AStar3D::PathResult;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kFieldSeed = 1;
constexpr int kPairs = 1000;
constexpr float kRange = AStar3DManager::kMaxNodeSearchRange;

// The baked field on a graph component, converted as after a read.
NavGraph3D* MakeField() {
  engine::World::Reset();
  const game::nav3d::BakedGraph baked = game::nav3d::BakeObstacleField(kFieldSeed);
  auto* go = engine::GameObject::CreateInactive("cube graph");
  auto* g = go->AddComponent<NavGraph3D>();
  baked.StoreInto(*g);
  go->SetActive(true);
  g->ConvertToNativeArrays();
  if (!g->nativeGraph3D.IsCreated()) std::fprintf(stderr, "nav3d_bench: the field's graph was refused\n");
  return g;
}

struct Pair {
  Vector3 from, to;
};

std::vector<Pair> Pairs(const NavGraph3D::NativeGraph3D::ReadOnly& graph) {
  engine::RandomGenerator r(7);
  const Vector3 extent(graph.WidthX * graph.NodeSize(), graph.HeightY * graph.NodeSize(),
                       graph.LengthZ * graph.NodeSize());
  const float kHalf = graph.NodeHalfExtent;
  const auto point = [&] {
    Vector3 p;
    p.x = r.Range(0.0f, extent.x);
    p.y = r.Range(0.0f, extent.y);
    p.z = r.Range(0.0f, extent.z);
    return p - Vector3::one * kHalf;
  };
  const auto freePoint = [&] {
    for (;;) {
      const Vector3 p = point();
      const int n = graph.GetNearestNodeAtPosition(p, kRange, Vector3::up);
      if (n >= 0 && graph.graphNodes[static_cast<size_t>(n)].HasAnyConnections()) return p;
    }
  };
  std::vector<Pair> pairs;
  for (int i = 0; i < kPairs; ++i) pairs.push_back({freePoint(), freePoint()});
  return pairs;
}

// The reference: a plain A* with a binary heap that keeps stale entries.
struct PlainAStar {
  const NavGraph3D::NativeGraph3D::ReadOnly* graph;
  std::vector<float> g;
  std::vector<int> parent;
  std::vector<unsigned char> closed;
  std::vector<std::pair<float, int>> heap;

  explicit PlainAStar(const NavGraph3D::NativeGraph3D::ReadOnly& gr) : graph(&gr) {
    const size_t n = gr.graphNodes.Length();
    g.resize(n);
    parent.resize(n);
    closed.resize(n);
    heap.reserve(n * 6);
  }

  // The route's cost, or -1 when the end cannot be reached.
  float Search(int start, int end) {
    std::fill(g.begin(), g.end(), std::numeric_limits<float>::infinity());
    std::fill(parent.begin(), parent.end(), -1);
    std::fill(closed.begin(), closed.end(), 0);
    heap.clear();
    const auto nodes = graph->graphNodes.AsSpan();
    const auto connections = graph->connections.AsSpan();
    const Vector3 e = nodes[static_cast<size_t>(end)].position;
    const auto h = [&](int n) { return (nodes[static_cast<size_t>(n)].position - e).magnitude(); };
    const auto later = std::greater<std::pair<float, int>>();
    g[static_cast<size_t>(start)] = 0;
    heap.push_back({h(start), start});
    while (!heap.empty()) {
      std::pop_heap(heap.begin(), heap.end(), later);
      const int n = heap.back().second;
      heap.pop_back();
      if (closed[static_cast<size_t>(n)]) continue;
      closed[static_cast<size_t>(n)] = 1;
      if (n == end) return g[static_cast<size_t>(n)];
      const auto& node = nodes[static_cast<size_t>(n)];
      for (const auto& c : node.GetConnections(connections)) {
        if (c.index < 0 || closed[static_cast<size_t>(c.index)]) continue;
        const float cost = g[static_cast<size_t>(n)] + c.cost;
        if (cost < g[static_cast<size_t>(c.index)]) {
          g[static_cast<size_t>(c.index)] = cost;
          parent[static_cast<size_t>(c.index)] = n;
          heap.push_back({cost + h(c.index), c.index});
          std::push_heap(heap.begin(), heap.end(), later);
        }
      }
    }
    return -1;
  }
};

// One search job over the field, its arrays made once and reused.
struct OurSearch {
  AStar3D::FindPathAsyncJob job;
  explicit OurSearch(const NavGraph3D::NativeGraph3D::ReadOnly& graph) {
    job.returnPathNodes = engine::NativeArray<AStar3D::PathData::PathNodeData>(AStar3D::FindPathAsyncJob::maxPathNodes);
    job.pathResult = engine::NativeArray<PathResult>(1);
    job.maxNodeSearchRange = kRange;
    job.navGraph = graph;
  }
  PathResult Run(const Pair& p) {
    job.source = p.from;
    job.destination = p.to;
    job.pathResult[0] = PathResult::NONE;
    job.Execute();
    return job.pathResult[0];
  }
};

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The cost of connection a -> b, or -1 when a lists none to b.
float LinkCost(const NavGraph3D::NativeGraph3D::ReadOnly& graph, int a, int b) {
  for (const auto& c : graph.graphNodes[static_cast<size_t>(a)].GetConnections(graph.connections.AsSpan()))
    if (c.index == b) return c.cost;
  return -1;
}

void BM_SearchComparison(benchmark::State& state) {
  NavGraph3D* graph = MakeField();
  const auto view = graph->nativeGraph3D.AsReadOnly();
  const std::vector<Pair> pairs = Pairs(view);
  OurSearch ours(view);
  PlainAStar reference(view);

  // Agreement first, untimed.
  int routes = 0, kept = 0, checked = 0, mismatches = 0, notFound = 0;
  float longest = 0;
  for (const Pair& p : pairs) {
    const PathResult r = ours.Run(p);
    const int start = ours.job.FindEndpoint(p.from), end = ours.job.FindEndpoint(p.to);
    const float best = start >= 0 && end >= 0 ? reference.Search(start, end) : -1.0f;
    if (r != PathResult::COMPLETE) {
      ++notFound;
      if (r != PathResult::NOTFOUND || best >= 0) ++mismatches;
      continue;
    }
    ++routes;
    // The kept route's own cost along its links.
    std::vector<int> route;
    for (const auto& e : ours.job.returnPathNodes.AsSpan()) {
      if (e.portalIndex == -1 && std::isinf(e.Position.x)) break;
      route.push_back(e.portalIndex + view.firstPortalIndex);
    }
    float along = 0;
    bool linked = true;
    for (size_t i = 0; i + 1 < route.size(); ++i) {
      const float c = LinkCost(view, route[i], route[i + 1]);
      if (c < 0) linked = false;
      along += c;
    }
    const float head = route.front() == start ? 0.0f : reference.Search(start, route.front());
    if (route.front() == start) ++kept;
    const float total = head + along;
    if (!linked || route.back() != end || std::fabs(total - best) > 1e-3f * std::max(1.0f, best)) ++mismatches;
    ++checked;
    longest = std::max(longest, best);
  }

  double best[2] = {1e9, 1e9};
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {  // the best of five rounds each, interleaved
      auto t0 = Clock::now();
      int found = 0;
      for (const Pair& p : pairs) found += ours.Run(p) == PathResult::COMPLETE;
      auto t1 = Clock::now();
      for (const Pair& p : pairs) {
        const int start = ours.job.FindEndpoint(p.from), end = ours.job.FindEndpoint(p.to);
        found += reference.Search(start, end) >= 0;
      }
      auto t2 = Clock::now();
      benchmark::DoNotOptimize(found);
      best[0] = std::min(best[0], Seconds(t0, t1));
      best[1] = std::min(best[1], Seconds(t1, t2));
    }
  }
  state.counters["nodes"] = static_cast<double>(view.NodeCount());
  state.counters["connections"] = static_cast<double>(view.connections.Length());
  state.counters["routes"] = routes;
  state.counters["no_route"] = notFound;
  state.counters["whole_routes"] = kept;
  state.counters["cost_checked"] = checked;
  state.counters["cost_mismatches"] = mismatches;
  state.counters["longest_cost_m"] = longest;
  state.counters["ours_ms"] = best[0] * 1e3;
  state.counters["reference_ms"] = best[1] * 1e3;
  state.counters["ratio"] = best[0] / best[1];
  std::printf(
      "nav3d search over %d nodes, %d pairs: ours %.1f ms, plain A* %.1f ms, ratio %.2f; %d routes, %d costs checked, %d mismatches\n",
      view.NodeCount(), kPairs, best[0] * 1e3, best[1] * 1e3, best[0] / best[1], routes, checked, mismatches);
  if (mismatches != 0) state.SkipWithError("the search and the reference disagree");
}
BENCHMARK(BM_SearchComparison)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_NearestNode(benchmark::State& state) {
  NavGraph3D* graph = MakeField();
  const auto view = graph->nativeGraph3D.AsReadOnly();
  const std::vector<Pair> pairs = Pairs(view);
  size_t i = 0;
  long sum = 0;
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    const Pair& p = pairs[i++ % pairs.size()];
    sum += view.GetNearestNodeAtPosition(p.from, kRange, Vector3::up);
  }
  benchmark::DoNotOptimize(sum);
  state.counters["allocs per query"] =
      benchmark::Counter(static_cast<double>(timed.Count()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NearestNode)->Unit(benchmark::kMicrosecond);

void BM_RequestPollReturn(benchmark::State& state) {
  engine::JobSystem::Reset();  // the default worker threads
  NavGraph3D* graph = MakeField();
  AStar3DManager::instance()->SetNavGraph(graph);  // as the graph does when it wakes in the game
  const std::vector<Pair> pairs = Pairs(graph->nativeGraph3D.AsReadOnly());
  std::vector<AStar3D::PathData*> paths;
  paths.reserve(8);
  size_t next = 0;
  int completed = 0;
  const auto cycle = [&] {
    for (int i = 0; i < 8; ++i) {
      const Pair& p = pairs[next++ % pairs.size()];
      paths.push_back(AStar3DManager::GeneratePath(p.from, p.to));
    }
    AStar3DManager::ReturnPath(paths.back());  // given up on while it runs
    paths.pop_back();
    for (AStar3D::PathData* path : paths) {
      while (!path->IsDone()) engine::JobSystem::RunScheduledJobs();
      completed += path->Succeeded();
      AStar3DManager::ReturnPath(path);
    }
    paths.clear();
  };
  for (int i = 0; i < 200; ++i) cycle();  // warm: route objects, job slots, recycled buffers
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) cycle();
  state.counters["allocs per cycle"] =
      benchmark::Counter(static_cast<double>(timed.Count()), benchmark::Counter::kAvgIterations);
  state.counters["workers"] = engine::JobSystem::WorkerCount();
  state.counters["route objects"] = static_cast<double>(AStar3DManager::instance()->pathfinder->RouteObjectCount());
  state.SetItemsProcessed(state.iterations() * 8);
  AStar3DManager::Reset();
}
BENCHMARK(BM_RequestPollReturn)->Unit(benchmark::kMillisecond);

}  // namespace
