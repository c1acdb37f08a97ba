/*
 * Ties the inventory's item-added callbacks to the audio manager for the component's lifetime:
 * Start subscribes, OnDestroy unsubscribes, and a call plays one sound if a manager exists.
 */
#include "game/presentation/audio/common_game_audio.h"

#include "game/player/player_state/player_inventory.h"
#include "game/presentation/audio/audio_manager.h"

namespace game {

namespace {
using ItemAdded = engine::CallbackList<const InventoryItem*, int>::Callback;
}  // namespace

void CommonGameAudio::Start() {
  PlayerInventory::instance().OnAddItem.Add(ItemAdded(this, &CommonGameAudio::OnAddItem));
  subscribed_ = true;
}

void CommonGameAudio::OnDestroy() {
  // Start may not have run before destruction, hence the flag.
  if (subscribed_) PlayerInventory::instance().OnAddItem.Remove(ItemAdded(this, &CommonGameAudio::OnAddItem));
  subscribed_ = false;
}

void CommonGameAudio::OnAddItem(const InventoryItem*, int) {
  if (AudioManager* manager = AudioManager::instance()) manager->PlaySound3DAndForget(kItemAddedSound, nullptr, false);
}

}  // namespace game
