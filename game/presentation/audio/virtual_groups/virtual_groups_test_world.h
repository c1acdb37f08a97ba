/*
 * Sets up a small audio scene in which groups are authored in code instead of loaded from content.
 * AddGroup creates the inactive root on first use and appends to its group list, MakePool builds
 * and activates the pool, and Start then activates the root and steps one frame. Groups and their
 * settings belong before Start, because the middleware takes them from the list when the root
 * starts. FreeCount and ClipOf read the outcome back.
 */
#pragma once
// A test world for virtual groups: a middleware root (not started) whose object carries the
// virtual group list, and a pool of sources made from a content template.
//
//   auto& g = AddGroup("owls", {"hoot", "screech"});
//   MakePool(4);
//   Start();
//   SonavixAudio::PlaySound("owls");

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/content_library.h"
#include "engine/scene/scene_test_fixture.h"
#include "game/presentation/audio/virtual_groups/audio_source_pool.h"
#include "game/presentation/audio/virtual_groups/virtual_groups_types.h"
#include "game/presentation/audio/virtual_groups/virtual_sonavix_group_list.h"
#include "platform/audio_middleware/sonavix_audio.h"

namespace game::testing {

inline constexpr const char* kPooledSourceTemplate = R"(
objects:
  - id: 1
    name: PooledSource
    components:
      - {type: AudioSource}
      - {type: SoundGroupVariation}
      - type: PooledAudioSource
        fields: {audioSource: {ref: 1, component: AudioSource}, soundGroupVariation: {ref: 1, component: SoundGroupVariation}}
)";

class VirtualGroupsWorld : public engine::SceneTestFixture {
 protected:
  using SonavixAudio = platform::audio_middleware::SonavixAudio;
  using SoundGroupVariation = platform::audio_middleware::SoundGroupVariation;
  using PlaySoundResult = platform::audio_middleware::PlaySoundResult;

  void SetUp() override {
    RegisterVirtualGroupTypes();
    // At 8 frames per second one step lasts 0.125 s, so a 0.5 s clip covers four steps.
    engine::Time::SetSimulatedFrameRate(8.0f);
    AddTemplate("pooled_source", kPooledSourceTemplate);
  }

  engine::GameObject* Root() {
    if (root_ == nullptr) {
      root_ = engine::GameObject::CreateInactive("Sonavix");
      root_->AddComponent<SonavixAudio>();
      list_ = root_->AddComponent<VirtualSonavixGroupList>();
      // Three records, told apart by their max distance.
      for (float d : {10.0f, 20.0f, 30.0f}) {
        AudioSourceConfig c;
        c.maxDistance = d;
        list_->audioSourceConfigs.push_back(c);
      }
      // AddGroup returns references into this vector, and growth would leave them dangling.
      // Sixteen groups fit before the storage has to move.
      list_->virtualGroups.reserve(16);
    }
    return root_;
  }
  VirtualSonavixGroupList* List() {
    Root();
    return list_;
  }
  // A top-to-bottom group of clips (1 s each by default) using record 0.
  VirtualSonavixGroup& AddGroup(const std::string& name, std::initializer_list<const char*> clipNames,
                                float length = 1.0f) {
    VirtualSonavixGroup& g = List()->virtualGroups.emplace_back();
    g.groupName = name;
    // Position 0 of config names record 0, whose max distance is 10; tests replace this to pick
    // other records.
    g.config = {0};
    g.curVariationSequence = 1;
    for (const char* c : clipNames) g.clips.emplace_back(engine::AudioClip::Create(c, length));
    return g;
  }
  AudioSourcePool* MakePool(int count, bool withTemplate = true) {
    engine::GameObject* go = engine::GameObject::CreateInactive("AudioSourcePool");
    auto* pool = go->AddComponent<AudioSourcePool>();
    // The count and template are set while the object is inactive, so they are in place when
    // SetActive wakes the pool.
    pool->numSources = count;
    if (withTemplate) pool->sourcePrefab = engine::ContentLibrary::GetTemplate("pooled_source");
    go->SetActive(true);
    return pool;
  }
  SonavixAudio* Start() {
    Root()->SetActive(true);
    StepFrame();
    return SonavixAudio::Instance();
  }
  static int FreeCount() {
    AudioSourcePool* p = AudioSourcePool::instance();
    return p != nullptr ? static_cast<int>(p->freeList.size()) : 0;
  }
  static const std::string& ClipOf(SoundGroupVariation* v) {
    // The result is a reference, so the no-clip case needs a string that outlives the call.
    static const std::string none;
    engine::AudioSource* s = v != nullptr ? v->VarAudio() : nullptr;
    return s != nullptr && s->clip() != nullptr ? s->clip()->name() : none;
  }

 private:
  engine::GameObject* root_ = nullptr;
  VirtualSonavixGroupList* list_ = nullptr;
};

}  // namespace game::testing
