// The brain of a bored bird flying slowly round a field of 200 interest targets of every
// priority, near and far, with 50 bored activities that do not fit (lookouts out of reach,
// hunts whose prey hides, attacks that need a bomb): every frame the brain walks the interest
// list, picks what to look at and walks the activities (see game/bird/flight/brain/
// brain_frame_scene.h). The follower is the idle base behaviour, so a frame is the brain's
// work and the frame loop's.
//
// BM_BrainFrame: one frame once warm; with `range(0)` 1 a lookout is in reach too and its
// target bores the bird again 0.05 s after each arrival, so an activity is chosen and run
// every few frames. "allocs per frame" counts the allocations the frames make (none once
// warm), "choices" the activities run, "interest changes" how often the bird's interest moved.
// BM_FrameWithoutBrain: the same scene with the brain switched off, the frame loop's share.
// BM_ChooseActivity: the manager's choice alone over the 50 activities.
#include <benchmark/benchmark.h>

#include "engine/object/world.h"
#include "game/bird/flight/brain/bored_bird_activity_manager.h"
#include "game/bird/flight/brain/brain_frame_scene.h"
#include "tests/support/allocation_counter.h"

namespace {

namespace bf = game::brain_frame;

constexpr int kInterestTargets = 200;
constexpr int kActivities = 50;
constexpr int kWarmFrames = 600;

void BM_BrainFrame(benchmark::State& state) {
  engine::World::Reset();
  const bf::Scene scene = bf::MakeScene(kInterestTargets, kActivities, state.range(0) != 0);
  int choices = 0;
  game::FlyingPetBrain::onFlyTargetChanged.Add([&choices](game::FlyToTarget*) { ++choices; });
  engine::World& world = engine::World::Current();
  for (int f = 0; f < kWarmFrames; ++f) world.RunFrame();
  const int warmChoices = choices;
  int changes = 0;
  const game::IPetTarget* interest = scene.bird->CurrentInterest();
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    world.RunFrame();
    const game::IPetTarget* now = scene.bird->CurrentInterest();
    changes += now != interest ? 1 : 0;
    interest = now;
  }
  state.counters["allocs per frame"] =
      benchmark::Counter(static_cast<double>(timed.Count()), benchmark::Counter::kAvgIterations);
  state.counters["choices"] = static_cast<double>(choices - warmChoices);
  state.counters["interest changes"] = static_cast<double>(changes);
  engine::World::Reset();
}

void BM_FrameWithoutBrain(benchmark::State& state) {
  engine::World::Reset();
  const bf::Scene scene = bf::MakeScene(kInterestTargets, kActivities, false);
  scene.bird->SetEnabled(false);
  engine::World& world = engine::World::Current();
  for (int f = 0; f < kWarmFrames; ++f) world.RunFrame();
  for (auto _ : state) world.RunFrame();
  engine::World::Reset();
}

void BM_ChooseActivity(benchmark::State& state) {
  engine::World::Reset();
  const bf::Scene scene = bf::MakeScene(0, kActivities, false);
  game::BoredBirdActivityManager& manager = game::BoredBirdActivityManager::instance;
  const engine::Vector3 position = scene.bird->transform()->position();
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) benchmark::DoNotOptimize(manager.ChooseActivity(position, 10.0f));
  state.counters["allocs per choice"] =
      benchmark::Counter(static_cast<double>(timed.Count()), benchmark::Counter::kAvgIterations);
  engine::World::Reset();
}

}  // namespace

BENCHMARK(BM_BrainFrame)->Arg(0)->Arg(1);
BENCHMARK(BM_FrameWithoutBrain);
BENCHMARK(BM_ChooseActivity);
