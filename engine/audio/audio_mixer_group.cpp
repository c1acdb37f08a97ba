/*
 * Registers the group's mixer reference as a field and builds groups from code with a name and a
 * mixer.
 */
#include "engine/audio/audio_mixer_group.h"

namespace engine {

void AudioMixerGroup::Describe(TypeBuilder<AudioMixerGroup>& t) { t.Field("audioMixer", &AudioMixerGroup::mixer_); }

AudioMixerGroup* AudioMixerGroup::Create(std::string_view name, AudioMixer* mixer) {
  auto* g = new AudioMixerGroup();
  g->SetName(name);
  g->mixer_ = mixer;
  return g;
}

}  // namespace engine
