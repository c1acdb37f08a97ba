#pragma once
// The minimal cooking station: what the crafting hand trigger opens, where ingredients from
// the inventory are spawned and where a recipe item is shown. The items subsystem replaces it
// with the station, its recipes and its crafting mode.

#include <vector>

#include "engine/math/random.h"
#include "engine/object/behaviour.h"
#include "engine/object/transform.h"

namespace game {

class PlayerHandTriggerCrafting;

class CraftingTriggerArea : public engine::Behaviour {
  AERIE_COMPONENT(CraftingTriggerArea, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<CraftingTriggerArea>& t) {
    t.Field("ingredientSpawns", &CraftingTriggerArea::ingredientSpawns);
    t.Field("recipeZoomLocation", &CraftingTriggerArea::recipeZoomLocation);
  }

  // From its inactive state the station starts; once started it opens the inventory in
  // crafting mode. Each is counted.
  void Open(PlayerHandTriggerCrafting* /*trigger*/) {
    if (!started) {
      started = true;
      ++starts;
    } else {
      ++craftingModeOpens;
    }
  }

  // A uniformly random one of the ingredient spawn points; none when there are none.
  engine::Transform* GetIngredientSpawn() const {
    if (ingredientSpawns.empty()) return nullptr;
    return ingredientSpawns[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(ingredientSpawns.size())))]
        .Get();
  }

  std::vector<engine::Ref<engine::Transform>> ingredientSpawns;
  // Where a recipe item is shown.
  engine::Ref<engine::Transform> recipeZoomLocation;

  bool started = false;
  int starts = 0;
  int craftingModeOpens = 0;
};

}  // namespace game
