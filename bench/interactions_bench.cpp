// World interactions' per-frame work and the highlight's outline rebuild.
//
// "hint passes": 200 interaction hints of the four kinds stand around the camera, some near,
// some far, whip hints looked at from afar and up close, a few interactive; one iteration runs
// every hint's per-frame pass once. Once warmed up a pass allocates nothing ("allocs per
// iteration" stays at none): the icon's property block reuses its storage.
//
// "outline rebuild/N": a mesh highlight over N renderers of 3 submeshes each records its six
// outline passes again (what switching it on costs, less the camera attach); "outline
// switch/N" switches it off and on again, attach and detach included. The command buffer keeps
// its storage across rebuilds, so neither allocates once warmed up.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "engine/loop/time.h"
#include "engine/math/mathf.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "game/vr_input/hints/interactive_hint.h"
#include "game/vr_input/hints/mesh_highlight.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "tests/support/allocation_counter.h"

namespace {

void ReportAllocations(benchmark::State& state, const aerie::testing::AllocationCounter& timed) {
  state.counters["allocs per iteration"] =
      benchmark::Counter(static_cast<double>(timed.Count()), benchmark::Counter::kAvgIterations);
}

// A fresh world with a main camera at the origin looking along +z and the VR mode manager in
// motion-teleport mode.
struct InteractionsWorld {
  engine::Camera* camera = nullptr;

  InteractionsWorld() {
    engine::World::Reset();
    engine::Physics::Reset();
    auto* managerObject = engine::GameObject::CreateInactive("manager");
    auto* manager = managerObject->AddComponent<game::VRModeManager>();
    managerObject->SetActive(true);
    manager->SetControllerMode(game::VRModeManager::MOTIONTELEPORT);
    auto* cameraObject = engine::GameObject::Create("camera");
    cameraObject->SetTag(engine::Camera::kMainCameraTag);
    camera = cameraObject->AddComponent<engine::Camera>();
  }
  ~InteractionsWorld() {
    engine::World::Reset();
    engine::Physics::Reset();
  }
};

void BM_HintPasses(benchmark::State& state) {
  constexpr int kHints = 200;
  InteractionsWorld w;
  std::vector<game::InteractiveHint*> hints;
  hints.reserve(kHints);
  for (int i = 0; i < kHints; ++i) {
    // Rings of 1 to 20 m, spread over the view: near hints fade in, far ones stay hidden, and
    // whip hints near the middle of the view are seen from afar or turn interactive.
    const float distance = 1.0f + static_cast<float>(i % 20);
    const float degrees = static_cast<float>((i * 7) % 90) - 45.0f;
    const float r = degrees * engine::Mathf::Deg2Rad;
    auto* go = engine::GameObject::CreateInactive(fmt::format("hint {}", i));
    go->transform()->SetPosition({distance * std::sin(r), 0.0f, distance * std::cos(r)});
    auto* iconObject = engine::GameObject::Create(fmt::format("icon {}", i));
    iconObject->transform()->SetParent(go->transform(), false);
    auto* hint = go->AddComponent<game::InteractiveHint>();
    hint->hint = iconObject->AddComponent<engine::Renderer>();
    hint->interactionType = static_cast<game::InteractiveHint::InteractiveHintType>(i % 4);
    hint->visibleViewAngle = i % 10 == 0 ? 90.0f : 0.0f;
    go->SetActive(true);
    if (i % 9 == 0) hint->SetInteractive(true);
    hints.push_back(hint);
  }
  for (int f = 0; f < 20; ++f) engine::World::Current().RunFrame();
  for (game::InteractiveHint* h : hints) h->Update();

  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    for (game::InteractiveHint* h : hints) h->Update();
  }
  ReportAllocations(state, timed);
  int shown = 0;
  int interactive = 0;
  for (const game::InteractiveHint* h : hints) {
    shown += h->hint->gameObject()->activeSelf() ? 1 : 0;
    interactive += h->interactive() ? 1 : 0;
  }
  state.counters["hints"] = kHints;
  state.counters["shown"] = shown;
  state.counters["interactive"] = interactive;
}
BENCHMARK(BM_HintPasses);

// A mesh highlight over `count` plain renderers of three submeshes each.
game::MeshHighlight* MakeOutline(int count) {
  engine::Shader::Create(game::MeshHighlight::kShaderName)->SetPassCount(game::MeshHighlight::kPassCount);
  auto* mesh = new engine::Mesh();
  mesh->SetSubMeshCount(3);
  auto* go = engine::GameObject::CreateInactive("outline");
  auto* highlight = go->AddComponent<game::MeshHighlight>();
  for (int i = 0; i < count; ++i) {
    auto* part = engine::GameObject::Create(fmt::format("part {}", i));
    part->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    highlight->renderers.emplace_back(part->AddComponent<engine::Renderer>());
  }
  go->SetActive(true);
  return highlight;
}

void BM_OutlineRebuild(benchmark::State& state) {
  InteractionsWorld w;
  game::MeshHighlight* highlight = MakeOutline(static_cast<int>(state.range(0)));
  highlight->SetHighlight(true);
  highlight->BuildCommandBuffer();

  aerie::testing::AllocationCounter timed;
  for (auto _ : state) highlight->BuildCommandBuffer();
  ReportAllocations(state, timed);
  state.counters["commands"] = highlight->commandBuffer->commandCount();
  state.counters["draws per second"] = benchmark::Counter(
      static_cast<double>(highlight->commandBuffer->commandCount() - 2), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OutlineRebuild)->Arg(1)->Arg(8)->Arg(32);

void BM_OutlineSwitch(benchmark::State& state) {
  InteractionsWorld w;
  game::MeshHighlight* highlight = MakeOutline(static_cast<int>(state.range(0)));
  highlight->SetHighlight(true);
  highlight->SetHighlight(false);
  highlight->SetHighlight(true);

  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    highlight->SetHighlight(false);
    highlight->SetHighlight(true);
  }
  ReportAllocations(state, timed);
  if (!highlight->highlightEnabled || highlight->bufferCamera.Get() != w.camera) {
    state.SkipWithError("the outline is not on the camera");
  }
}
BENCHMARK(BM_OutlineSwitch)->Arg(1)->Arg(32);

}  // namespace
