/*
 * Hands out sound-group names by position, with the bounds check done before the vector is
 * indexed.
 */
#include "game/presentation/audio/anim_events/sound_collection.h"

#include "engine/log/log.h"

namespace game {

const std::string& SoundCollection::GetString(int index) const {
  // Static, so the returned reference stays valid after the call.
  static const std::string kNone;
  if (index < 0 || static_cast<size_t>(index) >= sonavixSounds.size()) {
    engine::Debug::LogError(
        fmt::format("SoundCollection {}: no sound at index {} of {}", name(), index, sonavixSounds.size()), this);
    return kNone;
  }
  return sonavixSounds[static_cast<size_t>(index)];
}

}  // namespace game
