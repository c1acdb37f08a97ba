#pragma once
// The minimal food of the bird: a thing it eats, which the brain attaches to the bird's food
// socket. The companion's care finishes it with the eating itself.

#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"

namespace game {

class BirdEatObject : public engine::Behaviour {
  AERIE_COMPONENT(BirdEatObject, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<BirdEatObject>&) {}
};

}  // namespace game
