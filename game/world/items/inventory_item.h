#pragma once
// The minimal inventory item: an item asset whose pickup can be spawned straight into a grab
// tool, as the global input step does with the hand-held map. The items subsystem replaces
// it with the item definitions.

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scriptable_object.h"
#include "game/vr_input/hands/player_grab_object.h"

namespace game {

class InventoryItem : public engine::ScriptableObject {
  AERIE_OBJECT(InventoryItem, engine::ScriptableObject)

 public:
  static void Describe(engine::TypeBuilder<InventoryItem>& t) { t.Field("pickupPrefab", &InventoryItem::pickupPrefab); }

  // Spawns the item's pickup under the root of the grab tool's hierarchy and puts it in the
  // tool's hold. None, and nothing changes, when the tool already holds an object or the item
  // has no pickup.
  engine::GameObject* SpawnInHand(PlayerGrabObject* grabTool) {
    if (grabTool == nullptr || grabTool->HeldObject || !pickupPrefab) return nullptr;
    engine::GameObject* pickup = engine::Instantiate(pickupPrefab.Get(), grabTool->transform()->root());
    grabTool->HeldObject = pickup;
    return pickup;
  }

  // The pickup that stands for the item in the world.
  engine::Ref<engine::GameObject> pickupPrefab;
};

}  // namespace game
