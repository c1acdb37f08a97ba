/*
 * Registers a snapshot's fields, builds snapshots from code and hands transitions to the mixer.
 * The snapshot keeps no progress of its own; the mixer does the moving.
 */
#include "engine/audio/audio_mixer_snapshot.h"

#include <fmt/format.h>

#include "engine/log/log.h"

namespace engine {

void AudioMixerSnapshot::Describe(TypeBuilder<AudioMixerSnapshot>& t) {
  t.Field("audioMixer", &AudioMixerSnapshot::mixer_);
  t.Field("parameters", &AudioMixerSnapshot::values_);
}

AudioMixerSnapshot* AudioMixerSnapshot::Create(std::string_view name, AudioMixer* mixer,
                                               std::map<std::string, float> values) {
  auto* s = new AudioMixerSnapshot();
  s->SetName(name);
  s->mixer_ = mixer;
  s->values_ = std::move(values);
  return s;
}

void AudioMixerSnapshot::TransitionTo(float timeToReach) {
  // Null both when no mixer was set and when it has since been destroyed.
  AudioMixer* mixer = mixer_.Get();
  if (mixer == nullptr) {
    Debug::LogError(fmt::format("Audio mixer snapshot '{}' has no mixer to move", name()), this);
    return;
  }
  // The time is passed on unchecked because BeginTransition treats zero, negative and NaN as
  // immediate.
  mixer->BeginTransition(this, timeToReach);
}

}  // namespace engine
