#pragma once
// The minimal huntable animal: whether it is in its hiding spot, which the bird's hunting
// activity reads. The enemies subsystem replaces it with the wandering, fleeing, hiding and
// the catch.

#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"

namespace game {

class GroundEnemyPrey : public engine::Behaviour {
  AERIE_COMPONENT(GroundEnemyPrey, engine::Behaviour)

 public:
  // The animal sits in its hiding spot: the bird cannot see it to hunt it.
  bool isHidden = false;
};

}  // namespace game
