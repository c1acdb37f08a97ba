#pragma once
// The middleware's test fixture: a root that has not started yet, stock groups of clips under
// it, and frames of 1/8 s so that clip lengths and delays end on exact frames.

#include <initializer_list>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/object/game_object.h"
#include "platform/audio_middleware/sonavix_audio.h"
#include "platform/audio_middleware/sonavix_sound_group.h"
#include "platform/audio_middleware/sound_group_variation.h"
#include "tests/support/world_fixture.h"

namespace platform::audio_middleware::testing {

class SonavixTestWorld : public aerie::testing::WorldTest {
 protected:
  void SetUp() override { engine::Time::SetSimulatedFrameRate(8.0f); }

  engine::GameObject* Root() {
    if (root_ == nullptr) {
      root_ = engine::GameObject::CreateInactive("Sonavix");
      root_->AddComponent<SonavixAudio>();
    }
    return root_;
  }
  // A stock group under the root (it wakes with the root), or, with `underRoot` false, on an
  // object of its own that wakes when Wake is called.
  SonavixSoundGroup* AddGroup(std::string_view name, std::initializer_list<const char*> clipNames,
                              float clipLength = 1.0f, bool underRoot = true) {
    engine::GameObject* go = engine::GameObject::CreateInactive(name);
    auto* group = go->AddComponent<SonavixSoundGroup>();
    for (const char* clip : clipNames) group->clips.emplace_back(engine::AudioClip::Create(clip, clipLength));
    if (underRoot) {
      go->transform()->SetParent(Root()->transform(), false);
      go->SetActive(true);
    }
    return group;
  }
  static void Wake(SonavixSoundGroup* group) { group->gameObject()->SetActive(true); }
  // Wakes the root and runs its start-up.
  SonavixAudio* StartMiddleware() {
    Root()->SetActive(true);
    StepFrame();
    return SonavixAudio::Instance();
  }
  // Frames until the voice stops playing (at most `limit`).
  int FramesUntilStopped(SoundGroupVariation* v, int limit = 400) {
    int n = 0;
    while (v->IsPlaying() && n < limit) {
      StepFrame();
      ++n;
    }
    return n;
  }
  // A fresh World, for a table of cases that each need one.
  void ResetWorld() {
    aerie::testing::ResetEngineState();
    root_ = nullptr;
    engine::Time::SetSimulatedFrameRate(8.0f);
  }
  static const std::string& ClipOf(const PlaySoundResult& r) {
    static const std::string none;
    SoundGroupVariation* v = r.ActingVariation.Get();
    engine::AudioSource* s = v != nullptr ? v->VarAudio() : nullptr;
    return s != nullptr && s->clip() != nullptr ? s->clip()->name() : none;
  }

 private:
  engine::GameObject* root_ = nullptr;
};

}  // namespace platform::audio_middleware::testing
