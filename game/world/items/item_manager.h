#pragma once
// The minimal item manager: the item of the hand-held map, and the item kinds registered with
// it looked up by object name. The items subsystem replaces it with the manager of every item.

#include <string>
#include <string_view>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/world.h"
#include "game/world/items/inventory_item.h"

namespace game {

class ItemManager : public engine::Behaviour {
  AERIE_COMPONENT(ItemManager, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<ItemManager>& t) {
    t.Field("mapItemPrefab", &ItemManager::mapItemPrefab);
    t.Field("allItems", &ItemManager::allItems);
  }

  // The manager; none before one is created.
  static ItemManager* instance() { return current.Get(); }

  // The registered item kind whose object name is `itemName` (the last one of that name), or
  // none; none without a manager.
  static InventoryItem* LookupItem(std::string_view itemName) {
    const ItemManager* manager = instance();
    if (manager == nullptr || itemName.empty()) return nullptr;
    for (auto it = manager->allItems.rbegin(); it != manager->allItems.rend(); ++it) {
      InventoryItem* item = it->Get();
      if (item != nullptr && item->name() == itemName) return item;
    }
    return nullptr;
  }

  engine::Ref<InventoryItem> mapItemPrefab;
  // Every item kind of the game.
  std::vector<engine::Ref<InventoryItem>> allItems;

 protected:
  void Awake() override { current = this; }

 private:
  static inline engine::Ref<ItemManager> current;
  static inline const int resetHook = engine::World::AddResetHook([] { current.Reset(); });
};

}  // namespace game
