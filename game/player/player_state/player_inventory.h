#pragma once
// The minimal inventory that the menu flow empties and the audio, the input and the world
// interactions ask: the unlocks with the event raised when they change, the event raised when
// items are added, and the item slots with their counts. The player subsystem replaces it with
// the saved inventory, currency and unlocks.

#include <memory>  // before the callback list, which uses std::shared_ptr
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/object/world.h"

namespace game {

class InventoryItem;

class PlayerInventory {
 public:
  enum PlayerUnlocks : int {
    WHIP = 0x1,
    BATON = 0x4,
    MAP = 0x8,
    WHISTLE = 0x10,
    POINTERWHISTLE = 0x40,
    HIGH_BABY_STATS = 0x100,
    HAMMER = 0x200,
    PREVENT_BIRD_EQUIP = 0x10000,
    CREDITS_SCREEN = 0x20000,
  };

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

  // Sets (clears) the bits of `mask`; OnUnlockChange is raised only when that changed the set.
  void Unlock(int mask) { SetUnlocks(playerUnlocks | mask); }
  void Lock(int mask) { SetUnlocks(playerUnlocks & ~mask); }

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
  // The slot holding `item`; -1 when absent.
  int FindItemIndex(const InventoryItem* item) const {
    for (size_t i = 0; i < itemCounts.size(); ++i) {
      if (itemCounts[i].item == item) return static_cast<int>(i);
    }
    return -1;
  }
  // Adds `count` of `item` to its slot, or to a new slot at the end (then OnAddItem). The
  // item-get message (`message`) belongs to the player subsystem's inventory.
  void AddItem(const InventoryItem* item, int count, bool message) {
    (void)message;
    if (item == nullptr || count <= 0) return;
    int index = FindItemIndex(item);
    if (index < 0) {
      itemCounts.push_back({item, 0});
      index = static_cast<int>(itemCounts.size()) - 1;
    }
    ItemCount& slot = itemCounts[static_cast<size_t>(index)];
    slot.count += count;
    OnAddItem.Invoke(item, slot.count);
  }
  // Removes `count` of `item` from slot `index`; a slot left empty goes. Nothing when the slot
  // does not hold that item.
  void RemoveItem(int index, const InventoryItem* item, int count) {
    if (index < 0 || static_cast<size_t>(index) >= itemCounts.size()) return;
    ItemCount& slot = itemCounts[static_cast<size_t>(index)];
    if (slot.item != item) return;
    slot.count -= count;
    if (slot.count <= 0) itemCounts.erase(itemCounts.begin() + index);
  }

  // How many slots hold an item the world interaction accepts (its CanUseItem), and the slot
  // item at `index` counted among those only (none past the end). Templates, so that this
  // header need not include the hand triggers.
  template <typename WorldInteraction>
  int GetWorldInteractionCount(WorldInteraction* worldInteraction) const {
    int n = 0;
    for (const ItemCount& slot : itemCounts) {
      if (worldInteraction->CanUseItem(slot.item)) ++n;
    }
    return n;
  }
  template <typename WorldInteraction>
  const InventoryItem* GetItemAtIndex(int index, WorldInteraction* worldInteraction) const {
    for (const ItemCount& slot : itemCounts) {
      if (!worldInteraction->CanUseItem(slot.item)) continue;
      if (index-- == 0) return slot.item;
    }
    return nullptr;
  }

  struct ItemCount {
    const InventoryItem* item = nullptr;
    int count = 0;
  };
  std::vector<ItemCount> itemCounts;

  int currency = 0;
  int playerUnlocks = 0;
  int itemSlots = 0;

 private:
  void SetUnlocks(int unlocks) {
    if (unlocks == playerUnlocks) return;
    playerUnlocks = unlocks;
    OnUnlockChange.Invoke();
  }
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
