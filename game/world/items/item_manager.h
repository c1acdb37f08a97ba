#pragma once
// The minimal item manager: the item of the hand-held map. The items subsystem replaces it
// with the manager of every item.

#include "engine/object/behaviour.h"
#include "engine/object/world.h"
#include "game/world/items/inventory_item.h"

namespace game {

class ItemManager : public engine::Behaviour {
  AERIE_COMPONENT(ItemManager, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<ItemManager>& t) { t.Field("mapItemPrefab", &ItemManager::mapItemPrefab); }

  // The manager; none before one is created.
  static ItemManager* instance() { return current.Get(); }

  engine::Ref<InventoryItem> mapItemPrefab;

 protected:
  void Awake() override { current = this; }

 private:
  static inline engine::Ref<ItemManager> current;
  static inline const int resetHook = engine::World::AddResetHook([] { current.Reset(); });
};

}  // namespace game
