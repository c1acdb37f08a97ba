#pragma once
// A buff as gear and food carry it: the definition, the value it modifies and how long it
// lasts (0 or less: until it is taken off).

#include "engine/object/type_info.h"
#include "game/player/damage/buff_definition.h"

namespace game {

class CompleteBuffDefinition {
  AERIE_STRUCT(CompleteBuffDefinition)
  static void Describe(engine::TypeBuilder<CompleteBuffDefinition>& t) {
    t.Field("definition", &CompleteBuffDefinition::definition);
    t.Field("category", &CompleteBuffDefinition::category);
    t.Field("time", &CompleteBuffDefinition::time);
  }

  BuffDefinition definition;
  BuffDefinition::BuffCategory category = BuffDefinition::SPEED;
  float time = 0.0f;
};

}  // namespace game
