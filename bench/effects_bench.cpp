// The effects' per-frame work in steady frames. Each case reports "allocs per iteration",
// which stays at none, beside its cost.
//
// Whip rope: DoUpdate of a rope long enough for its 100 points, the ends moving each frame.
// Zapper: a frame of an arc of 50 points to a moving target, its colour rebuilt.
// Emissive: a frame of 100 looping emissive animators, each writing its colour to two
// renderers.
// Bird minder: one pass of the edge glow (state colour, flash, fade, turn and screen-edge
// placement) with the bird circling the camera, in the screen and headset layouts. The bird
// passes through the view twice a turn, hiding and showing the glow's object.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/player/player_state/player_inventory.h"
#include "game/presentation/bird_glows/bird_minder.h"
#include "game/presentation/effects/emissive_animator.h"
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

void BM_EmissiveAnimators100(benchmark::State& state) {
  engine::World::Reset();
  for (int i = 0; i < 100; ++i) {
    engine::GameObject* go = engine::GameObject::CreateInactive("turret");
    auto* a = go->AddComponent<engine::SpriteRenderer>();
    auto* b = go->AddComponent<engine::SpriteRenderer>();
    auto* animator = go->AddComponent<game::EmissiveAnimator>();
    animator->renderers = {a, b};
    game::EmissiveAnimator::EmissiveAnimation anim;
    anim.name = "idle";
    anim.gradient.SetKeys({{engine::Color(0, 0, 0, 1), 0.0f}, {engine::Color(1, 0.5f, 0, 1), 1.0f}},
                          {{1.0f, 0.0f}, {1.0f, 1.0f}});
    anim.duration = 0.5f + 0.01f * static_cast<float>(i);
    anim.loop = true;
    animator->animations = {anim};
    go->SetActive(true);
    animator->Play("idle");
  }
  engine::World::Current().RunFrames(3);  // property blocks made on the first writes
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) engine::World::Current().RunFrame();
  ReportAllocations(state, timed);
  engine::World::Reset();
}
BENCHMARK(BM_EmissiveAnimators100);

void BM_BirdMinderPass(benchmark::State& state) {
  engine::World::Reset();
  game::PlayerInventory::instance().playerUnlocks = game::PlayerInventory::WHISTLE;
  engine::GameObject* birdObject = engine::GameObject::CreateInactive("bird");
  auto* bird = birdObject->AddComponent<game::FlyingPetBrain>();
  game::FlyingPetBrain::pet = bird;
  engine::GameObject* camObject = engine::GameObject::CreateInactive("rig camera");
  camObject->AddComponent<engine::Camera>();
  engine::GameObject* glowObject = engine::GameObject::Create("edge glow");
  glowObject->transform()->SetParent(camObject->transform(), false);
  auto* minder = camObject->AddComponent<game::BirdMinder>();
  minder->glow = glowObject->AddComponent<engine::SpriteRenderer>();
  minder->VRMode = state.range(0) != 0;
  camObject->SetActive(true);
  engine::World::Current().RunFrames(2);
  int step = 0;
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    // The bird circles the camera, so the glow turns and fades every pass.
    const float a = 0.01f * static_cast<float>(step++);
    bird->transform()->SetPosition(engine::Vector3(10.0f * std::sin(a), 3.0f, 10.0f * std::cos(a)));
    game::BirdMinder::birdVoice = (step % 60 == 0) ? 1.0f : game::BirdMinder::birdVoice;
    minder->OnPreCull();
  }
  ReportAllocations(state, timed);
  engine::World::Reset();
}
BENCHMARK(BM_BirdMinderPass)->Arg(0)->Arg(1)->ArgName("vr");

}  // namespace
