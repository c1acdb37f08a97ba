// The activation budget: however much woken content is queued, one pass of the activation
// service works for about 1.5 ms (3 ms behind the loading screen) and then stops, so a large
// scene is spread over frames instead of stalling one. Each run reports the roots woken per
// pass and the longest pass against the budget; queuing and running resumable steps allocates
// nothing once the step records are pooled.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/loop/stopwatch.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "game/core/scenes/game_object_awake_manager.h"
#include "game/core/scenes/loading_screen.h"
#include "game/core/updater/updater.h"
#include "tests/support/allocation_counter.h"

namespace {

using Roots = std::vector<engine::Ref<engine::GameObject>>;

// A scene's worth of inactive roots, each with a small hierarchy under it.
Roots MakeRoots(int count) {
  Roots roots;
  for (int i = 0; i < count; ++i) {
    engine::GameObject* root = engine::GameObject::CreateInactive("root " + std::to_string(i));
    for (int c = 0; c < 24; ++c) engine::GameObject::Create("child")->transform()->SetParent(root->transform(), false);
    roots.emplace_back(root);
  }
  return roots;
}

void RunPasses(benchmark::State& state, bool behindLoadingScreen) {
  engine::World::Reset();
  game::Updater::instance();
  game::GameObjectAwakeManager& manager = game::GameObjectAwakeManager::instance();
  const int perScene = static_cast<int>(state.range(0));
  if (behindLoadingScreen) game::LoadingScreen::startFrame = 0;  // showing, as its show sets it
  long woken = 0, passes = 0;
  int64_t longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (manager.objectsToAwake.empty()) {
      // Destroying the woken scene is not part of the measure.
      engine::World::Current().DestroyPending();
      manager.AddRoots(MakeRoots(perScene));
    }
    manager.waitFrameCount = 0;
    const int before = manager.rootsActivated;
    state.ResumeTiming();
    engine::Stopwatch pass = engine::Stopwatch::StartNew();
    manager.OnUpdate();
    const int64_t ticks = pass.ElapsedTicks();
    state.PauseTiming();
    longest = std::max(longest, ticks);
    woken += manager.rootsActivated - before;
    ++passes;
    state.ResumeTiming();
  }
  game::LoadingScreen::startFrame = INT_MAX;
  const double budgetMs = static_cast<double>(manager.maxFrameTicks * (behindLoadingScreen ? 2 : 1)) / 10000.0;
  state.counters["roots per pass"] = static_cast<double>(woken) / static_cast<double>(std::max(1L, passes));
  state.counters["longest pass ms"] = static_cast<double>(longest) / 10000.0;
  state.counters["budget ms"] = budgetMs;
  engine::World::Reset();
}

void BM_ActivationPass(benchmark::State& state) { RunPasses(state, false); }
void BM_ActivationPassBehindLoadingScreen(benchmark::State& state) { RunPasses(state, true); }

struct CountingStep : game::IAwakenStep {
  long steps = 0;
  bool Step(void*) override {
    ++steps;
    return true;
  }
};

// A trigger's worth of steps queued and run per pass: the step records come from the pool.
void BM_QueuedSteps(benchmark::State& state) {
  engine::World::Reset();
  game::Updater::instance();
  game::GameObjectAwakeManager& manager = game::GameObjectAwakeManager::instance();
  CountingStep step;
  engine::GameObject* owner = engine::GameObject::Create("trigger");
  auto queue = [&] {
    for (int i = 0; i < 16; ++i) manager.AddAwakenStep(&step, owner, nullptr);
    manager.waitFrameCount = 0;
    while (!manager.awakenSteps.empty()) {
      manager.waitFrameCount = 0;
      manager.OnUpdate();
    }
  };
  queue();  // warm the pool
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) queue();
  state.counters["allocs per iteration"] =
      benchmark::Counter(static_cast<double>(timed.Count()), benchmark::Counter::kAvgIterations);
  state.counters["steps"] = static_cast<double>(step.steps);
  engine::World::Reset();
}

}  // namespace

BENCHMARK(BM_ActivationPass)->Arg(50)->Arg(2000);
BENCHMARK(BM_ActivationPassBehindLoadingScreen)->Arg(2000);
BENCHMARK(BM_QueuedSteps);
