#pragma once
// The minimal plantable: the component on a seed's pickup that names the plant growing from
// it. The items subsystem replaces it with the plantable objects.

#include "engine/object/behaviour.h"
#include "game/world/items/farm_plant.h"

namespace game {

class FarmableObject : public engine::Behaviour {
  AERIE_COMPONENT(FarmableObject, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<FarmableObject>& t) {
    t.Field("growingPlantPrefab", &FarmableObject::growingPlantPrefab);
  }

  // The plant definition (the FarmPlant on its pool template) that grows from it.
  engine::Ref<FarmPlant> growingPlantPrefab;
};

}  // namespace game
