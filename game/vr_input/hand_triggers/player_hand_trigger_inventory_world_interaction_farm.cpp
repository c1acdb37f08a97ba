/*
 * Fills a row of farm plots from the inventory, one item per choice. FirstFreePlot is the one test
 * for room: the validity check, the panel's filter and the planting each ask it again, so their
 * answers follow the plots as they fill and no index is kept between calls.
 */
#include "game/vr_input/hand_triggers/player_hand_trigger_inventory_world_interaction_farm.h"

#include "game/ui/panels/player_inventory_ui.h"
#include "game/vr_input/hints/highlight_base.h"
#include "game/world/items/farmable_object.h"
#include "game/world/items/inventory_item.h"
#include "game/world/items/player_pickupable_object.h"

namespace game {

void PlayerHandTriggerInventoryWorldInteractionFarm::Describe(
    engine::TypeBuilder<PlayerHandTriggerInventoryWorldInteractionFarm>& t) {
  t.Field("plots", &PlayerHandTriggerInventoryWorldInteractionFarm::plots);
}

PlayerHandTriggerFarmPlot* PlayerHandTriggerInventoryWorldInteractionFarm::FirstFreePlot() const {
  for (const engine::Ref<PlayerHandTriggerFarmPlot>& entry : plots) {
    PlayerHandTriggerFarmPlot* plot = entry.Get();
    // Empty entries are passed over like planted ones, so a gap in the list does not end the
    // search.
    if (plot != nullptr && !plot->HasPlant()) return plot;
  }
  return nullptr;
}

bool PlayerHandTriggerInventoryWorldInteractionFarm::IsValidInteraction(HandInteraction* h) {
  return PlayerHandTriggerInventoryWorldInteraction::IsValidInteraction(h) && FirstFreePlot() != nullptr;
}

bool PlayerHandTriggerInventoryWorldInteractionFarm::CanUseItem(const InventoryItem* item) {
  // A missing item falls through to a null pickup and is refused.
  const PlayerPickupableObject* pickup = item != nullptr ? item->pickupObjectPrefab() : nullptr;
  return pickup != nullptr && pickup->farmable() != nullptr && FirstFreePlot() != nullptr;
}

void PlayerHandTriggerInventoryWorldInteractionFarm::UseItem(const InventoryItem* item) {
  PlayerHandTriggerFarmPlot* plot = FirstFreePlot();
  if (plot == nullptr) return;
  // The plot is found first, so a full row returns with the panel still open.
  if (PlayerInventoryUI* ui = PlayerInventoryUI::instance()) ui->Close(false);
  plot->PlantFromInventory(item);
}

void PlayerHandTriggerInventoryWorldInteractionFarm::HandEntered() {
  SetInteractive(true);
  // Stops at the shorter list: three plots with two highlights light at most the first two.
  for (size_t i = 0; i < plots.size() && i < highlights.size(); ++i) {
    const PlayerHandTriggerFarmPlot* plot = plots[i].Get();
    HighlightBase* highlight = highlights[i].Get();
    if (plot == nullptr || plot->HasPlant() || highlight == nullptr) continue;
    if (highlight->isActiveAndEnabled()) highlight->SetHighlight(true);
  }
}

}  // namespace game
