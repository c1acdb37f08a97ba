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

  // Ends a running stroke at once (the bird is leaving). Each abort is counted.
  void AbortStroke() {
    if (isStroking) ++abortedStrokes;
    isStroking = false;
  }

  bool isStroking = false;
  int abortedStrokes = 0;
};

}  // namespace game
