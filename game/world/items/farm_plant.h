#pragma once
// The minimal growing plant: the component on a plant's pool template and on its instances.
// A farm plot plants it and uproots it; the plant names the template it is taken from and the
// objective its planting completes. The items subsystem replaces it with the growth, its meter
// and the harvest.

#include "engine/object/behaviour.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/story/objectives/objective_definition.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_farm_plot.h"

namespace game {

class FarmPlant : public engine::Behaviour {
  AERIE_COMPONENT(FarmPlant, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<FarmPlant>& t) {
    t.Field("pooledPrefab", &FarmPlant::pooledPrefab);
    t.Field("plantingCompletesObjective", &FarmPlant::plantingCompletesObjective);
  }

  // Starts growing on `plot`: remembers the plot and the time the plant grows from.
  void Plant(PlayerHandTriggerFarmPlot* plot) {
    this->plot = plot;
    if (plot != nullptr) plantedAt = plot->PlantTime();
    ++plantings;
  }
  // The plant is uprooted: it leaves its plot.
  void OnRemovePlant() {
    plot.Reset();
    ++removals;
  }

  // The pool template of the growing plant.
  engine::Ref<PooledPrefab> pooledPrefab;
  // Completed by the first planting while the objective is loaded; none: nothing.
  engine::Ref<ObjectiveDefinition> plantingCompletesObjective;

  // The plot it grows on, the time it grows from, and how often it was planted and uprooted.
  engine::Ref<PlayerHandTriggerFarmPlot> plot;
  TimeManager::SaveableGlobalTime plantedAt;
  int plantings = 0;
  int removals = 0;
};

}  // namespace game
