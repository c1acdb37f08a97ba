/*
 * Plays one of two lists of named sounds when an animation event hands over an index: the unlock
 * state in the player's inventory picks the list, and a valid entry goes on to the linked
 * animation-event emitter.
 */
#include "game/presentation/audio/anim_events/baton_sound_collection.h"

#include "engine/log/log.h"
#include "game/player/player_state/player_inventory.h"

namespace game {

void BatonSoundCollection::Describe(engine::TypeBuilder<BatonSoundCollection>& t) {
  t.Field("BatonArray", &BatonSoundCollection::BatonArray);
  t.Field("HammerArray", &BatonSoundCollection::HammerArray);
  t.Field("animAudio", &BatonSoundCollection::animAudio);
  t.Event("PlayBatonCollectionSound", &BatonSoundCollection::PlayBatonCollectionSound);
}

void BatonSoundCollection::PlayBatonCollectionSound(int index) {
  // Read on each event, so a hammer unlocked meanwhile counts from the next sound on.
  const bool hammer = PlayerInventory::instance().IsUnlocked(PlayerInventory::HAMMER);
  const std::vector<std::string>& sounds = hammer ? HammerArray : BatonArray;
  // An empty list rejects index 0 too, so the lookup at the end is reached with a valid index
  // only.
  if (index < 0 || static_cast<size_t>(index) >= sounds.size()) {
    engine::Debug::LogError(fmt::format("BatonSoundCollection {}: no sound {} in {} ({} entries)", name(), index,
                                        hammer ? "HammerArray" : "BatonArray", sounds.size()),
                            this);
    return;
  }
  AnimEventAudio* audio = animAudio.Get();
  if (audio == nullptr) {
    engine::Debug::LogError(fmt::format("BatonSoundCollection {}: no animation-event audio to play through", name()),
                            this);
    return;
  }
  audio->PlaySound(sounds[static_cast<size_t>(index)]);
}

}  // namespace game
