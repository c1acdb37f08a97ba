#pragma once
// The minimal inventory that the menu flow empties and the audio asks: the unlocks, and the
// event raised when items are added. The player subsystem replaces it with the saved
// inventory, currency and unlocks.

#include <memory>  // before the callback list, which uses std::shared_ptr

#include "engine/events/callback_list.h"

namespace game {

class InventoryItem;

class PlayerInventory {
 public:
  enum PlayerUnlocks : int { BATON = 4, MAP = 8, WHISTLE = 16, HAMMER = 512 };

  static PlayerInventory& instance() {
    static PlayerInventory inventory;
    return inventory;
  }
  // Currency 0, every unlock cleared, every item slot removed.
  void ClearAll() {
    currency = 0;
    playerUnlocks = 0;
    itemSlots = 0;
  }

  // True when any bit of `unlock` is set in the player's unlocks.
  bool IsUnlocked(PlayerUnlocks unlock) const { return (playerUnlocks & unlock) != 0; }

  // Raised with the item and its slot count after the add.
  engine::CallbackList<const InventoryItem*, int> OnAddItem;

  int currency = 0;
  int playerUnlocks = 0;
  int itemSlots = 0;
};

}  // namespace game
