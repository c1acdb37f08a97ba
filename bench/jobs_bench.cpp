// The job system under the game's per-frame loads: a batch of ray casts with a small job after
// it (leg contacts, drone probes), and a larger batch split over the workers. Each run counts
// the allocations made while it is timed; once the job table has grown there are none.
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/jobs/job_system.h"
#include "tests/support/allocation_counter.h"

namespace {

using engine::JobHandle;
using engine::JobSystem;

// One frame of leg contacts: 100 casts in pieces of 10, then the pitch-roll job after them,
// beside a drone batch of 64 casts in pieces of 32; completed together.
void BM_FrameOfCastBatches(benchmark::State& state) {
  JobSystem::SetWorkerCount(static_cast<int>(state.range(0)));
  std::vector<float> legHits(100), droneHits(64);
  float angles[2] = {};
  auto frame = [&] {
    JobHandle legs = JobSystem::ScheduleParallelFor(100, 10, [h = legHits.data()](int i) { h[i] = i * 0.5f; });
    JobHandle calc = JobSystem::Schedule([h = legHits.data(), &angles] { angles[0] = h[10] - h[20]; }, legs);
    JobHandle drones = JobSystem::ScheduleParallelFor(64, 32, [h = droneHits.data()](int i) { h[i] = i * 2.0f; });
    JobHandle::ScheduleBatchedJobs();
    JobHandle::CombineDependencies(calc, drones).Complete();
  };
  for (int i = 0; i < 10; ++i) frame();
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    frame();
    benchmark::DoNotOptimize(angles[0]);
  }
  state.counters["allocations"] = static_cast<double>(timed.Count());
  JobSystem::Reset();
}
BENCHMARK(BM_FrameOfCastBatches)->Arg(0)->Arg(1)->Arg(3)->ArgName("workers")->UseRealTime();

// A batch worth spreading: 4,000 items of about a ray cast's cost each, in pieces of 32.
float CastLikeWork(int i) {
  float x = static_cast<float>(i) * 0.001f + 1.0f;
  for (int k = 0; k < 100; ++k) x = x * 0.999f + 1.0f / (x + static_cast<float>(k));
  return x;
}

void BM_CastSizedBatch(benchmark::State& state) {
  JobSystem::SetWorkerCount(static_cast<int>(state.range(0)));
  std::vector<float> out(4000);
  auto batch = [&] {
    JobSystem::ScheduleParallelFor(static_cast<int>(out.size()), 32, [o = out.data()](int i) {
      o[i] = CastLikeWork(i);
    }).Complete();
  };
  batch();  // starts the workers
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    batch();
    benchmark::ClobberMemory();
  }
  state.counters["allocations"] = static_cast<double>(timed.Count());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
  JobSystem::Reset();
}
BENCHMARK(BM_CastSizedBatch)->Arg(0)->Arg(1)->Arg(3)->Arg(7)->ArgName("workers")->UseRealTime();

}  // namespace
