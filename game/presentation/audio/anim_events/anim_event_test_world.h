#pragma once
// A test world for the animation-event, collision and contact sounds: the audio test world's
// middleware and audio manager, sound groups of one clip each found by name, and the VR rig
// camera that the range checks measure from.

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "game/core/vr_services/fake_vr_mode_manager.h"
#include "game/presentation/audio/anim_events/anim_event_audio.h"
#include "game/presentation/audio/audio_test_world.h"

namespace game::testing {

class AnimEventTestWorld : public AudioTestWorld {
 protected:
  // One group of one clip per name, then the middleware's start-up.
  void MakeGroups(std::initializer_list<const char*> names) {
    for (const char* name : names) groups_[name] = AddGroup(name, {name});
    FinishMiddleware();
  }

  // The one voice of the group (each test group has one clip).
  SoundGroupVariation* VoiceOf(const std::string& group) const {
    auto it = groups_.find(group);
    return it == groups_.end() ? nullptr : Voice(it->second);
  }
  bool IsPlaying(const std::string& group) const {
    const SoundGroupVariation* voice = VoiceOf(group);
    return voice != nullptr && voice->IsPlaying();
  }
  // The names of the test groups now playing, in name order.
  std::vector<std::string> PlayingGroups() const {
    std::vector<std::string> playing;
    for (const auto& [name, group] : groups_) {
      if (IsPlaying(name)) playing.push_back(name);
    }
    return playing;
  }

  // A VR mode manager whose active rig camera stands at `position`.
  engine::Camera* MakeRigCamera(engine::Vector3 position) {
    auto* vr = MakeObject("VRModeManager")->AddComponent<FakeVRModeManager>();
    engine::GameObject* go = MakeObject("rig camera");
    go->transform()->SetPosition(position);
    auto* camera = go->AddComponent<engine::Camera>();
    vr->activeConfig.camera = camera;
    return camera;
  }

  // An emitter beside an animator at `position`; `configure` sets its fields before it wakes.
  template <typename Configure>
  AnimEventAudio* MakeEmitter(engine::Vector3 position, Configure&& configure, std::string_view name = "emitter") {
    engine::GameObject* go = engine::GameObject::CreateInactive(name);
    go->transform()->SetPosition(position);
    go->AddComponent<engine::Animator>();
    auto* audio = go->AddComponent<AnimEventAudio>();
    audio->emitterTransform = go->transform();
    configure(*audio);
    go->SetActive(true);
    return audio;
  }
  AnimEventAudio* MakeEmitter(engine::Vector3 position = {}) {
    return MakeEmitter(position, [](AnimEventAudio&) {});
  }

  // The animator beside the emitter, which raises its events.
  static engine::Animator* AnimatorOf(const AnimEventAudio* audio) { return audio->GetComponent<engine::Animator>(); }

  void ResetWorld() {
    AudioTestWorld::ResetWorld();
    groups_.clear();
  }

 private:
  std::map<std::string, SonavixSoundGroup*> groups_;
};

}  // namespace game::testing
