// Physics: ray casts through the engine's layer next to the same ray tests made directly on
// the Bullet world underneath (same world, same rays, same run), and one physics step of 200
// bodies falling onto a floor among static boxes. The non-allocating cast counts the
// allocations made while it is timed; in steady state there are none.
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_command.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "tests/support/allocation_counter.h"

namespace {

using namespace engine;

// A fixed seed gives each benchmark the same boxes and rays. Next keeps 24 bits, which a float
// holds exactly, so it can return 0 but never 1.
struct Rng {
  uint32_t state = 12345;
  float Next() {  // 0 to 1
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
  }
};

// 400 static boxes over a 100 m square, on two layers.
void BuildLevel() {
  World::Reset();
  Physics::Reset();
  Rng r;
  for (int i = 0; i < 400; ++i) {
    GameObject* go = GameObject::Create("box");
    // Even boxes go on layer 0 and odd ones on layer 8, 200 on each.
    go->SetLayer(i % 2 ? 8 : 0);
    go->transform()->SetPosition({r.Next() * 100, r.Next() * 4, r.Next() * 100});
    go->transform()->SetRotation(Quaternion::Euler(0, r.Next() * 360, 0));
    go->AddComponent<BoxCollider>()->SetSize({1 + r.Next() * 3, 1 + r.Next() * 3, 1 + r.Next() * 3});
  }
}

struct Ray {
  Vector3 from, dir;
};

// 256 rays starting at height 2, in the middle of the boxes' centres (0 to 4). The vertical part
// is scaled down to a fifth so that the rays run mostly level and stay among the boxes.
std::vector<Ray> Rays() {
  Rng r;
  r.state = 777;
  std::vector<Ray> rays(256);
  for (Ray& ray : rays) {
    ray.from = {r.Next() * 100, 2, r.Next() * 100};
    ray.dir = Vector3(r.Next() - 0.5f, (r.Next() - 0.5f) * 0.2f, r.Next() - 0.5f).normalized();
  }
  return rays;
}

void BM_RaycastEngine(benchmark::State& state) {
  BuildLevel();
  // The argument switches the sync before queries on or off; the gap between the two runs shows
  // what it costs.
  Physics::SetAutoSyncTransforms(state.range(0) != 0);
  auto rays = Rays();
  size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    // Cycles through the rays without a division: 256 & 255 is 0 again. This works only while the
    // ray count is a power of two and the mask is one less.
    const Ray& ray = rays[i++ & 255];
    RaycastHit hit;
    hits += Physics::Raycast(ray.from, ray.dir, hit, 30.0f, Physics::DefaultRaycastLayers);
    benchmark::DoNotOptimize(hit);
  }
  // Divided by the iterations, so it reads as a share of rays: 128 hits in 256 casts give 0.5.
  state.counters["hit rate"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
  state.SetLabel(state.range(0) ? "syncing transforms first" : "without the transform sync");
}
BENCHMARK(BM_RaycastEngine)->Arg(1)->Arg(0);

void BM_RaycastBulletDirect(benchmark::State& state) {
  BuildLevel();
  // The ray tests below go straight to Bullet and bypass the engine's own sync, so the boxes'
  // transforms must be brought over first.
  Physics::SyncTransforms();
  btDiscreteDynamicsWorld* world = PhysicsWorld::Instance().world();
  auto rays = Rays();
  size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    const Ray& ray = rays[i++ & 255];
    btVector3 from(ray.from.x, ray.from.y, ray.from.z);
    // Bullet wants an end point, not a direction and a length. The direction has length 1, so this
    // matches the engine's 30 m limit.
    btVector3 to = from + btVector3(ray.dir.x, ray.dir.y, ray.dir.z) * 30.0f;
    // Made anew for each ray, because it carries the closest hit so far and an old one would hide
    // farther hits.
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    world->rayTest(from, to, cb);
    hits += cb.hasHit();
    benchmark::DoNotOptimize(cb.m_hitPointWorld);
  }
  state.counters["hit rate"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RaycastBulletDirect);

void BM_RaycastNonAlloc(benchmark::State& state) {
  BuildLevel();
  auto rays = Rays();
  // Room for 16 hits; the warm-up and the timed loop share it, so the caller's side allocates
  // nothing either.
  RaycastHit buffer[16];
  size_t i = 0;
  // Warm the world's scratch space.
  for (const Ray& ray : rays) Physics::RaycastNonAlloc(ray.from, ray.dir, buffer, 30.0f);
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    const Ray& ray = rays[i++ & 255];
    benchmark::DoNotOptimize(Physics::RaycastNonAlloc(ray.from, ray.dir, buffer, 30.0f));
  }
  state.counters["allocations"] = static_cast<double>(timed.Count());
}
BENCHMARK(BM_RaycastNonAlloc);

// Uses only the rays' origins, as centres of spheres with a radius of 3 m.
void BM_OverlapSphereNonAlloc(benchmark::State& state) {
  BuildLevel();
  auto rays = Rays();
  Collider* buffer[16];
  size_t i = 0;
  // One pass over all centres first, so that memory taken on first use stays out of the count.
  for (const Ray& ray : rays) Physics::OverlapSphereNonAlloc(ray.from, 3.0f, buffer);
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    const Ray& ray = rays[i++ & 255];
    benchmark::DoNotOptimize(Physics::OverlapSphereNonAlloc(ray.from, 3.0f, buffer));
  }
  state.counters["allocations"] = static_cast<double>(timed.Count());
}
BENCHMARK(BM_OverlapSphereNonAlloc);

// The same 256 rays as one batch on the worker threads (per batch).
void BM_RaycastCommandBatch(benchmark::State& state) {
  BuildLevel();
  Physics::SyncTransforms();
  auto rays = Rays();
  NativeArray<RaycastCommand> commands(rays.size(), Allocator::Persistent);
  NativeArray<RaycastHit> results(rays.size(), Allocator::Persistent);
  for (size_t i = 0; i < rays.size(); ++i) commands[i] = RaycastCommand(rays[i].from, rays[i].dir, 30.0f);
  // Complete waits for the batch, so the same commands and results can be used again by the next
  // one.
  for (auto _ : state) RaycastCommand::ScheduleBatch(commands, results, 16).Complete();
  // Counted in rays, which makes the rate comparable with the single casts although the time shown
  // is per batch.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rays.size()));
}
// The work is done on other threads, so the main thread's CPU time would miss most of it; wall
// time is used.
BENCHMARK(BM_RaycastCommandBatch)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One step of 200 balls falling onto a floor among the static boxes.
void BM_Step200Bodies(benchmark::State& state) {
  BuildLevel();
  GameObject* floor = GameObject::Create("floor");
  floor->transform()->SetPosition({50, -0.5f, 50});
  // Spans -10 to 110, which leaves 10 m around the area the balls drop over. Its top is at height
  // 0.
  floor->AddComponent<BoxCollider>()->SetSize({120, 1, 120});
  Rng r;
  r.state = 99;
  for (int i = 0; i < 200; ++i) {
    GameObject* go = GameObject::Create("ball");
    // Centres start between 6 and 16. A box reaches 6 at most (centre 4 plus half of 4), so the
    // balls begin above them.
    go->transform()->SetPosition({r.Next() * 100, 6 + r.Next() * 10, r.Next() * 100});
    go->AddComponent<SphereCollider>()->SetRadius(0.3f + r.Next() * 0.4f);
    go->AddComponent<Rigidbody>();
  }
  // Ten steps, 0.2 s of simulated time, take the first-step costs out of the timing.
  for (int i = 0; i < 10; ++i) Physics::Simulate(0.02f);
  // The world is not reset between iterations, so the average covers falling, landing and resting
  // balls, and its mix depends on the number of iterations.
  for (auto _ : state) Physics::Simulate(0.02f);
}
BENCHMARK(BM_Step200Bodies)->Unit(benchmark::kMicrosecond);

}  // namespace
