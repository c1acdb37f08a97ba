/*
 * Hands a volume on to the source unchanged and drops it when the source is null; being static,
 * the writer is registered without an object.
 */
#include "game/presentation/audio/virtual_groups/audio_source_extensions.h"

#include "engine/audio/audio_source.h"
#include "platform/audio_middleware/sonavix_audio.h"

namespace game {

void AudioSourceExtensions::SetVolume(engine::AudioSource* source, float vol) {
  if (source != nullptr) source->SetVolume(vol);
}

void AudioSourceExtensions::Install() {
  platform::audio_middleware::SonavixAudio::SetVoiceVolumeWriter(&AudioSourceExtensions::SetVolume);
}

}  // namespace game
