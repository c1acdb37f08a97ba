// The dispatcher and the timer service under the loads the game gives them. Each run counts
// the allocations made while it is timed ("allocs per iteration"); in steady state there are
// none: the dispatcher's lists are reused and its one-shot lists swapped, and spent timer
// records are pooled.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/object/world.h"
#include "game/core/timers/timer_manager.h"
#include "game/core/updater/updater.h"
#include "tests/support/allocation_counter.h"

namespace {

void ReportAllocations(benchmark::State& state, const aerie::testing::AllocationCounter& timed) {
  state.counters["allocs per iteration"] =
      benchmark::Counter(static_cast<double>(timed.Count()), benchmark::Counter::kAvgIterations);
}

// A frame of the game's dispatcher: about sixty registered callbacks, thirty one-shots queued
// per frame, a pre-late and a late list, and registrations that come and go.
void BM_DispatcherFrame(benchmark::State& state) {
  engine::World::Reset();
  game::Updater& u = *game::Updater::instance();
  long work = 0;
  game::Updater::Callback tick = [&work] { ++work; };
  std::vector<game::Updater::UpdateHandle> churn(10);
  for (int i = 0; i < 60; ++i) u.AddUpdate(tick);
  for (int i = 0; i < 8; ++i) u.AddPreLateUpdate(tick);
  for (int i = 0; i < 12; ++i) u.AddLateUpdate(tick);
  game::Updater::Callback queueOneShots = [&u, &tick] {
    for (int i = 0; i < 30; ++i) u.AddSingleUpdate(tick);
  };
  u.AddUpdate(queueOneShots);
  auto frame = [&](int f) {
    game::Updater::UpdateHandle& h = churn[static_cast<size_t>(f) % churn.size()];
    if (h.IsValid()) {
      u.RemoveUpdate(h);
      h.Invalidate();
    } else {
      h = u.AddUpdate(tick);
    }
    u.RunUpdatePass();
    u.RunPreLateUpdatePass();
    u.RunLateUpdatePass();
  };
  for (int f = 0; f < 100; ++f) frame(f);

  aerie::testing::AllocationCounter timed;
  int f = 0;
  for (auto _ : state) frame(f++);
  ReportAllocations(state, timed);
  benchmark::DoNotOptimize(work);
  engine::World::Reset();
}
BENCHMARK(BM_DispatcherFrame);

// The timer service's pass: a hundred timers wait far ahead in the heap while twenty come
// due and fire each frame, half as actions and half as callbacks bound to a method.
struct Rearming : game::TimerManager::ITimerAction {
  long fired = 0;
  void OnTimer() override { ++fired; }
  void OnCallback() { ++fired; }
};

void BM_TimerPass(benchmark::State& state) {
  engine::World::Reset();
  Rearming far;
  for (int i = 0; i < 100; ++i) game::TimerManager::AddTimer(1.0e6f + static_cast<float>(i), &far);
  std::vector<Rearming> due(20);
  auto frame = [&due] {
    for (size_t i = 0; i < due.size(); ++i) {
      if (i % 2 == 0) {
        game::TimerManager::AddTimer(0.0f, &due[i]);
      } else {
        game::TimerManager::AddTimer(0.0f, game::TimerManager::Callback(&due[i], &Rearming::OnCallback));
      }
    }
    game::TimerManager::OnUpdate();
  };
  for (int f = 0; f < 100; ++f) frame();

  aerie::testing::AllocationCounter timed;
  for (auto _ : state) frame();
  ReportAllocations(state, timed);
  benchmark::DoNotOptimize(due[0].fired);
  engine::World::Reset();
}
BENCHMARK(BM_TimerPass);

}  // namespace
