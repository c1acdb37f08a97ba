#include "engine/audio/audio_types.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"

namespace engine {

void RegisterAudioTypes() {
  AudioMixer::StaticType();
  AudioListener::StaticType();
}

}  // namespace engine
