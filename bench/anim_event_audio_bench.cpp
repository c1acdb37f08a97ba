// Animation-event emitters: the round robin of range checks. Each frame the manager checks at
// most six emitters ("emitters checked per pass"), so a pass does the same work whether 1,000
// or 10,000 emitters are listed and wherever the round stands (a longer list is less often in
// cache, which alone makes its passes dearer), and it allocates nothing ("allocs per
// iteration" stays at none). For reference, checking every one of 1,000 emitters each frame,
// as a per-emitter update would.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/anim/animator.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "engine/render/camera.h"
#include "game/presentation/audio/anim_events/anim_event_audio.h"
#include "game/presentation/audio/anim_events/anim_event_audio_manager.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "tests/support/allocation_counter.h"

namespace {

using game::AnimEventAudio;
using game::AnimEventAudioManager;

void ReportAllocations(benchmark::State& state, const aerie::testing::AllocationCounter& timed) {
  state.counters["allocs per iteration"] =
      benchmark::Counter(static_cast<double>(timed.Count()), benchmark::Counter::kAvgIterations);
}

// Emitters on a grid with a range of 10, a rig camera that sweeps across them, so that checks
// keep switching animators' events off and on.
struct Emitters {
  engine::Transform* camera = nullptr;
  std::vector<AnimEventAudio*> list;
  int frame = 0;

  explicit Emitters(int count) {
    engine::World::Reset();
    auto* vr = engine::GameObject::Create("VRModeManager")->AddComponent<game::VRModeManager>();
    engine::GameObject* cameraObject = engine::GameObject::Create("rig camera");
    vr->activeConfig.camera = cameraObject->AddComponent<engine::Camera>();
    camera = cameraObject->transform();
    list.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      engine::GameObject* go = engine::GameObject::CreateInactive("creature");
      go->transform()->SetPosition({static_cast<float>(i % 100) * 4.0f, static_cast<float>(i / 100) * 4.0f, 0.0f});
      go->AddComponent<engine::Animator>();
      auto* audio = go->AddComponent<AnimEventAudio>();
      audio->maxEventAABSRange = 10.0f;
      go->SetActive(true);
      list.push_back(audio);
    }
  }
  ~Emitters() { engine::World::Reset(); }

  void MoveCamera() {
    camera->SetPosition({static_cast<float>(frame % 400) - 20.0f, static_cast<float>(frame % 37), 0.0f});
    ++frame;
  }
};

void BM_RoundRobinPass(benchmark::State& state) {
  Emitters e(static_cast<int>(state.range(0)));
  AnimEventAudioManager& manager = AnimEventAudioManager::instance();
  for (int f = 0; f < 1000; ++f) {
    e.MoveCamera();
    manager.OnUpdate();
  }
  const int count = static_cast<int>(manager.aeaList.size());
  long checked = 0;
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    e.MoveCamera();
    const int start = manager.currentIndex < 0 || manager.currentIndex >= count ? count - 1 : manager.currentIndex;
    manager.OnUpdate();
    checked += start - manager.currentIndex;
  }
  ReportAllocations(state, timed);
  state.counters["emitters checked per pass"] =
      benchmark::Counter(static_cast<double>(checked), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RoundRobinPass)->Arg(14)->Arg(1000)->Arg(10000);

// Reference: every emitter checked every frame.
void BM_EveryEmitterEveryFrame(benchmark::State& state) {
  Emitters e(static_cast<int>(state.range(0)));
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    e.MoveCamera();
    for (AnimEventAudio* audio : e.list) audio->CheckRange();
  }
  ReportAllocations(state, timed);
}
BENCHMARK(BM_EveryEmitterEveryFrame)->Arg(1000);

}  // namespace
