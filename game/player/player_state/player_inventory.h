#pragma once
// The minimal inventory that the menu flow empties. The player subsystem replaces it with the
// saved inventory, currency and unlocks.

namespace game {

class PlayerInventory {
 public:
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

  int currency = 0;
  int playerUnlocks = 0;
  int itemSlots = 0;
};

}  // namespace game
