// The game's audio in play.
//
// Pooled voices: virtual sound groups borrow sources from the shared pool, play and give them
// back. Once each group has played once (its list of borrowed voices made), a play and its
// return allocate nothing ("allocs per iteration" stays at none). Stock groups, which own one
// voice per clip, run the same plays beside them for reference.
//
// Animation-event emitters: the round robin of range checks. Each frame the manager checks at
// most six emitters ("emitters checked per pass"), so a pass does the same work whether 1,000
// or 10,000 emitters are listed and wherever the round stands (a longer list is less often in
// cache, which alone makes its passes dearer), and it allocates nothing. For reference,
// checking every one of 1,000 emitters each frame, as a per-emitter update would.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/render/camera.h"
#include "engine/scene/content_library.h"
#include "game/core/vr_services/fake_vr_mode_manager.h"
#include "game/presentation/audio/anim_events/anim_event_audio.h"
#include "game/presentation/audio/anim_events/anim_event_audio_manager.h"
#include "game/presentation/audio/virtual_groups/audio_source_pool.h"
#include "game/presentation/audio/virtual_groups/virtual_groups_types.h"
#include "game/presentation/audio/virtual_groups/virtual_sonavix_group_list.h"
#include "platform/audio_middleware/sonavix_audio.h"
#include "platform/audio_middleware/sonavix_sound_group.h"
#include "tests/support/allocation_counter.h"

namespace {

using platform::audio_middleware::PlaySoundResult;
using platform::audio_middleware::SonavixAudio;

void ReportAllocations(benchmark::State& state, const aerie::testing::AllocationCounter& timed) {
  state.counters["allocs per iteration"] =
      benchmark::Counter(static_cast<double>(timed.Count()), benchmark::Counter::kAvgIterations);
}

// ---------------------------------------------------------------------------------------------
// Pooled virtual-group voices
// ---------------------------------------------------------------------------------------------

constexpr int kGroups = 8;
constexpr int kClipsPerGroup = 4;

// A started middleware with kGroups groups of kClipsPerGroup clips, virtual (borrowing from a
// pool of 64 sources) or stock.
struct VoicesFixture {
  std::vector<std::string> names;
  engine::Transform* emitter = nullptr;

  explicit VoicesFixture(bool virtualGroups) {
    engine::World::Reset();
    game::RegisterVirtualGroupTypes();
    engine::Time::SetSimulatedFrameRate(8.0f);
    engine::ContentLibrary::SetSource("templates/pooled_source.yaml", R"(
objects:
  - id: 1
    name: PooledSource
    components:
      - {type: AudioSource}
      - {type: SoundGroupVariation}
      - type: PooledAudioSource
        fields: {audioSource: {ref: 1, component: AudioSource}, soundGroupVariation: {ref: 1, component: SoundGroupVariation}}
)");
    auto* root = engine::GameObject::CreateInactive("Sonavix");
    root->AddComponent<SonavixAudio>();
    auto* list = root->AddComponent<game::VirtualSonavixGroupList>();
    list->audioSourceConfigs.resize(2);
    list->audioSourceConfigs[1].maxDistance = 40.0f;
    list->virtualGroups.reserve(kGroups);
    for (int g = 0; g < kGroups; ++g) {
      names.push_back("group" + std::to_string(g));
      if (virtualGroups) {
        game::VirtualSonavixGroup& v = list->virtualGroups.emplace_back();
        v.groupName = names.back();
        v.config = {0, 1};
        for (int c = 0; c < kClipsPerGroup; ++c) {
          v.clips.emplace_back(engine::AudioClip::Create(names.back() + "_" + std::to_string(c), 10.0f));
        }
      } else {
        auto* go = engine::GameObject::CreateInactive(names.back());
        go->transform()->SetParent(root->transform(), false);
        auto* s = go->AddComponent<platform::audio_middleware::SonavixSoundGroup>();
        for (int c = 0; c < kClipsPerGroup; ++c) {
          s->clips.emplace_back(engine::AudioClip::Create(names.back() + "_" + std::to_string(c), 10.0f));
        }
        go->SetActive(true);
      }
    }
    auto* poolObject = engine::GameObject::CreateInactive("AudioSourcePool");
    auto* pool = poolObject->AddComponent<game::AudioSourcePool>();
    pool->numSources = 64;
    pool->sourcePrefab = engine::ContentLibrary::GetTemplate("pooled_source");
    poolObject->SetActive(true);
    root->SetActive(true);
    emitter = engine::GameObject::Create("emitter")->transform();
    engine::World::Current().RunFrame();
  }

  // Every group plays every clip (at the emitter, following it, at a point and in 2D), and
  // every voice is stopped and given back.
  void PlayAndReturn() {
    for (const std::string& name : names) {
      benchmark::DoNotOptimize(SonavixAudio::PlaySound(name));
      SonavixAudio::PlaySound3DAtTransformAndForget(name, emitter);
      SonavixAudio::PlaySound3DFollowTransformAndForget(name, emitter, 0.5f, 1.1f);
      SonavixAudio::PlaySound3DAtVector3AndForget(name, engine::Vector3(1, 0, 2));
    }
    SonavixAudio::StopEverything();
  }
};

void PlayAndReturn(benchmark::State& state, bool virtualGroups) {
  VoicesFixture f(virtualGroups);
  f.PlayAndReturn();  // each group's first play
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) f.PlayAndReturn();
  ReportAllocations(state, timed);
  state.SetItemsProcessed(state.iterations() * kGroups * kClipsPerGroup);
}

void BM_PooledVoicesPlayAndReturn(benchmark::State& state) { PlayAndReturn(state, true); }
BENCHMARK(BM_PooledVoicesPlayAndReturn);

void BM_StockVoicesPlayAndReturn(benchmark::State& state) { PlayAndReturn(state, false); }
BENCHMARK(BM_StockVoicesPlayAndReturn);

// Voices that play their clip to its end and go back by themselves: one frame of 1/8 s per
// iteration, with a new play of every group each frame and clips of 0.25 s.
void BM_PooledVoicesEndAndReturnOverFrames(benchmark::State& state) {
  VoicesFixture f(true);
  auto* list = SonavixAudio::Instance()->GetComponent<game::VirtualSonavixGroupList>();
  for (auto& g : list->virtualGroups) {
    for (auto& c : g.clips) c->SetLength(0.25f);
  }
  auto frame = [&] {
    for (const std::string& name : f.names) SonavixAudio::PlaySound3DFollowTransformAndForget(name, f.emitter);
    engine::World::Current().RunFrame();
  };
  for (int i = 0; i < 16; ++i) frame();
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) frame();
  ReportAllocations(state, timed);
  state.counters["free sources"] = static_cast<double>(game::AudioSourcePool::instance()->freeList.size());
}
BENCHMARK(BM_PooledVoicesEndAndReturnOverFrames);

}  // namespace

// ---------------------------------------------------------------------------------------------
// Animation-event emitters: the round-robin range checks
// ---------------------------------------------------------------------------------------------

namespace {

using game::AnimEventAudio;
using game::AnimEventAudioManager;

// Emitters on a grid with a range of 10, a rig camera that sweeps across them, so that checks
// keep switching animators' events off and on.
struct Emitters {
  engine::Transform* camera = nullptr;
  std::vector<AnimEventAudio*> list;
  int frame = 0;

  explicit Emitters(int count) {
    engine::World::Reset();
    auto* vr = engine::GameObject::Create("VRModeManager")->AddComponent<game::FakeVRModeManager>();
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
