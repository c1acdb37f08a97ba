/*
 * Sends inventory items to the crafting area, ingredients to a spawn point and other items to the
 * recipe display, and opens that area when a pressing hand releases.
 */
#include "game/vr_input/hand_triggers/player_hand_trigger_crafting.h"

#include "game/presentation/audio/music/music_transition.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "game/world/items/crafting_trigger_area.h"
#include "game/world/items/inventory_item.h"

namespace game {

void PlayerHandTriggerCrafting::Describe(engine::TypeBuilder<PlayerHandTriggerCrafting>& t) {
  t.Field("triggerArea", &PlayerHandTriggerCrafting::triggerArea);
  t.Field("transition", &PlayerHandTriggerCrafting::transition);
}

// Without a VRModeManager only ingredients are accepted.
bool PlayerHandTriggerCrafting::CanUseItem(const InventoryItem* item) {
  if (item != nullptr && item->IsCraftingIngredient()) return true;
  const VRModeManager* manager = VRModeManager::instance();
  return manager != nullptr && manager->GamepadMode();
}

// The controller mode is not checked again here: an item that is no ingredient goes to the display
// in any mode.
void PlayerHandTriggerCrafting::UseItem(const InventoryItem* item) {
  CraftingTriggerArea* area = triggerArea.Get();
  if (item == nullptr || area == nullptr) return;
  if (item->IsCraftingIngredient()) {
    item->UseFromInventoryForCrafting(area->GetIngredientSpawn());
  } else {
    item->UseFromInventoryForDisplay(area->recipeZoomLocation.Get());
  }
}

void PlayerHandTriggerCrafting::OnHandPressRelease(PlayerToolHand* pth) {
  if (!ToolAllowsInteraction(pth)) return;
  // Comes after the tool check, so a refused release starts no music.
  if (MusicTransition* music = transition.Get()) music->DoTransition();
  if (CraftingTriggerArea* area = triggerArea.Get()) area->Open(this);
}

}  // namespace game
