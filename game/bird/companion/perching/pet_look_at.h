#pragma once
// The minimal head look of the bird: it pecks a peck target on request and tells what it is
// pecking. The companionship subsystem replaces it with the bird's look and peck behaviour.

#include "engine/object/behaviour.h"

namespace game {

class PeckTarget;

class PetLookAt : public engine::Behaviour {
  AERIE_COMPONENT(PetLookAt, engine::Behaviour)

 public:
  // Pecks `target` now (`ignoreRange`: even out of reach; `instantPeck`: without waiting for
  // the head to turn). Each request is recorded.
  void PeckNow(PeckTarget* target, bool ignoreRange, bool instantPeck) {
    ++pecks;
    lastPeck = Peck{target, ignoreRange, instantPeck};
  }
  // The head is within a peck.
  bool Pecking() const { return pecking; }
  // The target of the running peck, or none.
  PeckTarget* CurrentPeckTarget() const { return pecking ? lastPeck.target : nullptr; }

  struct Peck {
    PeckTarget* target = nullptr;
    bool ignoreRange = false;
    bool instantPeck = false;
  };
  bool pecking = false;
  int pecks = 0;
  Peck lastPeck;
};

}  // namespace game
