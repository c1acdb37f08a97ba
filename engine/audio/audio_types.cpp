/*
 * Calls StaticType on the mixer, listener, clip, group, snapshot and source classes, so one call
 * reaches them without other code having to use them first.
 */
#include "engine/audio/audio_types.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_mixer_snapshot.h"
#include "engine/audio/audio_source.h"

namespace engine {

void RegisterAudioTypes() {
  AudioMixer::StaticType();
  AudioListener::StaticType();
  AudioClip::StaticType();
  AudioMixerGroup::StaticType();
  AudioMixerSnapshot::StaticType();
  AudioSource::StaticType();
}

}  // namespace engine
