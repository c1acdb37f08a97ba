#pragma once
// A test world for the audio manager and the sound players: a middleware root with stock
// groups of clips, an audio manager with its settings asset (main mixer, default and muted
// snapshots), and an audio listener.
//
//   class SoundPlayerTest : public AudioTestWorld {};
//   TEST_F(SoundPlayerTest, Plays) {
//     auto* group = AddGroup("hum", {"hum_a"});
//     FinishMiddleware();
//     AudioManager* manager = MakeManager();
//     ...
//   }

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_mixer_snapshot.h"
#include "engine/audio/audio_source.h"
#include "engine/object/game_object.h"
#include "game/presentation/audio/audio_manager.h"
#include "game/presentation/audio/audio_manager_data.h"
#include "platform/audio_middleware/sonavix_audio.h"
#include "platform/audio_middleware/sonavix_sound_group.h"
#include "platform/audio_middleware/sound_group_variation.h"
#include "tests/support/world_fixture.h"

namespace game::testing {

class AudioTestWorld : public aerie::testing::WorldTest {
 protected:
  using PlaySoundResult = platform::audio_middleware::PlaySoundResult;
  using SonavixAudio = platform::audio_middleware::SonavixAudio;
  using SonavixSoundGroup = platform::audio_middleware::SonavixSoundGroup;
  using SoundGroupVariation = platform::audio_middleware::SoundGroupVariation;

  static constexpr float kClipLength = 10.0f;

  // A stock group on the (not yet started) middleware root, one voice per clip name. Its
  // settings may be changed until FinishMiddleware.
  SonavixSoundGroup* AddGroup(std::string_view name, std::initializer_list<const char*> clipNames,
                              float clipLength = kClipLength) {
    engine::GameObject* go = engine::GameObject::CreateInactive(name);
    go->transform()->SetParent(Root()->transform(), false);
    auto* group = go->AddComponent<SonavixSoundGroup>();
    for (const char* clip : clipNames) group->clips.emplace_back(engine::AudioClip::Create(clip, clipLength));
    go->SetActive(true);
    return group;
  }

  // Wakes the root and runs a frame, so that its start-up registers the groups.
  SonavixAudio* FinishMiddleware() {
    Root()->SetActive(true);
    StepFrame();
    return SonavixAudio::Instance();
  }

  // The settings asset: a main mixer with "MasterVolume" at 0 dB, a default snapshot keeping it
  // at 0 and a muted one taking it to -80.
  AudioManagerData* MakeData() {
    auto* data = new AudioManagerData();
    mixer = new engine::AudioMixer();
    mixer->SetName("MainMixer");
    mixer->ExposeParameter("MasterVolume", 0.0f);
    defaultSnapshot = engine::AudioMixerSnapshot::Create("Default", mixer, {{"MasterVolume", 0.0f}});
    mutedSnapshot = engine::AudioMixerSnapshot::Create("Muted", mixer, {{"MasterVolume", -80.0f}});
    data->globalAudioMixer = mixer;
    data->defaultSnapshot = defaultSnapshot;
    data->mutedSnapshot = mutedSnapshot;
    return data;
  }

  // An audio manager that initialises as it wakes; with no data given, MakeData's.
  AudioManager* MakeManager(AudioManagerData* data = nullptr) {
    engine::GameObject* go = engine::GameObject::CreateInactive("AudioManager");
    auto* manager = go->AddComponent<AudioManager>();
    manager->audioManagerData = data != nullptr ? data : MakeData();
    go->SetActive(true);
    return manager;
  }

  engine::AudioListener* MakeListener(engine::Vector3 position, std::string_view name = "listener") {
    engine::GameObject* go = MakeObject(name);
    go->transform()->SetPosition(position);
    return go->AddComponent<engine::AudioListener>();
  }

  // The voice of the group's clip `index`.
  static SoundGroupVariation* Voice(SonavixSoundGroup* group, int index = 0) { return group->Voice(index); }
  static engine::AudioSource* Source(SonavixSoundGroup* group, int index = 0) {
    SoundGroupVariation* voice = group->Voice(index);
    return voice != nullptr ? voice->VarAudio() : nullptr;
  }

  // A fresh World, for a table of cases that each need one.
  void ResetWorld() {
    aerie::testing::ResetEngineState();
    root_ = nullptr;
    mixer = nullptr;
    defaultSnapshot = nullptr;
    mutedSnapshot = nullptr;
  }

  engine::GameObject* Root() {
    if (root_ == nullptr) {
      root_ = engine::GameObject::CreateInactive("Sonavix");
      root_->AddComponent<SonavixAudio>();
    }
    return root_;
  }

  engine::AudioMixer* mixer = nullptr;
  engine::AudioMixerSnapshot* defaultSnapshot = nullptr;
  engine::AudioMixerSnapshot* mutedSnapshot = nullptr;

 private:
  engine::GameObject* root_ = nullptr;
};

}  // namespace game::testing
