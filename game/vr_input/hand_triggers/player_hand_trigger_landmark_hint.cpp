/*
 * Offers the map at a landmark and hands it over on a press. The validity check refuses both hands
 * as soon as one of them has the map, whichever hand asks. The press does not repeat that check:
 * it tests ownership, makes the hand's grab tool current and has the item manager's map prefab
 * spawn into it.
 */
#include "game/vr_input/hand_triggers/player_hand_trigger_landmark_hint.h"

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "game/player/player_state/player_inventory.h"
#include "game/ui/maps/megamap.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/world/items/inventory_item.h"
#include "game/world/items/item_manager.h"

namespace game {

namespace {

bool MapOwned() { return PlayerInventory::instance().IsUnlocked(PlayerInventory::MAP); }

// The hand's grab tool holds an object that carries the map.
bool HoldsMap(const PlayerToolHand* hand) {
  const auto* grab = hand != nullptr
                         ? dynamic_cast<const PlayerGrabObject*>(hand->FindTool(&PlayerGrabObject::StaticType()))
                         : nullptr;
  const engine::Object* held = grab != nullptr ? grab->HeldObject.Get() : nullptr;
  const engine::GameObject* go = dynamic_cast<const engine::GameObject*>(held);
  // HeldObject may name a game object or a component; the first cast gives null for a component,
  // so its owner is looked up instead.
  if (const auto* component = dynamic_cast<const engine::Component*>(held)) go = component->gameObject();
  return go != nullptr && go->GetComponent<Megamap>() != nullptr;
}

}  // namespace

bool PlayerHandTriggerLandmarkHint::IsValidInteraction(HandInteraction* h) {
  return PlayerHandTrigger::IsValidInteraction(h) && MapOwned() && !HoldsMap(PlayerToolHand::leftHand.Get()) &&
         !HoldsMap(PlayerToolHand::rightHand.Get());
}

void PlayerHandTriggerLandmarkHint::OnHandPressed(PlayerToolHand* pth) {
  PlayerHandTrigger::OnHandPressed(pth);
  if (pth == nullptr || !MapOwned()) return;
  if (dynamic_cast<PlayerGrabObject*>(pth->CurrentTool()) == nullptr) {
    // ClearTool falls back to the hand's default tool. With no default no tool is left, and with a
    // default that is not a grab tool the second cast below fails; either way the press gives no
    // map.
    pth->ClearTool();
    if (pth->CurrentTool() == nullptr) return;
  }
  auto* grab = dynamic_cast<PlayerGrabObject*>(pth->CurrentTool());
  if (grab == nullptr) return;
  ItemManager* items = ItemManager::instance();
  InventoryItem* map = items != nullptr ? items->mapItemPrefab.Get() : nullptr;
  if (map == nullptr) {
    engine::Debug::LogError(
        fmt::format("PlayerHandTriggerLandmarkHint '{}': no map item to hand over (item manager or its map item "
                    "missing)",
                    name()),
        this);
    return;
  }
  map->SpawnInHand(grab);
}

}  // namespace game
