#pragma once
// PlayerHandTriggerInventoryWorldInteractionFarm: plants from the inventory into a row of farm
// plots. The panel lists the plantable items while a plot is free; the chosen item goes into
// the first free plot in the row. The highlight at index i of `highlights` belongs to plot i,
// and only the free plots' highlights come on when a hand arrives.

#include <vector>

#include "game/vr_input/hand_triggers/player_hand_trigger_farm_plot.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_inventory_world_interaction.h"

namespace game {

class PlayerHandTriggerInventoryWorldInteractionFarm : public PlayerHandTriggerInventoryWorldInteraction {
  AERIE_COMPONENT(PlayerHandTriggerInventoryWorldInteractionFarm, PlayerHandTriggerInventoryWorldInteraction)

 public:
  static void Describe(engine::TypeBuilder<PlayerHandTriggerInventoryWorldInteractionFarm>& t);

  // The world-interaction validity and a free plot.
  bool IsValidInteraction(HandInteraction* h) override;
  // The item's pickup template is plantable and a plot is free.
  bool CanUseItem(const InventoryItem* item) override;
  // Closes the panel at once and plants the item in the first free plot; nothing when none is
  // free.
  void UseItem(const InventoryItem* item) override;
  // Hint interactive; the highlights of the free plots on.
  void HandEntered() override;

  std::vector<engine::Ref<PlayerHandTriggerFarmPlot>> plots;

 private:
  // The first plot in the row without a plant, or none.
  PlayerHandTriggerFarmPlot* FirstFreePlot() const;
};

}  // namespace game
