/*
 * Asks five types of the middleware for their StaticType and drops what comes back; the calls are
 * made for the registration they bring about, not for a value.
 */
#include "platform/audio_middleware/audio_middleware_types.h"

#include "platform/audio_middleware/sonavix_audio.h"
#include "platform/audio_middleware/sonavix_sound_group.h"
#include "platform/audio_middleware/sonavix_types.h"
#include "platform/audio_middleware/sound_group_variation.h"

namespace platform::audio_middleware {

void RegisterAudioMiddlewareTypes() {
  SonavixAudio::StaticType();
  SonavixSoundGroup::StaticType();
  SoundGroupVariation::StaticType();
  SoundGroupVariationUpdater::StaticType();
  GroupBus::StaticType();
}

}  // namespace platform::audio_middleware
