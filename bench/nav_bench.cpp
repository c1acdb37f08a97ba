// Navigation on a 100 m level with 200 block obstacles, beside raw Detour on the very same
// mesh in the same run:
//   - mapping 1,000 point pairs onto the mesh (MapLocation against dtNavMeshQuery::findNearestPoly),
//   - the sliced path search between them with the corridor's portals (NavMeshQuery against
//     initSlicedFindPath / updateSlicedFindPath / finalizeSlicedFindPath and the links' edges),
//   - 200 agents walking to random points (the agents' frame step against dtCrowd::update with
//     the same agents and targets).
// BM_NavComparison times both sides alike and prints the ratios (our time over Detour's: 1 is
// as fast, below 1 faster). The steady agent frames and point queries count the allocations
// they make while timed (none is expected).
//
// BM_NavSceneBuild builds the level's mesh as a scene load does, with tiles on the worker
// threads and one budgeted integration per frame: worker time per tile and main-thread time
// per frame (the budget is 1.5 ms).
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/jobs/job_system.h"
#include "engine/loop/stopwatch.h"
#include "engine/loop/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_mesh_query.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_state.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/raw_detour_portal.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

// Each pair gives two points, so one mapping pass makes 2,000 lookups and one path pass runs 1,000
// searches.
constexpr int kPairs = 1000;
constexpr int kAgents = 200;
// One number bounds the search nodes, the iterations of the single update call and the length of a
// corridor. Both sides use it, so neither gets a larger search than the other.
constexpr int kNodes = 2048;
// Half sizes of the search box, so it reaches 0.5 m sideways and 1 m up and down. A point at
// height 0.2 is searched from -0.8 to 1.2.
constexpr float kExtents[3] = {0.5f, 1.0f, 0.5f};

// Fixed seeds make each run draw the same numbers, so benchmarks that build their own level and
// points still work on the same input. Adding or reordering a draw changes everything drawn after
// it.
struct Rng {
  uint32_t state = 12345;
  float Next() {  // 0 to 1
    state = state * 1664525u + 1013904223u;
    // The top 24 bits over 2^24 fit a float exactly, so the result can be 0 but not 1: the largest
    // is 16777215 / 16777216.
    return static_cast<float>(state >> 8) / 16777216.0f;
  }
  // Points keep 2 m away from the floor's edges (x and z from 2 to 98). The braces fix the order
  // of the draws: x first, then z.
  Vector3 Point() { return {2 + Next() * 96, 0.2f, 2 + Next() * 96}; }
};

// The level's objects: a 100 m floor from the origin and 200 blocks on it.
void MakeLevel() {
  World::Reset();
  Physics::Reset();
  Time::SetMode(TimeMode::RealTime);  // the benchmark integrates by itself
  Rng r;
  GameObject* floor = GameObject::Create("floor");
  // The floor is 1 m thick and centred at -0.5, which puts its top at height 0.
  floor->transform()->SetPosition({50, -0.5f, 50});
  floor->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
  for (int i = 0; i < 200; ++i) {
    GameObject* go = GameObject::Create("block");
    const Vector3 size{1 + r.Next() * 3, 1 + r.Next() * 2, 1 + r.Next() * 3};
    // Half the block's height as its centre stands it on the floor: a block 2 m tall sits at 1 and
    // spans 0 to 2. Centres reach the floor's very edge, so blocks may overhang it or overlap each
    // other.
    go->transform()->SetPosition({r.Next() * 100, size.y * 0.5f, r.Next() * 100});
    go->transform()->SetRotation(Quaternion::Euler(0, r.Next() * 360, 0));
    go->AddComponent<BoxCollider>()->SetSize(size);
  }
  GameObject::Create("navigation")->AddComponent<NavMeshSurface>();
}

// Builds the whole mesh before returning. Anything that reads the mesh, such as RawMesh or a
// RawDetour, has to come after this call.
void BuildLevel() {
  MakeLevel();
  NavMeshBuilder::OnSceneLoaded(nullptr);
  NavMeshBuilder::CompleteBuilds();
}

// Lends out the mesh the engine itself built, so both sides search identical polygons. The pointer
// is followed unchecked, which requires a finished build.
const dtNavMesh& RawMesh() { return *nav_detail::MeshFor(0)->mesh; }

struct Pair {
  Vector3 a, b;
};

// Uses its own seed, so the points don't repeat the sequence that placed the blocks.
std::vector<Pair> Pairs() {
  Rng r;
  r.state = 777;
  std::vector<Pair> pairs(kPairs);
  for (Pair& p : pairs) p = {r.Point(), r.Point()};
  return pairs;
}

// Raw Detour's side: its own query on the same mesh.
struct RawDetour {
  // Owned here and freed in the destructor. The query keeps a pointer to the mesh, so this object
  // belongs to one built level and must not be used after a rebuild.
  dtNavMeshQuery* q = dtAllocNavMeshQuery();
  dtQueryFilter filter;
  // Sized up front so that no search has to grow it. The explicit constructor call matters: braces
  // around kNodes would make a vector with one element.
  std::vector<dtPolyRef> path = std::vector<dtPolyRef>(kNodes);
  RawDetour() { q->init(&RawMesh(), kNodes); }
  ~RawDetour() { dtFreeNavMeshQuery(q); }

  // Returns 0 when no polygon lies within the box; callers test for that before they use the point
  // in out.
  dtPolyRef Map(Vector3 p, float* out) const {
    const float c[3] = {p.x, p.y, p.z};
    dtPolyRef ref = 0;
    q->findNearestPoly(c, kExtents, &filter, &ref, out);
    return ref;
  }
  // Returns the number of polygons in the corridor, or 0 if an end misses the mesh or no search
  // starts. The steps mirror Ours::Path and must stay matched, or the ratio compares different
  // work.
  int Path(const Pair& pair, float& sink) {
    float a[3], b[3];
    const dtPolyRef ra = Map(pair.a, a), rb = Map(pair.b, b);
    if (ra == 0 || rb == 0) return 0;
    // Detour answers with plain success, not "in progress", when both ends lie in the same
    // polygon. Such a pair counts as 0 polygons.
    if (!dtStatusInProgress(q->initSlicedFindPath(ra, rb, a, b, &filter))) return 0;
    int done = 0, n = 0;
    // The whole iteration budget goes into one call, so the sliced search runs here without being
    // spread over frames.
    q->updateSlicedFindPath(kNodes, &done);
    q->finalizeSlicedFindPath(path.data(), &n, kNodes);
    float l[3], r[3];
    // A corridor of n polygons has n - 1 portals. Writing the test as i + 1 < n also skips the
    // loop for 0 or 1 polygon.
    for (int i = 0; i + 1 < n; ++i)
      if (aerie::testing::RawDetourPortal(RawMesh(), path[static_cast<size_t>(i)], path[static_cast<size_t>(i) + 1], l,
                                          r))
        sink += l[0] + r[2];
    return n;
  }
};

// Our side.
struct Ours {
  // Holds persistent memory that the destructor gives back through Dispose, so this object should
  // go out of scope before the next level is built.
  NavMeshQuery q{NavMeshWorld::GetDefaultWorld(), Allocator::Persistent, kNodes};
  std::vector<PolygonId> path = std::vector<PolygonId>(kNodes);
  ~Ours() { q.Dispose(); }

  NavMeshLocation Map(Vector3 p) const { return q.MapLocation(p, {kExtents[0], kExtents[1], kExtents[2]}, 0); }
  // Same steps and same early exits as RawDetour::Path. The portal coordinates are added to sink
  // so that fetching them has a result someone uses.
  int Path(const Pair& pair, float& sink) {
    const NavMeshLocation a = Map(pair.a), b = Map(pair.b);
    if (a.polygon.IsNull() || b.polygon.IsNull()) return 0;
    if (q.BeginFindPath(a, b) != PathQueryStatus::InProgress) return 0;
    int done = 0, n = 0;
    q.UpdateFindPath(kNodes, done);
    q.EndFindPath(n);
    // Replaces the count from EndFindPath with the number of polygons the result call reports for
    // path, which is what the portal loop may index.
    n = q.GetPathResult(path);
    Vector3 l, r;
    for (int i = 0; i + 1 < n; ++i)
      if (q.GetPortalPoints(path[static_cast<size_t>(i)], path[static_cast<size_t>(i) + 1], l, r)) sink += l.x + r.z;
    return n;
  }
};

// Counts how many of the 2,000 points landed on the mesh. The count uses every lookup's result and
// lets the two sides be checked against each other.
double MapAll(const std::vector<Pair>& pairs, const RawDetour& raw) {
  float out[3];
  int found = 0;
  for (const Pair& p : pairs) found += (raw.Map(p.a, out) != 0) + (raw.Map(p.b, out) != 0);
  return found;
}

double MapAll(const std::vector<Pair>& pairs, const Ours& ours) {
  int found = 0;
  for (const Pair& p : pairs) found += !ours.Map(p.a).polygon.IsNull() + !ours.Map(p.b).polygon.IsNull();
  return found;
}

// One loop for both sides, so they differ only in Side::Path. It returns the corridor polygons
// summed over all pairs.
template <typename Side>
double PathAll(const std::vector<Pair>& pairs, Side& side) {
  float sink = 0;
  int polys = 0;
  for (const Pair& p : pairs) polys += side.Path(p, sink);
  // Without this the compiler could see that sink is never read and drop the portal work.
  benchmark::DoNotOptimize(sink);
  return polys;
}

void BM_MapLocation(benchmark::State& state) {
  BuildLevel();
  Ours ours;
  auto pairs = Pairs();
  // An untimed pass first, so that memory taken on first use is not counted as a steady-state
  // allocation.
  MapAll(pairs, ours);
  aerie::testing::AllocationCounter timed;
  double found = 0;
  for (auto _ : state) found = MapAll(pairs, ours);
  // Read before the other counters are stored, since inserting a counter can itself allocate.
  state.counters["allocations"] = static_cast<double>(timed.Count());
  state.counters["found"] = found;
  state.SetItemsProcessed(state.iterations() * 2 * kPairs);
}
BENCHMARK(BM_MapLocation)->Unit(benchmark::kMicrosecond);

// Same level and same pairs as BM_MapLocation, so the two "found" counters can be compared
// directly.
void BM_FindNearestPolyDetour(benchmark::State& state) {
  BuildLevel();
  RawDetour raw;
  auto pairs = Pairs();
  double found = 0;
  for (auto _ : state) found = MapAll(pairs, raw);
  state.counters["found"] = found;
  state.SetItemsProcessed(state.iterations() * 2 * kPairs);
}
BENCHMARK(BM_FindNearestPolyDetour)->Unit(benchmark::kMicrosecond);

// The counter corridor_polygons holds the total of the last pass over all pairs, not an average
// per path.
void BM_FindPathWithPortals(benchmark::State& state) {
  BuildLevel();
  Ours ours;
  auto pairs = Pairs();
  PathAll(pairs, ours);
  aerie::testing::AllocationCounter timed;
  double polys = 0;
  for (auto _ : state) polys = PathAll(pairs, ours);
  state.counters["allocations"] = static_cast<double>(timed.Count());
  state.counters["corridor_polygons"] = polys;
  state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_FindPathWithPortals)->Unit(benchmark::kMillisecond);

void BM_FindPathWithPortalsDetour(benchmark::State& state) {
  BuildLevel();
  RawDetour raw;
  auto pairs = Pairs();
  double polys = 0;
  for (auto _ : state) polys = PathAll(pairs, raw);
  state.counters["corridor_polygons"] = polys;
  state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_FindPathWithPortalsDetour)->Unit(benchmark::kMillisecond);

// 200 agents; each heads for the next point of its own list when within half a metre of its
// target. The same lists for both sides.
std::vector<std::vector<Vector3>> Targets() {
  // A separate seed again. Each agent gets 64 points, enough that it seldom needs to start its
  // list over.
  Rng r;
  r.state = 4242;
  std::vector<std::vector<Vector3>> t(kAgents);
  for (auto& list : t) {
    list.resize(64);
    for (Vector3& p : list) p = r.Point();
  }
  return t;
}

struct OurAgents {
  std::vector<NavMeshAgent*> agents;
  std::vector<int> next;
  // A reference, so the caller's lists must outlive this object.
  const std::vector<std::vector<Vector3>>& targets;

  explicit OurAgents(const std::vector<std::vector<Vector3>>& t) : next(kAgents, 0), targets(t) {
    World::Current().RunFrame();  // a frame's time for the steps below
    for (int i = 0; i < kAgents; ++i) {
      GameObject* go = GameObject::Create("agent");
      // Starts at the last point of its list, away from the first target, which is entry 0.
      // RawAgents starts its agents from the same points.
      go->transform()->SetPosition(t[static_cast<size_t>(i)].back());
      agents.push_back(go->AddComponent<NavMeshAgent>());
      Retarget(i);
    }
  }
  // Tries up to four points and skips those SetDestination refuses, then moves on past the
  // accepted one. If entry 0 is refused and 1 accepted, next becomes 2; after entry 63 it wraps to
  // 0.
  void Retarget(int i) {
    const auto& list = targets[static_cast<size_t>(i)];
    int& n = next[static_cast<size_t>(i)];
    for (int tries = 0; tries < 4 && !agents[static_cast<size_t>(i)]->SetDestination(list[static_cast<size_t>(n)]);
         ++tries)
      n = (n + 1) % static_cast<int>(list.size());
    n = (n + 1) % static_cast<int>(list.size());
  }
  // Runs just this one step of the frame, which keeps the rest of the engine's frame out of the
  // timing.
  void Step() { World::Current().RunStep("AIUpdatePostScript"); }
  void Drive() {
    for (int i = 0; i < kAgents; ++i) {
      NavMeshAgent* a = agents[static_cast<size_t>(i)];
      // An agent still waiting for its path is left alone; a new target now would replace a
      // request that has not been answered yet.
      if (!a->pathPending() && Vector3::Distance(a->nextPosition(), a->destination()) < 0.5f) Retarget(i);
    }
  }
};

struct RawAgents {
  dtCrowd* crowd = dtAllocCrowd();
  std::vector<int> next;
  std::vector<Vector3> goal;
  const std::vector<std::vector<Vector3>>& targets;
  // As a member it is built before the constructor's body runs, so the body can already map points
  // with it.
  RawDetour raw;

  explicit RawAgents(const std::vector<std::vector<Vector3>>& t) : next(kAgents, 0), goal(kAgents), targets(t) {
    // Detour takes a non-const mesh here, while RawMesh hands out a const one.
    crowd->init(kAgents, 1.0f, const_cast<dtNavMesh*>(&RawMesh()));
    for (int i = 0; i < kAgents; ++i) {
      // Zeroed first, so the fields not set below stay 0. Separation is not among the flags, so
      // its zero weight has no effect.
      dtCrowdAgentParams p{};
      p.radius = 0.5f;
      p.height = 2.0f;
      p.maxAcceleration = 8.0f;
      p.maxSpeed = 3.5f;
      p.collisionQueryRange = 6.0f;
      p.pathOptimizationRange = 15.0f;
      p.updateFlags =
          DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE;
      float at[3];
      raw.Map(t[static_cast<size_t>(i)].back(), at);
      // An empty crowd hands out slots in order from 0, so agent i sits in slot i. The other
      // methods rely on this when they pass i as the crowd's index.
      crowd->addAgent(at, &p);
      Retarget(i);
    }
  }
  ~RawAgents() { dtFreeCrowd(crowd); }
  void Retarget(int i) {
    const auto& list = targets[static_cast<size_t>(i)];
    int& n = next[static_cast<size_t>(i)];
    // Steps the index before testing the point, so a point off the mesh is passed over. After four
    // misses the agent keeps its old goal.
    for (int tries = 0; tries < 4; ++tries) {
      float at[3];
      const Vector3 p = list[static_cast<size_t>(n)];
      n = (n + 1) % static_cast<int>(list.size());
      if (const dtPolyRef ref = raw.Map(p, at); ref != 0) {
        crowd->requestMoveTarget(i, ref, at);
        // Stores the mapped point, not the one from the list, because that is where the crowd
        // steers the agent and what Drive measures against.
        goal[static_cast<size_t>(i)] = {at[0], at[1], at[2]};
        return;
      }
    }
  }
  void Step() { crowd->update(1.0f / 72.0f, nullptr); }
  void Drive() {
    for (int i = 0; i < kAgents; ++i) {
      const dtCrowdAgent* ag = crowd->getAgent(i);
      const Vector3 g = goal[static_cast<size_t>(i)];
      const float gp[3] = {g.x, g.y, g.z};
      // The target becomes valid only once its path is found, so pending requests are not
      // replaced. The distance ignores height.
      if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && dtVdist2D(ag->npos, gp) < 0.5f) Retarget(i);
    }
  }
};

// Only the step is timed; the driver that hands out new targets runs untimed.
template <typename Side>
void RunAgents(benchmark::State& state, Side& side) {
  // Warms up untimed, so the timed steps see agents already under way. In the raw crowd, going
  // from rest to 3.5 m/s at 8 m/s² takes about 0.44 s, or 32 steps.
  for (int i = 0; i < 200; ++i) {
    side.Step();
    side.Drive();
  }
  for (auto _ : state) {
    side.Step();
    state.PauseTiming();
    side.Drive();
    state.ResumeTiming();
  }
  state.SetLabel("200 agents");
}

void BM_AgentsFrame(benchmark::State& state) {
  BuildLevel();
  auto targets = Targets();
  OurAgents ours(targets);
  long allocations = 0;
  {
    // The steady frames allocate nothing: counted over steps and new targets alike.
    for (int i = 0; i < 200; ++i) {
      ours.Step();
      ours.Drive();
    }
    // Counts over a fixed 200 frames, apart from the timed loop, so the figure does not depend on
    // how many iterations the library picks.
    aerie::testing::AllocationCounter steady;
    for (int i = 0; i < 200; ++i) {
      ours.Step();
      ours.Drive();
    }
    allocations = steady.Count();
  }
  RunAgents(state, ours);
  state.counters["allocations_in_200_frames"] = static_cast<double>(allocations);
}
BENCHMARK(BM_AgentsFrame)->Unit(benchmark::kMicrosecond);

void BM_CrowdUpdateDetour(benchmark::State& state) {
  BuildLevel();
  auto targets = Targets();
  RawAgents raw(targets);
  RunAgents(state, raw);
}
BENCHMARK(BM_CrowdUpdateDetour)->Unit(benchmark::kMicrosecond);

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Both sides timed alike, one after the other, several rounds; the best round of each.
void BM_NavComparison(benchmark::State& state) {
  for (auto _ : state) {
    BuildLevel();
    auto pairs = Pairs();
    Ours ours;
    RawDetour raw;
    // Seconds, in pairs of ours then Detour's: mapping, paths, agents. The huge start value makes
    // the first round always replace it.
    double best[6] = {1e9, 1e9, 1e9, 1e9, 1e9, 1e9};
    // Interruptions only add time, so the fastest of five rounds is the steadiest figure. It also
    // drops the first-use costs of round one.
    for (int round = 0; round < 5; ++round) {
      auto t0 = Clock::now();
      benchmark::DoNotOptimize(MapAll(pairs, ours));
      auto t1 = Clock::now();
      benchmark::DoNotOptimize(MapAll(pairs, raw));
      auto t2 = Clock::now();
      benchmark::DoNotOptimize(PathAll(pairs, ours));
      auto t3 = Clock::now();
      benchmark::DoNotOptimize(PathAll(pairs, raw));
      auto t4 = Clock::now();
      best[0] = std::min(best[0], Seconds(t0, t1));
      best[1] = std::min(best[1], Seconds(t1, t2));
      best[2] = std::min(best[2], Seconds(t2, t3));
      best[3] = std::min(best[3], Seconds(t3, t4));
    }
    auto targets = Targets();
    OurAgents ourAgents(targets);
    RawAgents rawAgents(targets);
    double stepped[2] = {0, 0};
    // The agents are averaged instead: 700 steps less 200 for warming up leaves the 500 divided by
    // below. Stepping both sides in turn exposes them to the same machine load.
    for (int i = 0; i < 700; ++i) {
      auto t0 = Clock::now();
      ourAgents.Step();
      auto t1 = Clock::now();
      rawAgents.Step();
      auto t2 = Clock::now();
      // Both drivers run after the last clock reading, so handing out targets is in neither side's
      // time.
      ourAgents.Drive();
      rawAgents.Drive();
      if (i < 200) continue;  // warming up
      stepped[0] += Seconds(t0, t1);
      stepped[1] += Seconds(t1, t2);
    }
    best[4] = stepped[0] / 500;
    best[5] = stepped[1] / 500;
    state.counters["map_us_ours"] = best[0] * 1e6;
    state.counters["map_us_detour"] = best[1] * 1e6;
    state.counters["map_ratio"] = best[0] / best[1];
    state.counters["path_ms_ours"] = best[2] * 1e3;
    state.counters["path_ms_detour"] = best[3] * 1e3;
    state.counters["path_ratio"] = best[2] / best[3];
    state.counters["agents_us_ours"] = best[4] * 1e6;
    state.counters["agents_us_detour"] = best[5] * 1e6;
    state.counters["agents_ratio"] = best[4] / best[5];
  }
}
// One iteration does the whole comparison. The library's own time includes building the level, so
// the result is in the counters.
BENCHMARK(BM_NavComparison)->Iterations(1)->Unit(benchmark::kSecond);

// A scene load's mesh: tiles on the workers, one budgeted integration per 72 Hz frame.
void BM_NavSceneBuild(benchmark::State& state) {
  double loadMs = 0, maxFrameMs = 0, maxIntegrateMs = 0, frames = 0, tiles = 0, workerMsPerTile = 0, wallMs = 0;
  for (auto _ : state) {
    MakeLevel();
    const auto start = Clock::now();
    NavMeshBuilder::OnSceneLoaded(nullptr);
    // Has to be read right after the call it measures, before another builder call replaces it.
    // The cast keeps the fractions of a millisecond.
    loadMs = static_cast<double>(NavMeshBuilder::lastCallTicks()) / Stopwatch::kTicksPerMillisecond;
    maxIntegrateMs = 0;
    // The load call counts as the first frame; every integration adds one.
    frames = 1;
    while (NavMeshBuilder::IsBuilding()) {
      // One 72 Hz frame is 1,000,000 / 72, about 13,889 microseconds. Sleeping leaves the workers
      // this time to finish tiles.
      std::this_thread::sleep_for(std::chrono::microseconds(13889));
      NavMeshBuilder::Integrate();
      maxIntegrateMs = std::max(maxIntegrateMs,
                                static_cast<double>(NavMeshBuilder::lastCallTicks()) / Stopwatch::kTicksPerMillisecond);
      ++frames;
    }
    maxFrameMs = std::max(loadMs, maxIntegrateMs);
    // Includes the sleeps, so it tells how long a player would wait, not how much work was done.
    wallMs = Seconds(start, Clock::now()) * 1e3;
    tiles = NavMeshBuilder::tilesBuilt();
    workerMsPerTile = static_cast<double>(NavMeshBuilder::workerTicks()) / Stopwatch::kTicksPerMillisecond / tiles;
  }
  state.counters["tiles"] = tiles;
  state.counters["worker_ms_per_tile"] = workerMsPerTile;
  state.counters["main_ms_scene_load_call"] = loadMs;
  state.counters["main_ms_max_integrate"] = maxIntegrateMs;
  state.counters["main_ms_max_per_frame"] = maxFrameMs;
  state.counters["frames"] = frames;
  state.counters["wall_ms"] = wallMs;
  state.counters["workers"] = JobSystem::WorkerCount();
}
// Three builds run, but each overwrites the values, so the counters show the last one.
BENCHMARK(BM_NavSceneBuild)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
