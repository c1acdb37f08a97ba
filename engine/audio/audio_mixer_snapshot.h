#pragma once
// AudioMixerSnapshot: a stored set of values for some of a mixer's exposed parameters.
// `TransitionTo(t)` moves the mixer's parameters from where they are now to the snapshot's
// values, linearly over `t` seconds of real (unscaled) time, stepped in the "UpdateAudio"
// step of the frame loop; `t` of 0 or less applies them at once. From that call on the mixer
// names this snapshot as its current one. A parameter the snapshot does not name keeps its
// value; one that the mixer does not expose is ignored. As in the engine, a value set on the
// mixer with SetFloat overrides the snapshots until it is cleared.
//
// Authored as an asset:
//   type: AudioMixerSnapshot
//   fields: {audioMixer: {asset: MainMixer}, parameters: {MasterVolume: -80, MusicVolume: -80}}

#include <map>
#include <string>
#include <string_view>

#include "engine/audio/audio_mixer.h"
#include "engine/object/object.h"

namespace engine {

class AudioMixerSnapshot final : public Object {
  AERIE_OBJECT(AudioMixerSnapshot, Object)
 public:
  static void Describe(TypeBuilder<AudioMixerSnapshot>& t);

  static AudioMixerSnapshot* Create(std::string_view name, AudioMixer* mixer, std::map<std::string, float> values);

  AudioMixer* audioMixer() const { return mixer_.Get(); }
  void SetAudioMixer(AudioMixer* mixer) { mixer_ = mixer; }

  // The snapshot's values, by parameter name.
  const std::map<std::string, float>& parameters() const { return values_; }
  void SetParameter(std::string_view name, float value) { values_[std::string(name)] = value; }

  // Starts the move of the mixer to this snapshot (see above). A snapshot without a mixer
  // logs an error and does nothing; a NaN time counts as 0.
  void TransitionTo(float timeToReach);

 private:
  Ref<AudioMixer> mixer_;
  std::map<std::string, float> values_;
};

}  // namespace engine
