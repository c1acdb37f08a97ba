#pragma once
// The minimal inventory item: an item asset whose pickup can be spawned straight into a grab
// tool, as the global input step does with the hand-held map, or into a hand at a place, as
// the grab tool does with the bird's salve, or out of the inventory for a world interaction
// (into a cooking station, onto its recipe display, at a placement spot). The items subsystem
// replaces it with the item definitions.

#include "engine/math/quaternion.h"
#include "engine/math/random.h"
#include "engine/math/vector3.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scriptable_object.h"
#include "game/player/player_state/player_inventory.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/world/items/player_pickupable_object.h"

namespace game {

class InventoryItem : public engine::ScriptableObject {
  AERIE_OBJECT(InventoryItem, engine::ScriptableObject)

 public:
  static void Describe(engine::TypeBuilder<InventoryItem>& t) {
    t.Field("pickupPrefab", &InventoryItem::pickupPrefab);
    t.Field("sourcePrefab", &InventoryItem::sourcePrefab);
    t.Field("craftingIngredient", &InventoryItem::craftingIngredient);
  }

  // Spawns the item's pickup under the root of the grab tool's hierarchy and puts it in the
  // tool's hold. None, and nothing changes, when the tool already holds an object or the item
  // has no pickup.
  engine::GameObject* SpawnInHand(PlayerGrabObject* grabTool) {
    if (grabTool == nullptr || grabTool->HeldObject || !pickupPrefab) return nullptr;
    engine::GameObject* pickup = engine::Instantiate(pickupPrefab.Get(), grabTool->transform()->root());
    grabTool->HeldObject = pickup;
    return pickup;
  }

  // Spawns the item's pickup at `position` into the hand's grab tool, which takes it. None,
  // and nothing changes, when the hand has no grab tool, the item has no pickup, or the hand
  // holds this item already; what else the hand holds must go into the backpack first, and
  // when it refuses nothing changes either.
  engine::GameObject* UseFromInventoryPrefab(PlayerToolHand* hand, const engine::Vector3& position) {
    auto* grabTool =
        hand != nullptr ? dynamic_cast<PlayerGrabObject*>(hand->FindTool(&PlayerGrabObject::StaticType())) : nullptr;
    if (grabTool == nullptr || !pickupPrefab) return nullptr;
    if (engine::Object* heldObject = grabTool->HeldObject.Get()) {
      PlayerPickupableObject* held = AsPickup(heldObject);
      if (held == nullptr) return nullptr;
      const PlayerPickupableObject* madeFrom = held->OtherPrefabData.Get();
      if (held->gameObject() == pickupPrefab.Get() ||
          (madeFrom != nullptr && madeFrom->gameObject() == pickupPrefab.Get()))
        return nullptr;
      if (!held->OnBackpack()) return nullptr;
      grabTool->ReleaseHeldObject();
    }
    engine::GameObject* pickup = engine::Instantiate(pickupPrefab.Get(), position, engine::Quaternion::identity);
    auto* ppo = pickup->GetComponent<PlayerPickupableObject>();
    grabTool->HeldObject = ppo != nullptr ? static_cast<engine::Object*>(ppo) : pickup;
    if (ppo != nullptr) {
      if (!ppo->OtherPrefabData) ppo->OtherPrefabData = pickupPrefab->GetComponent<PlayerPickupableObject>();
      ppo->Pickup(grabTool, grabTool->transform());
    }
    return pickup;
  }

  // The item's pickup template carries a crafting ingredient.
  bool IsCraftingIngredient() const { return craftingIngredient; }

  // For an ingredient only: spawns its pickup at `spawn` with a random rotation and takes one
  // of the item from the inventory. None, and nothing changes, for another item, no spawn
  // point or no pickup.
  engine::GameObject* UseFromInventoryForCrafting(engine::Transform* spawn) const {
    if (!IsCraftingIngredient()) return nullptr;
    engine::GameObject* pickup = SpawnAt(spawn);
    if (pickup != nullptr) TakeOneFromInventory();
    return pickup;
  }

  // Toggles the item's display: the first call shows it at `display`, the next puts it back.
  void UseFromInventoryForDisplay(engine::Transform* display) const {
    displayedAt = displayedAt ? engine::Ref<engine::Transform>() : engine::Ref<engine::Transform>(display);
  }

  // Spawns the item's pickup at `spawn` with a random rotation and takes one of the item from
  // the inventory. None, and nothing changes, without a spawn point or a pickup.
  PlayerPickupableObject* UseFromInventoryForPlacement(engine::Transform* spawn) const {
    engine::GameObject* pickup = SpawnAt(spawn);
    if (pickup == nullptr) return nullptr;
    TakeOneFromInventory();
    return pickup->GetComponent<PlayerPickupableObject>();
  }

  // The item's pickup template, or none.
  PlayerPickupableObject* pickupObjectPrefab() const {
    return pickupPrefab ? pickupPrefab->GetComponent<PlayerPickupableObject>() : nullptr;
  }

  // The pickup that stands for the item in the world.
  engine::Ref<engine::GameObject> pickupPrefab;
  // The item definition an inventory entry was made from; none for a definition itself.
  engine::Ref<InventoryItem> sourcePrefab;
  // Stands for the crafting ingredient on the pickup template.
  bool craftingIngredient = false;
  // Where the item is shown now, or none.
  mutable engine::Ref<engine::Transform> displayedAt;

 private:
  engine::GameObject* SpawnAt(engine::Transform* spawn) const {
    if (spawn == nullptr || !pickupPrefab) return nullptr;
    return engine::Instantiate(pickupPrefab.Get(), spawn->position(), engine::Random::rotation());
  }
  void TakeOneFromInventory() const {
    PlayerInventory& inventory = PlayerInventory::instance();
    inventory.RemoveItem(inventory.FindItemIndex(this), this, 1);
  }

  // The pickup a grab tool holds: the component itself, or the one on the held object.
  static PlayerPickupableObject* AsPickup(engine::Object* held) {
    if (auto* ppo = dynamic_cast<PlayerPickupableObject*>(held)) return ppo;
    auto* go = dynamic_cast<engine::GameObject*>(held);
    return go != nullptr ? go->GetComponent<PlayerPickupableObject>() : nullptr;
  }
};

}  // namespace game
