// The object pools in play: taking and returning instances, stealing from an exhausted pool
// and the batched returns of a scene teardown. Pools are built once; each run counts the
// allocations made while it is timed ("allocs per iteration"), which stay at none: the pools'
// instances, tracking lists and timer records are all reused.
#include <benchmark/benchmark.h>

#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "engine/scene/content_library.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/core/pools/prefab_pools.h"
#include "tests/support/allocation_counter.h"

namespace {

void ReportAllocations(benchmark::State& state, const aerie::testing::AllocationCounter& timed) {
  state.counters["allocs per iteration"] =
      benchmark::Counter(static_cast<double>(timed.Count()), benchmark::Counter::kAvgIterations);
}

struct Fixture {
  game::PrefabPools* pools = nullptr;
  game::PooledPrefab* prefab = nullptr;
  engine::Transform* parent = nullptr;

  explicit Fixture(int32_t count) {
    engine::World::Reset();
    engine::ContentLibrary::SetSource("templates/Spark.yaml",
                                      "objects:\n  - {id: 1, name: Spark, components: [{type: PooledPrefab}]}\n");
    prefab = engine::ContentLibrary::GetTemplate("Spark")->GetComponent<game::PooledPrefab>();
    auto* data = new game::PrefabPoolData();
    game::PrefabPoolData::PoolInfo info;
    info.prefab = prefab;
    info.instanceCount = count;
    data->prefabs.push_back(info);
    auto* holder = engine::GameObject::CreateInactive("Pools");
    auto* parked = engine::GameObject::CreateInactive("Parked");
    parked->transform()->SetParent(holder->transform(), false);
    pools = holder->AddComponent<game::PrefabPools>();
    pools->poolData = data;
    pools->instanceParent = parked->transform();
    holder->SetActive(true);
    // An inactive parent keeps the engine's activation work out of the measurement.
    parent = engine::GameObject::CreateInactive("Spot")->transform();
  }
};

// Takes every instance of a pool of 32 and returns them all.
void BM_TakeAndReturn(benchmark::State& state) {
  Fixture f(32);
  game::PooledPrefab* taken[32] = {};
  auto cycle = [&] {
    for (auto*& p : taken) p = f.pools->GetInstance(f.prefab, f.parent, false, false);
    for (auto* p : taken) p->ReturnToPool();
  };
  cycle();
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) cycle();
  ReportAllocations(state, timed);
}
BENCHMARK(BM_TakeAndReturn);

// Stealing from an exhausted pool of 32: each request scans for the oldest take.
void BM_StealOldest(benchmark::State& state) {
  Fixture f(32);
  for (int i = 0; i < 32; ++i) f.pools->GetInstance(f.prefab, f.parent, false, false);
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) benchmark::DoNotOptimize(f.pools->GetInstance(f.prefab, f.parent, true, false));
  ReportAllocations(state, timed);
}
BENCHMARK(BM_StealOldest);

// A scene teardown of 32 tracked instances, four per call.
void BM_UnloadBatches(benchmark::State& state) {
  Fixture f(32);
  constexpr int32_t kScene = 5;
  auto fill = [&] {
    for (int i = 0; i < 32; ++i) {
      game::PooledPrefab* p = f.pools->GetInstance(f.prefab, f.parent, false, false);
      f.pools->MoveSceneInstance(-1, kScene, p);
    }
  };
  fill();
  while (!f.pools->UnloadBatch(kScene)) {
  }
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    state.PauseTiming();
    fill();
    state.ResumeTiming();
    while (!f.pools->UnloadBatch(kScene)) {
    }
  }
  ReportAllocations(state, timed);
}
BENCHMARK(BM_UnloadBatches);

}  // namespace
