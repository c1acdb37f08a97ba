// One bird flying routes round obstacles: a 24 x 8 x 24 m field of 2 m cubes (split once where
// scenery cuts them) with a row of pillars and two walls between two perches, static scenery in
// the physics world too. The bird is built like the bundled one (a body with gravity, a 0.1 m
// sphere, the flight model with its states, flight stats with a top speed of 6 m/s, the path
// follower) and flies from one perch to the other and back: it takes off, follows a route from
// the search's workers node by node through the hidden target, the checks' sphere casts every
// other frame, flies direct to the perch and lands; then it is sent to the other perch.
//
// BM_FlightFrame: one rendered frame at 72 Hz with `range(0)` physics steps in it, once warm (a
// few round trips flown). "allocs per frame" counts the allocations the frames make: none once
// warm, though the flight states whose bodies are routines start them afresh on every entry
// (routine frames come from a store of freed ones) and the physics world reports the bird's
// contacts as it grazes the end of a wall turning through the gap (kept lists). A run that
// meets a larger set of contacts than its warm-up did grows those lists once. "nodes" counts
// the route nodes the follower moved on to, "trips" the perches landed on, "casts" the checks'
// sweeps.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/jobs/job_system.h"
#include "engine/loop/time.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/flight_model/fly_stats.h"
#include "game/bird/flight/flight_model/physics_fly_maneuvers.h"
#include "game/bird/flight/fly_to/fly_to.h"
#include "game/bird/flight/nav3d/a_star_3d_manager.h"
#include "game/bird/flight/nav3d/nav_graph_3d.h"
#include "game/bird/flight/nav3d/nav_graph_3d_baker.h"
#include "tests/support/allocation_counter.h"

namespace {

using engine::Vector3;

constexpr int kObstacleLayer = 9;
constexpr Vector3 kEndA{2, 3, 2};
constexpr Vector3 kEndB{22, 3, 22};

// Sends the bird to the other perch once it has landed on the one it was sent to, and counts
// what the flight did. Runs after the flight model in each physics step.
class Outing : public engine::Behaviour {
  AERIE_COMPONENT(Outing, engine::Behaviour)
 public:
  engine::Ref<game::PhysicsFlyManeuvers> fly;
  engine::Ref<game::FlyTo> flyTo;
  engine::Ref<game::FlyToTarget> a, b;
  int trips = 0;
  int nodes = 0;
  int lastNode = 0;

 protected:
  void FixedUpdate() override {
    game::PhysicsFlyManeuvers* m = fly.Get();
    game::FlyTo* f = flyTo.Get();
    if (f->currentPath != nullptr && f->nextPathNode > lastNode) ++nodes;
    lastNode = f->currentPath != nullptr ? f->nextPathNode : 0;
    game::FlyToTarget* goal = f->target.Get();
    if (m->landed && m->landTarget.Get() == goal) {
      f->target = goal == a.Get() ? b.Get() : a.Get();
      ++trips;
    }
  }
};

struct Field {
  Outing* outing = nullptr;
  game::FlyTo* flyTo = nullptr;
};

Field MakeField(int stepsPerFrame) {
  engine::World::Reset();
  engine::Time::SetFixedDeltaTime(1.0f / (72.0f * static_cast<float>(stepsPerFrame)));
  const std::vector<game::nav3d::BoxObstacle> boxes = {
      {{12, 4, 6}, {1, 4, 6}},   // a wall from the near edge
      {{12, 4, 20}, {1, 4, 4}},  // and one from the far edge, a gap between
      {{6, 4, 12}, {0.5f, 4, 0.5f}}, {{18, 4, 12}, {0.5f, 4, 0.5f}},
      {{6, 4, 18}, {0.5f, 4, 0.5f}}, {{18, 4, 6}, {0.5f, 4, 0.5f}},
  };
  game::nav3d::GraphGrid grid;
  grid.Origin = {1, 1, 1};
  grid.WidthX = 12;
  grid.HeightY = 4;
  grid.LengthZ = 12;
  grid.NodeHalfExtent = 1;
  grid.MaxSubdivisions = 1;
  const game::nav3d::BakedGraph baked = game::nav3d::BakeGraph(grid, game::nav3d::BoxFieldSpace(boxes), {});
  engine::GameObject* graphGo = engine::GameObject::CreateInactive("cube graph");
  auto* graph = graphGo->AddComponent<game::NavGraph3D>();
  baked.StoreInto(*graph);
  graphGo->SetActive(true);
  game::AStar3DManager::instance()->SetNavGraph(graph);
  for (const auto& b : boxes) {
    engine::GameObject* go = engine::GameObject::Create("rock");
    go->SetLayer(kObstacleLayer);
    go->SetStatic(true);
    go->transform()->SetPosition(b.centre);
    go->AddComponent<engine::BoxCollider>()->SetSize(b.halfExtents * 2.0f);
  }

  const auto perch = [](const char* name, Vector3 p) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetPosition(p);
    auto* t = go->AddComponent<game::FlyToTarget>();
    t->landAt = true;
    return t;
  };
  engine::GameObject* bird = engine::GameObject::CreateInactive("bird");
  bird->SetLayer(8);
  bird->transform()->SetPosition(kEndA);
  bird->AddComponent<engine::Rigidbody>()->SetMass(0.1f);
  bird->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
  auto* anim = bird->AddComponent<engine::Animator>();
  auto* fly = bird->AddComponent<game::PhysicsFlyManeuvers>();
  fly->anim = anim;
  auto* stats = bird->AddComponent<game::FlyStats>();
  stats->maxSpeed = 6.0f;
  stats->obstacleLayers = 1 << kObstacleLayer;
  auto* flyTo = bird->AddComponent<game::FlyTo>();
  flyTo->stats.push_back(stats);
  auto* outing = bird->AddComponent<Outing>();
  outing->fly = fly;
  outing->flyTo = flyTo;
  outing->a = perch("perch a", kEndA);
  outing->b = perch("perch b", kEndB);
  bird->SetActive(true);
  // On the first perch, then off to the other.
  flyTo->ForceLanding(outing->a.Get());
  flyTo->target = outing->b;
  return {outing, flyTo};
}

void BM_FlightFrame(benchmark::State& state) {
  const Field field = MakeField(static_cast<int>(state.range(0)));
  engine::World& world = engine::World::Current();
  // Warm: the pools, the scratch space and the search's buffers have grown.
  for (int f = 0; f < 8000 && field.outing->trips < 4; ++f) world.RunFrame();
  if (field.outing->trips < 4) std::fprintf(stderr, "flight_bench: the bird did not finish its warm-up trips\n");
  const int trips = field.outing->trips;
  const int nodes = field.outing->nodes;
  const int casts = field.flyTo->sphereCasts;
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) world.RunFrame();
  state.counters["allocs per frame"] =
      benchmark::Counter(static_cast<double>(timed.Count()), benchmark::Counter::kAvgIterations);
  state.counters["trips"] = static_cast<double>(field.outing->trips - trips);
  state.counters["nodes"] = static_cast<double>(field.outing->nodes - nodes);
  state.counters["casts"] = static_cast<double>(field.flyTo->sphereCasts - casts);
  game::AStar3DManager::CompleteRunningSearches();
  engine::World::Reset();
}

}  // namespace

BENCHMARK(BM_FlightFrame)->Arg(1)->Arg(3)->Arg(5);
