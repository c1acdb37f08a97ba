#pragma once
// The minimal inventory that the menu flow empties and the audio and the input ask: the
// unlocks with the event raised when they change, and the event raised when items are added. The player subsystem
// replaces it with the saved inventory, currency and unlocks.

#include <memory>  // before the callback list, which uses std::shared_ptr
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/object/world.h"

namespace game {

class InventoryItem;

class PlayerInventory {
 public:
  enum PlayerUnlocks : int { BATON = 4, MAP = 8, WHISTLE = 16, HAMMER = 512 };

  static PlayerInventory& instance() {
    static PlayerInventory inventory;
    return inventory;
  }
  // Currency 0, every unlock cleared (raising OnUnlockChange), every item slot removed.
  void ClearAll() {
    currency = 0;
    playerUnlocks = 0;
    itemSlots = 0;
    itemCounts.clear();
    OnUnlockChange.Invoke();
  }

  // True when any bit of `unlock` is set in the player's unlocks.
  bool IsUnlocked(PlayerUnlocks unlock) const { return (playerUnlocks & unlock) != 0; }
  // True when every bit of `mask` is set in the player's unlocks (so 0 always passes).
  bool IsAllUnlocked(int mask) const { return (playerUnlocks & mask) == mask; }

  // Raised whenever the player's unlocks change.
  engine::CallbackList<> OnUnlockChange;

  // Raised with the item and its slot count after the add.
  engine::CallbackList<const InventoryItem*, int> OnAddItem;

  // How many of `item` the player holds (0 when absent).
  int GetItemCount(const InventoryItem* item) const {
    for (const ItemCount& held : itemCounts) {
      if (held.item == item) return held.count;
    }
    return 0;
  }
  struct ItemCount {
    const InventoryItem* item = nullptr;
    int count = 0;
  };
  std::vector<ItemCount> itemCounts;

  int currency = 0;
  int playerUnlocks = 0;
  int itemSlots = 0;
};

// The inventory belongs to the engine world: its reset empties it and drops its listeners.
inline const int playerInventoryResetHook = engine::World::AddResetHook([] {
  PlayerInventory& inventory = PlayerInventory::instance();
  inventory.currency = 0;
  inventory.playerUnlocks = 0;
  inventory.itemSlots = 0;
  inventory.itemCounts.clear();
  inventory.OnUnlockChange.Clear();
  inventory.OnAddItem.Clear();
});

}  // namespace game
