// The line effects' per-frame work in steady frames. Each case reports "allocs per iteration",
// which stays at none, beside its cost.
//
// Whip rope: DoUpdate of a rope long enough for its 100 points, the ends moving each frame.
// Zapper: a frame of an arc of 50 points to a moving target, its colour rebuilt.
#include <benchmark/benchmark.h>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/render/line_renderer.h"
#include "game/presentation/effects/whip_rope.h"
#include "game/presentation/effects/zapper.h"
#include "tests/support/allocation_counter.h"

namespace {

void ReportAllocations(benchmark::State& state, const aerie::testing::AllocationCounter& timed) {
  state.counters["allocs per iteration"] =
      benchmark::Counter(static_cast<double>(timed.Count()), benchmark::Counter::kAvgIterations);
}

void BM_WhipRopeUpdate100Points(benchmark::State& state) {
  engine::World::Reset();
  engine::GameObject* go = engine::GameObject::Create("rope");
  go->AddComponent<engine::LineRenderer>();
  auto* rope = go->AddComponent<game::WhipRope>();
  float x = 0.0f;
  rope->SetEndPoints(engine::Vector3(0, 1, 0), engine::Vector3(0, 1, 60));
  rope->DoUpdate();  // the line takes its 100 positions once
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    x += 0.01f;
    rope->SetEndPoints(engine::Vector3(x, 1, 0), engine::Vector3(0, 1, 60));
    rope->DoUpdate();
  }
  ReportAllocations(state, timed);
  if (rope->pointCount() != 100) state.SkipWithError("the rope did not use 100 points");
  engine::World::Reset();
}
BENCHMARK(BM_WhipRopeUpdate100Points);

void BM_ZapFrame50Points(benchmark::State& state) {
  engine::World::Reset();
  engine::GameObject* go = engine::GameObject::Create("drone");
  auto* line = go->AddComponent<engine::LineRenderer>();
  auto* zapper = go->AddComponent<game::Zapper>();
  zapper->lineRenderer = line;
  zapper->duration = 1.0e6f;
  zapper->Awake();
  engine::Transform* target = engine::GameObject::Create("target")->transform();
  target->SetPosition(engine::Vector3(0, 0, 40));
  zapper->Zap(target);
  engine::World::Current().RunFrame();  // the per-frame update is registered and has run
  float x = 0.0f;
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    x += 0.01f;
    target->SetPosition(engine::Vector3(x, 0, 40));
    engine::World::Current().RunFrame();
  }
  ReportAllocations(state, timed);
  if (!zapper->isZapping() || zapper->pointCount() != 50) state.SkipWithError("the arc did not run at 50 points");
  engine::World::Reset();
}
BENCHMARK(BM_ZapFrame50Points);

}  // namespace
