#pragma once
// AudioMixerGroup: one output group of a mixer (music, effects, voices...). Audio sources
// name the group they play through; the group names its mixer. Authored as an asset:
//   type: AudioMixerGroup
//   fields: {audioMixer: {asset: MainMixer}}

#include "engine/audio/audio_mixer.h"
#include "engine/object/object.h"

namespace engine {

class AudioMixerGroup final : public Object {
  AERIE_OBJECT(AudioMixerGroup, Object)
 public:
  static void Describe(TypeBuilder<AudioMixerGroup>& t);

  static AudioMixerGroup* Create(std::string_view name, AudioMixer* mixer);

  // The mixer this group belongs to (none when unset or destroyed).
  AudioMixer* audioMixer() const { return mixer_.Get(); }
  void SetAudioMixer(AudioMixer* mixer) { mixer_ = mixer; }

 private:
  Ref<AudioMixer> mixer_;
};

}  // namespace engine
