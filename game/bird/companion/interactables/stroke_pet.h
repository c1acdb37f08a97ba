#pragma once
// The minimal stroke area of the bird, found by the grab tool's reach. The companionship
// subsystem replaces it with the stroke area and its animations.

#include "engine/object/behaviour.h"

namespace game {

class StrokePet : public engine::Behaviour {
  AERIE_COMPONENT(StrokePet, engine::Behaviour)

 public:
  // The bird is being stroked.
  bool stroking() const { return isStroking; }

  bool isStroking = false;
};

}  // namespace game
