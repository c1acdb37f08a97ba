// One bird flying routes round obstacles: a 24 x 8 x 24 m field of 2 m cubes (split once where
// scenery cuts them) with a row of pillars and two walls between two perches, static scenery in
// the physics world too. The bird flies from one end to the other and back, each time through
// the path follower: a route from the search's workers, the hidden target moved node to node,
// the checks' sphere casts every other frame, then direct flight to the goal. Each physics
// step runs the follower, the flight model (its state and obstacle sensing) and a steering
// that turns the bird with the flight model's turn controller and moves it at 6 m/s towards
// what the flight model was handed (so the bird keeps to the route however the flight states
// are tuned).
//
// BM_FlightFrame: one rendered frame at 72 Hz with `range(0)` physics steps in it. Once warm
// (a few round trips flown), a frame allocates nothing: "allocs per frame" is 0. "nodes" counts
// the route nodes the follower moved on to, "trips" the ends reached, "casts" the checks'
// sweeps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/jobs/job_system.h"
#include "engine/loop/time.h"
#include "engine/math/animation_curve.h"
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
constexpr float kSpeed = 6.0f;

// Steers the bird at whatever its flight model was last handed, after the flight model's own
// step, and swaps the two ends when the bird arrives.
class Steering : public engine::Behaviour {
  AERIE_COMPONENT(Steering, engine::Behaviour)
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
    game::FlyToTarget* steered = m->nextManeuverTarget.Get();
    if (steered != nullptr) {
      const Vector3 to = steered->transform()->position() - transform()->position();
      const float dist = to.magnitude();
      m->TurnTowardsPoint(steered->transform()->position());
      if (dist > 1e-4f) m->body.Get()->SetVelocity(to / dist * std::min(kSpeed, dist / engine::Time::fixedDeltaTime()));
    }
    if (f->currentPath != nullptr && f->nextPathNode > lastNode) ++nodes;
    lastNode = f->currentPath != nullptr ? f->nextPathNode : 0;
    game::FlyToTarget* goal = f->target.Get();
    if (Vector3::Distance(transform()->position(), goal->transform()->position()) < 1.5f) {
      f->target = goal == a.Get() ? b.Get() : a.Get();
      ++trips;
    }
  }
};

void Tune(game::FlyStats& s) {
  s.lowSpeedAccelPercent = 0.3f;
  s.maxSpeed = 8.0f;
  s.maxLowSpeedTurnRate = 180.0f;
  s.maxHighSpeedTurnRate = 90.0f;
  s.lowSpeedTurnMaxPercent = 0.6f;
  s.maxCruiseClimb = 3.0f;
  s.maxLowSpeedClimbRate = 2.0f;
  s.accelCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  s.maxCruiseClimbAccel = 15.0f;
  s.maxLowSpeedClimbAccel = 12.0f;
  s.maxPhysicsAccel = 10.0f;
  s.minPhysicsAccel = -10.0f;
  s.minDesiredVerticalRate = -3.0f;
  s.obstacleCastRadius = 0.3f;
  s.obstacleCastTime = 1.0f;
  s.obstacleAvoidanceDistance = 2.0f;
  s.obstacleLayers = 1 << kObstacleLayer;
  s.minObstacleDist = 5.0f;
  s.maxFullSpeedFlyAngle = 20.0f;
  s.minSpeedFlyAngle = 90.0f;
  s.WobbleChangeTime = 0.0f;
}

struct Field {
  Steering* steering = nullptr;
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
    return go->AddComponent<game::FlyToTarget>();
  };
  engine::GameObject* bird = engine::GameObject::CreateInactive("bird");
  bird->SetLayer(8);
  bird->transform()->SetPosition(kEndA);
  auto* body = bird->AddComponent<engine::Rigidbody>();
  body->SetUseGravity(false);
  body->SetMass(1.0f);
  bird->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
  auto* anim = bird->AddComponent<engine::Animator>();
  auto* stats = bird->AddComponent<game::FlyStats>();
  Tune(*stats);
  auto* fly = bird->AddComponent<game::PhysicsFlyManeuvers>();
  fly->anim = anim;
  auto* flyTo = bird->AddComponent<game::FlyTo>();
  flyTo->stats.push_back(stats);
  auto* steering = bird->AddComponent<Steering>();
  steering->fly = fly;
  steering->flyTo = flyTo;
  steering->a = perch("end a", kEndA);
  steering->b = perch("end b", kEndB);
  bird->SetActive(true);
  flyTo->target = steering->b;
  return {steering, flyTo};
}

void BM_FlightFrame(benchmark::State& state) {
  const Field field = MakeField(static_cast<int>(state.range(0)));
  engine::World& world = engine::World::Current();
  // Warm: the pools, the scratch space and the search's buffers have grown.
  for (int f = 0; f < 4000 && field.steering->trips < 4; ++f) world.RunFrame();
  if (field.steering->trips < 4) std::fprintf(stderr, "flight_bench: the bird did not finish its warm-up trips\n");
  const int trips = field.steering->trips;
  const int nodes = field.steering->nodes;
  const int casts = field.flyTo->sphereCasts;
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) world.RunFrame();
  state.counters["allocs per frame"] =
      benchmark::Counter(static_cast<double>(timed.Count()), benchmark::Counter::kAvgIterations);
  state.counters["trips"] = static_cast<double>(field.steering->trips - trips);
  state.counters["nodes"] = static_cast<double>(field.steering->nodes - nodes);
  state.counters["casts"] = static_cast<double>(field.flyTo->sphereCasts - casts);
  game::AStar3DManager::CompleteRunningSearches();
  engine::World::Reset();
}

}  // namespace

BENCHMARK(BM_FlightFrame)->Arg(1)->Arg(3)->Arg(5);
