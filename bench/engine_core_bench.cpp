// Per-frame cost of the engine core: the callbacks of 10,000 components, with and without
// routines, and the allocations of a steady frame (reported as a counter; it must stay 0).
#include <benchmark/benchmark.h>

#include "engine/log/log.h"
#include "engine/object/world.h"
#include "tests/support/allocation_counter.h"

namespace {

class Spinner : public engine::Behaviour {
  AERIE_COMPONENT(Spinner, engine::Behaviour)
 public:
  float angle = 0.0f;
  // The loop has no exit, so a started routine stays live for the whole run, adding 0.5 each time
  // it resumes.
  engine::Routine Wobble() {
    while (true) {
      angle += 0.5f;
      co_yield nullptr;
    }
  }

 protected:
  void FixedUpdate() override { angle += 0.1f; }
  void Update() override { angle += engine::Time::deltaTime(); }
  // The shrink keeps the angle bounded: a steady gain of 0.5 between calls settles near 0.5 *
  // 0.999 / 0.001 = 499.5.
  void LateUpdate() override { angle *= 0.999f; }
};

// Has no per-frame callback: costs nothing per frame.
class Idle : public engine::Behaviour {
  AERIE_COMPONENT(Idle, engine::Behaviour)
};

// `idle` wins over `routines`: an idle object gets no Spinner, so there is no routine to start.
void BuildWorld(int components, bool routines, bool idle) {
  engine::World::Reset();
  for (int i = 0; i < components; ++i) {
    auto* go = engine::GameObject::Create("spinner");
    if (idle) {
      go->AddComponent<Idle>();
      continue;
    }
    auto* s = go->AddComponent<Spinner>();
    if (routines) s->StartCoroutine(s->Wobble());
  }
  // Ten frames run before counting starts, which keeps first-frame allocations out of the result.
  engine::World::Current().RunFrames(10);
}

void RunFrames(benchmark::State& state, bool routines, bool idle) {
  engine::Debug::SetPrintLevel(engine::LogType::Error);
  BuildWorld(static_cast<int>(state.range(0)), routines, idle);
  engine::World& world = engine::World::Current();
  // Must come after BuildWorld, or the allocations of building the world would count as the
  // frames'.
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) world.RunFrame();
  // A rare allocation still shows as a fraction: 5 over 1,000 frames give 0.005.
  state.counters["allocs_per_frame"] = static_cast<double>(timed.Count()) / static_cast<double>(state.iterations());
  // An item is one component in one frame, so 500 frames of 10,000 components make 5,000,000.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FrameCallbacks(benchmark::State& state) { RunFrames(state, false, false); }
void BM_FrameCallbacksAndRoutines(benchmark::State& state) { RunFrames(state, true, false); }
void BM_FrameIdleComponents(benchmark::State& state) { RunFrames(state, false, true); }

BENCHMARK(BM_FrameCallbacks)->Arg(10000);
BENCHMARK(BM_FrameCallbacksAndRoutines)->Arg(10000);
BENCHMARK(BM_FrameIdleComponents)->Arg(10000);

}  // namespace
