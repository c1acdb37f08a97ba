#pragma once
// SonavixSoundGroup: a stock sound group. The component sits on a child of the middleware's
// root (authored in its template), or on an object of a sound-group resource that the game
// instantiates later; either way it registers with the root under its game object's name (a
// trailing "(Clone)" left out) as soon as both exist. When it wakes it makes one voice per
// clip, a child object named after the clip with an AudioSource (the group's source
// settings) and a SoundGroupVariation.
//
// Loading: a group takes `loadFrames` frames after it registers to be fully loaded (0: at
// once); while any group loads, SoundLoading counts the load, so the memory service leaves
// assets alone.

#include <string>
#include <vector>

#include "engine/object/behaviour.h"
#include "platform/audio_middleware/sonavix_types.h"

namespace engine {
class AudioClip;
class AudioMixerGroup;
}  // namespace engine

namespace platform::audio_middleware {

class SoundGroupVariation;

class SonavixSoundGroup final : public engine::Behaviour, public SoundGroupSettings {
  AERIE_COMPONENT(SonavixSoundGroup, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<SonavixSoundGroup>& t);

  ~SonavixSoundGroup() override;

  // Authored: the clips, and the settings every voice's audio source gets.
  std::vector<engine::Ref<engine::AudioClip>> clips;
  engine::Ref<engine::AudioMixerGroup> outputAudioMixerGroup;
  bool loop = false;
  float volume = 1.0f;
  float pitch = 1.0f;
  float spatialBlend = 1.0f;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  int loadFrames = 0;

  // The name the group is played under.
  const std::string& GroupName() const { return groupName_; }
  SoundGroupSettings Settings() const { return *this; }
  int VoiceCount() const { return static_cast<int>(voices_.size()); }
  // The voice of clip `index` (none when out of range or destroyed).
  SoundGroupVariation* Voice(int index) const;
  // Loaded, or still loading.
  bool IsFullyLoaded() const { return loadFramesLeft_ <= 0; }

  // Used by the root: counts one frame of loading; starts and ends the counted load.
  void BeginLoading();
  void StepLoading();
  // Makes the voices (once); the root calls this when it registers a group that has not woken.
  void BuildVoices();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void EndLoading();

  std::string groupName_;
  std::vector<engine::Ref<SoundGroupVariation>> voices_;
  int loadFramesLeft_ = 0;
  bool loadCounted_ = false;
  bool built_ = false;
};

}  // namespace platform::audio_middleware
