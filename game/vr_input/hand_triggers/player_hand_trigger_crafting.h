#pragma once
// PlayerHandTriggerCrafting: the cooking station's hand trigger. Pressed with an empty hand it
// plays its music transition (when set) and opens the station, which starts or, once started,
// opens the inventory in crafting mode. From the inventory it takes ingredients, spawned into
// the station, and (with a gamepad controller mode) any other item, shown at the station's
// recipe display.

#include "game/vr_input/hand_triggers/player_hand_trigger_inventory_world_interaction.h"

namespace game {

class CraftingTriggerArea;
class MusicTransition;

class PlayerHandTriggerCrafting : public PlayerHandTriggerInventoryWorldInteraction {
  AERIE_COMPONENT(PlayerHandTriggerCrafting, PlayerHandTriggerInventoryWorldInteraction)

 public:
  static void Describe(engine::TypeBuilder<PlayerHandTriggerCrafting>& t);

  // An ingredient; any other item only with a gamepad controller mode.
  bool CanUseItem(const InventoryItem* item) override;
  // An ingredient goes into the station at one of its spawn points; another item is shown at
  // the recipe display.
  void UseItem(const InventoryItem* item) override;
  // Opens the station rather than the panel.
  void OnHandPressRelease(PlayerToolHand* pth) override;

  engine::Ref<CraftingTriggerArea> triggerArea;
  engine::Ref<MusicTransition> transition;
};

}  // namespace game
