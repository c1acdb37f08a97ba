/*
 * Describes a bus's name, volume, mute flag and mixer channel to the engine's type builder, under
 * the members' own names.
 */
#include "platform/audio_middleware/sonavix_types.h"

#include "engine/audio/audio_mixer_group.h"

namespace platform::audio_middleware {

void GroupBus::Describe(engine::TypeBuilder<GroupBus>& t) {
  t.Field("busName", &GroupBus::busName);
  t.Field("volume", &GroupBus::volume);
  t.Field("isMuted", &GroupBus::isMuted);
  t.Field("mixerChannel", &GroupBus::mixerChannel);
}

}  // namespace platform::audio_middleware
