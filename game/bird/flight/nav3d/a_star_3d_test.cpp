// Flight-path searches on small hand-built cube graphs: the routes they return (same node,
// neighbours, unreachable goals, missing endpoints and the raised retry, ties and cheaper ways,
// portals, the 50-entry limit), the request-poll-return cycle of pooled route objects with
// jobs run by hand, the manager, and cycles on worker threads.
#include "game/bird/flight/nav3d/a_star_3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/jobs/job_system.h"
#include "engine/jobs/native_array.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "game/bird/flight/nav3d/a_star_3d_manager.h"
#include "game/bird/flight/nav3d/dispose_job_generic.h"
#include "game/bird/flight/nav3d/find_path_async_job.h"
#include "game/bird/flight/nav3d/nav_graph_3d.h"
#include "game/bird/flight/nav3d/path_data.h"
#include "game/bird/flight/nav3d/path_data_internal.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using engine::JobSystem;
using engine::Vector3;
using PathResult = AStar3D::PathResult;
using nav3d::Connection;
using nav3d::CubeGraphNodeClass;

// A graph of root cubes (no children), unit-sized unless said otherwise, with links set by
// hand and portal boxes appended after the roots.
struct GraphLayout {
  int wx = 1, hy = 1, lz = 1;
  float half = 0.5f;
  // Directed links: from, to, cost (negative: the distance between the centres).
  struct Link {
    int from, to;
    float cost = -1;
  };
  std::vector<Link> links;
  bool bothWays = true;
  // Portal boxes: centre, half extent, the root cube they are filed under.
  struct Portal {
    Vector3 position;
    float half;
    int root;
  };
  std::vector<Portal> portals;

  int Roots() const { return wx * hy * lz; }
  Vector3 Centre(int x, int y, int z) const { return Vector3(x, y, z) * (2 * half); }
  Vector3 RootCentre(int k) const { return Centre(k % wx, (k / wx) % hy, k / (wx * hy)); }

  std::vector<CubeGraphNodeClass> Nodes() const {
    std::vector<CubeGraphNodeClass> nodes(static_cast<size_t>(Roots() + static_cast<int>(portals.size())));
    for (int k = 0; k < Roots(); ++k) {
      auto& n = nodes[static_cast<size_t>(k)].native;
      n.gridIndex = k;
      n.parent = -1;
      n.position = RootCentre(k);
      n.halfExtent = half;
      n.SetValid(true);
    }
    for (size_t p = 0; p < portals.size(); ++p) {
      const int k = Roots() + static_cast<int>(p);
      auto& n = nodes[static_cast<size_t>(k)];
      n.native.gridIndex = k;
      n.native.parent = -1;
      n.native.position = portals[p].position;
      n.native.halfExtent = portals[p].half;
      n.native.SetValid(true);
      auto& filed = nodes[static_cast<size_t>(portals[p].root)].children;
      if (filed.empty()) filed.assign(8, -1);
      filed.push_back(k);
    }
    const auto centre = [&](int k) { return nodes[static_cast<size_t>(k)].native.position; };
    for (const Link& l : links) {
      const float cost = l.cost >= 0 ? l.cost : Vector3::Distance(centre(l.from), centre(l.to));
      nodes[static_cast<size_t>(l.from)].connections.push_back({l.to, cost});
      if (bothWays) nodes[static_cast<size_t>(l.to)].connections.push_back({l.from, cost});
    }
    return nodes;
  }
};

// A line of n unit cubes along x, each linked to the next.
GraphLayout Line(int n) {
  GraphLayout g;
  g.wx = n;
  for (int i = 0; i + 1 < n; ++i) g.links.push_back({i, i + 1});
  return g;
}

class AStar3DTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override { JobSystem::SetWorkerCount(0); }  // jobs run when the test says
  void TearDown() override {
    AStar3DManager::Reset();
    JobSystem::Reset();
  }

  // A woken NavGraph3D holding the layout's graph, registered with the manager as the game's
  // graphs register themselves.
  NavGraph3D* MakeGraph(const GraphLayout& layout, const char* name = "graph") {
    auto* go = MakeInactiveObject(name);
    auto* g = go->AddComponent<NavGraph3D>();
    g->nativeGraph3D.WidthX = layout.wx;
    g->nativeGraph3D.HeightY = layout.hy;
    g->nativeGraph3D.LengthZ = layout.lz;
    g->nativeGraph3D.NodeHalfExtent = layout.half;
    g->graphNodes = layout.Nodes();
    g->firstPortalIndex = layout.Roots();
    for (const auto& p : layout.portals) g->portalHalfSizes.push_back(p.half);
    go->SetActive(true);
    EXPECT_TRUE(g->nativeGraph3D.IsCreated()) << "the test graph was refused";
    AStar3DManager::instance()->SetNavGraph(g);
    return g;
  }

  // The node indices a finished route holds, and whether it ends with the end marker.
  struct Route {
    std::vector<int> nodes;
    bool marker = false;
  };
  static Route Read(const AStar3D::PathData& path, const NavGraph3D& graph) {
    const auto& p = static_cast<const AStar3D::PathDataInternal&>(path);
    Route r;
    for (int i = 0; i < path.count(); ++i) {
      const auto& e = p.job.returnPathNodes[static_cast<size_t>(i)];
      if (std::isinf(e.Position.x)) {
        EXPECT_EQ(e.portalIndex, -1);
        r.marker = true;
        break;
      }
      const int node = e.portalIndex + graph.firstPortalIndex;
      EXPECT_EQ(e.Position, graph.nativeGraph3D.graphNodes[static_cast<size_t>(node)].position) << "entry " << i;
      r.nodes.push_back(node);
    }
    return r;
  }

  // Runs one search to the end.
  AStar3D::PathData* Search(AStar3D& astar, Vector3 from, Vector3 to) {
    AStar3D::PathData* path = astar.FindPath(from, to, AStar3DManager::kMaxNodeSearchRange);
    if (path == nullptr) return nullptr;
    JobSystem::RunScheduledJobs();
    EXPECT_TRUE(path->IsDone());
    return path;
  }
};

std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

// ---- Routes ----

struct RouteCase {
  const char* name;
  GraphLayout graph;
  Vector3 from, to;
  PathResult result;
  std::vector<int> nodes;  // for COMPLETE
  bool marker = true;
};

std::vector<RouteCase> RouteCases() {
  std::vector<RouteCase> cases;
  cases.push_back({"same node", Line(5), {3, 0, 0}, {3.2f, 0.1f, 0}, PathResult::COMPLETE, {3}});
  cases.push_back({"neighbours", Line(5), {2, 0, 0}, {3, 0, 0}, PathResult::COMPLETE, {2, 3}});
  cases.push_back({"along a line", Line(5), {0, 0, 0}, {4, 0, 0}, PathResult::COMPLETE, {0, 1, 2, 3, 4}});
  // 49 nodes leave the end marker in entry 49; 50 fill every entry; of 60 the last 50 remain.
  cases.push_back({"49 nodes", Line(60), {0, 0, 0}, {48, 0, 0}, PathResult::COMPLETE, Range(0, 48)});
  cases.push_back({"50 nodes", Line(60), {0, 0, 0}, {49, 0, 0}, PathResult::COMPLETE, Range(0, 49), false});
  cases.push_back({"60 nodes", Line(60), {0, 0, 0}, {59, 0, 0}, PathResult::COMPLETE, Range(10, 59), false});
  {
    GraphLayout islands = Line(6);
    islands.links.erase(islands.links.begin() + 2);  // 0-1-2 and 3-4-5
    cases.push_back({"unreachable", islands, {0, 0, 0}, {5, 0, 0}, PathResult::NOTFOUND, {}});
  }
  {
    // Cube 3 has no connections, and 10 m above it is outside the grid (clamped back to it).
    GraphLayout g = Line(3);
    g.wx = 4;
    cases.push_back({"start unconnected", g, {3, 0, 0}, {0, 0, 0}, PathResult::INVALIDSTART, {}});
    cases.push_back({"goal unconnected", g, {0, 0, 0}, {3, 0, 0}, PathResult::INVALIDDEST, {}});
    cases.push_back({"both unconnected", g, {3, 0, 0}, {3, 0, 0}, PathResult::INVALIDSTART, {}});
  }
  {
    // 10 m cubes two high: the lower left cube (inside the scenery) has no connections, the
    // one above it is linked to its neighbour, so the route starts from the raised point.
    GraphLayout g;
    g.wx = 2;
    g.hy = 2;
    g.half = 5;
    g.links = {{2, 3}, {1, 3}};
    cases.push_back({"raised start", g, {0, 0, 0}, {10, 10, 0}, PathResult::COMPLETE, {2, 3}});
    cases.push_back({"raised goal", g, {10, 0, 0}, {0, 1, 0}, PathResult::COMPLETE, {1, 3, 2}});
  }
  {
    // A diamond on a 3 x 3 floor: 0 -> 1 -> 4 and 0 -> 3 -> 4 cost the same, every F ties.
    // The way through the connection listed first is kept: the second, equal, does not
    // replace the parent.
    GraphLayout g;
    g.wx = 3;
    g.lz = 3;
    g.bothWays = false;
    g.links = {{0, 1}, {0, 3}, {1, 4}, {3, 4}, {4, 1}};  // (a goal needs a connection of its own)
    cases.push_back({"tie, first listed", g, {0, 0, 0}, {1, 0, 1}, PathResult::COMPLETE, {0, 1, 4}});
    g.links = {{0, 3}, {0, 1}, {1, 4}, {3, 4}, {4, 1}};
    cases.push_back({"tie, other listed first", g, {0, 0, 0}, {1, 0, 1}, PathResult::COMPLETE, {0, 3, 4}});
  }
  {
    // 0 -> 4 directly costs c, 0 -> 1 -> 4 costs 2; 4 -> 5 ends it. The detour replaces the
    // direct parent only when cheaper by more than 0.001.
    GraphLayout g;
    g.wx = 3;
    g.lz = 3;
    g.bothWays = false;
    g.links = {{0, 4, 2.0005f}, {0, 1, 1}, {1, 4, 1}, {4, 5, 1}, {5, 4, 1}};
    cases.push_back({"detour cheaper by under 0.001", g, {0, 0, 0}, {2, 0, 1}, PathResult::COMPLETE, {0, 4, 5}});
    g.links[0].cost = 2.002f;
    cases.push_back({"detour cheaper by 0.002", g, {0, 0, 0}, {2, 0, 1}, PathResult::COMPLETE, {0, 1, 4, 5}});
  }
  {
    // Cube 1 is solid scenery with a window in it: the portal box filed under it is the only
    // way from cube 0 to cube 2.
    GraphLayout g;
    g.wx = 3;
    g.portals = {{{1, 0, 0}, 0.2f, 1}};
    g.links = {{0, 3}, {3, 2}};
    cases.push_back({"through a portal", g, {0, 0, 0}, {2, 0, 0}, PathResult::COMPLETE, {0, 3, 2}});
    cases.push_back({"from inside a portal", g, {1.1f, 0, 0}, {2, 0, 0}, PathResult::COMPLETE, {3, 2}});
  }
  return cases;
}

TEST_F(AStar3DTest, RoutesOnSmallGraphs) {
  for (const RouteCase& c : RouteCases()) {
    SCOPED_TRACE(c.name);
    engine::World::Reset();
    AStar3DManager::Reset();
    NavGraph3D* graph = MakeGraph(c.graph);
    AStar3D astar(graph);
    AStar3D::PathData* path = Search(astar, c.from, c.to);
    ASSERT_NE(path, nullptr);
    path->CheckResult();
    EXPECT_EQ(path->result, c.result) << AStar3D::ToString(path->result);
    if (c.result == PathResult::COMPLETE) {
      EXPECT_EQ(path->count(), AStar3D::FindPathAsyncJob::maxPathNodes);
      const Route r = Read(*path, *graph);
      EXPECT_EQ(r.nodes, c.nodes);
      EXPECT_EQ(r.marker, c.marker);
    }
    astar.ReturnPathToPool(path);
  }
}

TEST_F(AStar3DTest, PortalEntriesGiveTheirHalfSize) {
  GraphLayout g;
  g.wx = 3;
  g.portals = {{{1, 0, 0}, 0.25f, 1}};
  g.links = {{0, 3}, {3, 2}};
  NavGraph3D* graph = MakeGraph(g);
  AStar3D astar(graph);
  AStar3D::PathData* path = Search(astar, {0, 0, 0}, {2, 0, 0});
  ASSERT_TRUE(path->Succeeded());
  EXPECT_FALSE(path->IsPortal(0));
  EXPECT_EQ(path->GetPortalHalfSize(0), 0.0f);
  EXPECT_TRUE(path->IsPortal(1));
  EXPECT_EQ(path->GetPortalHalfSize(1), 0.25f);
  EXPECT_EQ((*path)[1], Vector3(1, 0, 0));
  EXPECT_FALSE(path->IsPortal(2));
  EXPECT_FALSE(path->IsPortal(3));  // the end marker
  EXPECT_EQ(path->GetPortalHalfSize(3), 0.0f);

  // Half sizes come from the graph converted last; one that lists too few is logged, not read.
  NavGraph3D::PortalHalfSizes.clear();
  EXPECT_EQ(path->GetPortalHalfSize(1), 0.0f);
  EXPECT_TRUE(LoggedError("portal sizes"));
  astar.ReturnPathToPool(path);
}

// ---- Request, poll, return ----

TEST_F(AStar3DTest, ARouteIsPolledUntilDoneThenReturnedAndReused) {
  NavGraph3D* graph = MakeGraph(Line(4));
  AStar3D astar(graph);
  AStar3D::PathData* path = astar.FindPath({0, 0, 0}, {3, 0, 0}, 10);
  ASSERT_NE(path, nullptr);
  // The request returns before anything has run.
  EXPECT_FALSE(path->IsDone());
  EXPECT_FALSE(path->Succeeded());
  EXPECT_FALSE(path->Failed());
  EXPECT_EQ(path->result, PathResult::NONE);

  JobSystem::RunScheduledJobs();
  EXPECT_TRUE(path->IsDone());
  EXPECT_EQ(path->result, PathResult::NONE);  // taken over at the first check
  EXPECT_TRUE(path->Succeeded());
  EXPECT_FALSE(path->Failed());
  EXPECT_EQ(path->result, PathResult::COMPLETE);

  astar.ReturnPathToPool(path);
  EXPECT_EQ(astar.pathPool.size(), 1u);
  EXPECT_TRUE(static_cast<AStar3D::PathDataInternal*>(path)->isPooled);
  EXPECT_EQ(path->count(), 0);  // its arrays went back

  // The next request takes the pooled object and starts clean.
  AStar3D::PathData* again = astar.FindPath({3, 0, 0}, {3, 0, 0}, 10);
  EXPECT_EQ(again, path);
  EXPECT_TRUE(astar.pathPool.empty());
  EXPECT_EQ(again->result, PathResult::NONE);
  JobSystem::RunScheduledJobs();
  EXPECT_TRUE(again->Succeeded());
  EXPECT_EQ(Read(*again, *graph).nodes, std::vector<int>{3});
  EXPECT_EQ(astar.RouteObjectCount(), 1u);
  astar.ReturnPathToPool(again);
}

TEST_F(AStar3DTest, AFailedSearchIsDoneAndFailed) {
  GraphLayout g = Line(6);
  g.links.erase(g.links.begin() + 2);
  AStar3D astar(MakeGraph(g));
  AStar3D::PathData* path = Search(astar, {0, 0, 0}, {5, 0, 0});
  EXPECT_TRUE(path->Failed());
  EXPECT_FALSE(path->Succeeded());
  EXPECT_EQ(path->result, PathResult::NOTFOUND);
  astar.ReturnPathToPool(path);
}

TEST_F(AStar3DTest, ReturningARunningSearchDoesNotWaitAndItsObjectWaitsForTheSearch) {
  AStar3D astar(MakeGraph(Line(8)));
  AStar3D::PathData* running = astar.FindPath({0, 0, 0}, {7, 0, 0}, 10);
  // With no worker threads nothing runs unless asked: a return that waited would run the job.
  astar.ReturnPathToPool(running);
  EXPECT_EQ(JobSystem::PendingJobCount(), 3u);  // the search and its two release jobs
  EXPECT_TRUE(astar.pathPool.empty());

  astar.ReturnPathToPool(running);
  EXPECT_TRUE(LoggedError("Pooled path returned to pool again!"));

  // Its search still reads the job's data, so a new request gets another object.
  AStar3D::PathData* second = astar.FindPath({0, 0, 0}, {2, 0, 0}, 10);
  EXPECT_NE(second, running);
  EXPECT_EQ(astar.RouteObjectCount(), 2u);

  JobSystem::RunScheduledJobs();
  EXPECT_TRUE(second->Succeeded());
  astar.ReturnPathToPool(second);
  // Both objects are free now; the next two requests make nothing new.
  AStar3D::PathData* a = astar.FindPath({0, 0, 0}, {1, 0, 0}, 10);
  AStar3D::PathData* b = astar.FindPath({0, 0, 0}, {1, 0, 0}, 10);
  EXPECT_NE(a, b);
  EXPECT_EQ(astar.RouteObjectCount(), 2u);
  JobSystem::RunScheduledJobs();
  EXPECT_TRUE(a->Succeeded());
  EXPECT_TRUE(b->Succeeded());
  astar.ReturnPathToPool(a);
  astar.ReturnPathToPool(b);
}

TEST_F(AStar3DTest, RefusedRequestsAndReturns) {
  AStar3D none(nullptr);
  EXPECT_EQ(none.FindPath({0, 0, 0}, {1, 0, 0}, 10), nullptr);
  EXPECT_TRUE(LoggedError("no graph to search"));

  NavGraph3D* graph = MakeGraph(Line(3));
  AStar3D mine(graph);
  AStar3D other(graph);
  AStar3D::PathData* path = mine.FindPath({0, 0, 0}, {2, 0, 0}, 10);
  other.ReturnPathToPool(path);
  EXPECT_TRUE(LoggedError("did not make it"));
  EXPECT_TRUE(other.pathPool.empty());
  other.ReturnPathToPool(nullptr);
  mine.ReturnPathToPool(path);
  EXPECT_EQ(JobSystem::PendingJobCount(), 3u);

  // A graph destroyed since: refused like no graph.
  JobSystem::RunScheduledJobs();
  engine::Object::DestroyImmediate(graph->gameObject());
  EXPECT_EQ(mine.FindPath({0, 0, 0}, {2, 0, 0}, 10), nullptr);
}

TEST_F(AStar3DTest, TheManagerSearchesTheGraphRegisteredLast) {
  EXPECT_EQ(AStar3DManager::GeneratePath({0, 0, 0}, {1, 0, 0}), nullptr);
  EXPECT_EQ(AStar3DManager::existing(), nullptr);  // asking made no manager
  AStar3DManager::ReturnPath(nullptr);
  EXPECT_EQ(AStar3DManager::instance()->pathfinder, nullptr);
  EXPECT_EQ(AStar3DManager::GeneratePath({0, 0, 0}, {1, 0, 0}), nullptr);  // a manager without a graph

  MakeGraph(Line(3), "first");
  ASSERT_NE(AStar3DManager::existing(), nullptr);
  AStar3D* pathfinder = AStar3DManager::instance()->pathfinder.get();
  ASSERT_NE(pathfinder, nullptr);
  GraphLayout far = Line(3);
  far.wx = 12;  // cubes 0 to 2 linked, 3 to 11 not
  NavGraph3D* second = MakeGraph(far, "second");
  EXPECT_EQ(AStar3DManager::instance()->pathfinder.get(), pathfinder);  // switched, not replaced
  EXPECT_EQ(pathfinder->navGraph.Get(), second);

  AStar3D::PathData* path = AStar3DManager::GeneratePathAsync({0, 0, 0}, {11, 0, 0});
  ASSERT_NE(path, nullptr);
  EXPECT_FALSE(path->IsDone());
  AStar3DManager::CompleteRunningSearches();
  EXPECT_TRUE(path->IsDone());
  EXPECT_TRUE(path->Failed());
  EXPECT_EQ(path->result, PathResult::INVALIDDEST);
  AStar3DManager::ReturnPath(path);
  EXPECT_EQ(pathfinder->pathPool.size(), 1u);

  engine::World::Reset();
  EXPECT_EQ(AStar3DManager::existing(), nullptr);
}

// The searches of every AStar3D are completed at once, the manager's and others'.
TEST_F(AStar3DTest, CompletingRunningSearchesCoversEveryPathfinder) {
  NavGraph3D* graph = MakeGraph(Line(5));
  AStar3D own(graph);
  AStar3D::PathData* a = own.FindPath({0, 0, 0}, {4, 0, 0}, 10);
  AStar3D::PathData* b = AStar3DManager::GeneratePath({0, 0, 0}, {4, 0, 0});
  own.ReturnPathToPool(own.FindPath({0, 0, 0}, {3, 0, 0}, 10));  // draining
  ASSERT_NE(b, nullptr);
  AStar3DManager::CompleteRunningSearches();
  EXPECT_EQ(JobSystem::PendingJobCount(), 0u);
  EXPECT_TRUE(a->Succeeded());
  EXPECT_TRUE(b->Succeeded());
  EXPECT_EQ(own.pathPool.size(), 1u);  // the drained one is back
  own.ReturnPathToPool(a);
  AStar3DManager::ReturnPath(b);
}

// ---- Release jobs ----

TEST_F(AStar3DTest, AReleaseJobFreesItsArrayOnlyAfterTheJobItFollows) {
  engine::NativeBufferRecycler::ReleaseFree();
  auto array = engine::NativeArray<float>::Recycled(16);
  const std::span<float> view = array.AsSpan();
  bool wrote = false;
  engine::JobHandle writer = JobSystem::Schedule([view, &wrote] {
    view[15] = 3;  // the buffer is still this array's
    wrote = true;
  });
  std::move(DisposeJobGeneric<float>{std::move(array)}).Schedule(writer);
  EXPECT_EQ(engine::NativeBufferRecycler::FreeBufferCount(), 0u);
  JobSystem::RunScheduledJobs();
  EXPECT_TRUE(wrote);
  EXPECT_EQ(engine::NativeBufferRecycler::FreeBufferCount(), 1u);
}

// ---- Cycles ----

// A 12 x 3 x 12 block of linked cubes with a wall across it low down: routes go over the top.
GraphLayout Block() {
  GraphLayout g;
  g.wx = 12;
  g.hy = 3;
  g.lz = 12;
  for (int k = 0; k < g.Roots(); ++k) {
    const int x = k % g.wx, y = (k / g.wx) % g.hy;
    if (x + 1 < g.wx && !(x == 5 && y < 2)) g.links.push_back({k, k + 1});
    if (y + 1 < g.hy) g.links.push_back({k, k + g.wx});
    if (k / (g.wx * g.hy) + 1 < g.lz) g.links.push_back({k, k + g.wx * g.hy});
  }
  return g;
}

// Request, poll and return as the follower does, eight routes at a time, one of them handed
// back mid-search. Returns the number of routes that completed.
int Cycle(AStar3D& astar, int round, std::vector<AStar3D::PathData*>& paths) {
  int completed = 0;
  for (int i = 0; i < 8; ++i) {
    const float z = static_cast<float>((round + i) % 12);
    paths.push_back(astar.FindPath({0, 0, z}, {11, 0, 11 - z}, 10));
  }
  astar.ReturnPathToPool(paths[7]);
  paths.pop_back();
  for (AStar3D::PathData* p : paths) {
    while (!p->IsDone()) JobSystem::RunScheduledJobs();
    if (p->Succeeded()) ++completed;
    astar.ReturnPathToPool(p);
  }
  paths.clear();
  return completed;
}

TEST_F(AStar3DTest, WarmCyclesAllocateNothing) {
  AStar3D astar(MakeGraph(Block()));
  std::vector<AStar3D::PathData*> paths;
  paths.reserve(8);
  for (int round = 0; round < 3; ++round) Cycle(astar, round, paths);
  int completed = 0;
  const long allocations = aerie::testing::AllocationsDuring([&] {
    for (int round = 0; round < 100; ++round) completed += Cycle(astar, round, paths);
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(completed, 700);
  EXPECT_FALSE(LoggedError("Error in path heap"));
}

class AStar3DWorkerTest : public AStar3DTest {
 protected:
  void SetUp() override { JobSystem::SetWorkerCount(4); }
};

// The same cycles with searches on worker threads give the routes the searches give when run
// by hand.
TEST_F(AStar3DWorkerTest, CyclesOnWorkersGiveTheRoutesOfSearchesRunByHand) {
  NavGraph3D* graph = MakeGraph(Block());
  AStar3D astar(graph);
  std::vector<std::vector<int>> expected;
  for (int z = 0; z < 12; ++z) {
    AStar3D::FindPathAsyncJob job;
    job.returnPathNodes = engine::NativeArray<AStar3D::PathData::PathNodeData>(50);
    job.pathResult = engine::NativeArray<PathResult>(1);
    job.source = {0, 0, static_cast<float>(z)};
    job.destination = {11, 0, static_cast<float>(11 - z)};
    job.maxNodeSearchRange = 10;
    job.navGraph = graph->nativeGraph3D.AsReadOnly();
    job.Execute();
    ASSERT_EQ(job.pathResult[0], PathResult::COMPLETE);
    std::vector<int> nodes;
    for (const auto& e : job.returnPathNodes.AsSpan()) {
      if (e.portalIndex == -1) break;
      nodes.push_back(e.portalIndex + graph->firstPortalIndex);
    }
    expected.push_back(nodes);
  }
  std::vector<AStar3D::PathData*> paths;
  for (int round = 0; round < 200; ++round) {
    for (int i = 0; i < 8; ++i) {
      const float z = static_cast<float>((round + i) % 12);
      paths.push_back(astar.FindPath({0, 0, z}, {11, 0, 11 - z}, 10));
    }
    astar.ReturnPathToPool(paths[7]);
    paths.pop_back();
    for (size_t i = 0; i < paths.size(); ++i) {
      AStar3D::PathData* p = paths[i];
      while (!p->IsDone()) JobSystem::RunScheduledJobs();
      ASSERT_TRUE(p->Succeeded());
      ASSERT_EQ(Read(*p, *graph).nodes, expected[static_cast<size_t>((round + static_cast<int>(i)) % 12)]);
      astar.ReturnPathToPool(p);
    }
    paths.clear();
  }
  EXPECT_LE(astar.RouteObjectCount(), 16u);
}

}  // namespace
}  // namespace game
