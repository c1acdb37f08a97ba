// The whistle aiming across a field of whistle targets (see game/bird/companion/bird_tools/
// whistle_frame_scene.h): the command button held, the whistle sweeping slowly through the
// targets so that the selection moves between them, a flying bird watching the line's end.
//
// BM_WhistleAimFrame: one frame once warm, with `range(0)` targets (0: the pointer ray and
// the bent line alone) and, with `range(1)` 1, the bird perched on a wobbling glove as well
// (the whole frame: aiming, line and perch step). "allocs per frame" counts the allocations the frames make (none once
// warm), "rays per candidate" the fuzzy pick's line-of-sight rays per target and frame (at most
// two), "selections" how often the selected target changed, "line points" the last line's
// point count.
// BM_PerchFrame: the bird perched on the wobbling glove with the whistle switched off: the
// perch step (following, feet, turning, the toss check, the head look) and the frame loop.
// "allocs per frame" as above, "shuffles" how often the feet shuffled.
// BM_FrameWithoutWhistle: the same scene with the whistle switched off, the frame loop's share.
#include <benchmark/benchmark.h>

#include "engine/anim/animator.h"
#include "engine/object/world.h"
#include "game/bird/companion/bird_tools/whistle_frame_scene.h"
#include "tests/support/allocation_counter.h"

namespace {

namespace wf = game::whistle_frame;

constexpr int kWarmFrames = 600;

void BM_WhistleAimFrame(benchmark::State& state) {
  engine::World::Reset();
  const int targets = static_cast<int>(state.range(0));
  const wf::Scene scene = wf::MakeScene(targets, state.range(1) != 0);
  int selections = 0;
  game::PlayerWhistle::OnWhistleTarget.Add([&selections](game::WhistleTargetBase*) { ++selections; });
  engine::World& world = engine::World::Current();
  for (int f = 0; f < kWarmFrames; ++f) world.RunFrame();
  const int warmSelections = selections;
  const int64_t warmRays = scene.whistle->lineOfSightRays;
  int64_t frames = 0;
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    world.RunFrame();
    ++frames;
  }
  state.counters["allocs per frame"] =
      benchmark::Counter(static_cast<double>(timed.Count()), benchmark::Counter::kAvgIterations);
  const double candidates = static_cast<double>(frames) * (targets > 0 ? targets : 1);
  state.counters["rays per candidate"] = static_cast<double>(scene.whistle->lineOfSightRays - warmRays) / candidates;
  state.counters["selections"] = static_cast<double>(selections - warmSelections);
  state.counters["line points"] = static_cast<double>(scene.whistle->PointCount());
  engine::World::Reset();
}

void BM_PerchFrame(benchmark::State& state) {
  engine::World::Reset();
  const wf::Scene scene = wf::MakeScene(0, true);
  scene.whistle->SetEnabled(false);
  engine::World& world = engine::World::Current();
  for (int f = 0; f < kWarmFrames; ++f) world.RunFrame();
  const engine::Animator* anim = scene.perch->anim.Get();
  int64_t shuffles = 0;
  bool shuffling = anim->GetBool("shuffle");
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    world.RunFrame();
    const bool now = anim->GetBool("shuffle");
    shuffles += now && !shuffling ? 1 : 0;
    shuffling = now;
  }
  state.counters["allocs per frame"] =
      benchmark::Counter(static_cast<double>(timed.Count()), benchmark::Counter::kAvgIterations);
  state.counters["shuffles"] = static_cast<double>(shuffles);
  state.counters["still perched"] = scene.perch->landedOnHand() ? 1.0 : 0.0;
  engine::World::Reset();
}

void BM_FrameWithoutWhistle(benchmark::State& state) {
  engine::World::Reset();
  const wf::Scene scene = wf::MakeScene(100);
  scene.whistle->SetEnabled(false);
  engine::World& world = engine::World::Current();
  for (int f = 0; f < kWarmFrames; ++f) world.RunFrame();
  for (auto _ : state) world.RunFrame();
  engine::World::Reset();
}

}  // namespace

BENCHMARK(BM_WhistleAimFrame)->ArgNames({"targets", "perched"})->Args({100, 0})->Args({0, 0})->Args({100, 1});
BENCHMARK(BM_PerchFrame);
BENCHMARK(BM_FrameWithoutWhistle);
