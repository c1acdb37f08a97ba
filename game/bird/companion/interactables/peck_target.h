#pragma once
// The minimal food the bird can peck, as offered from the gamepad: whether it may, the hand's
// and the bird's animation triggers and the wait of the feed. The companionship subsystem
// replaces it with the bird's peck targets.

#include <string>

#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"

namespace game {

class PeckTarget : public engine::Behaviour {
  AERIE_COMPONENT(PeckTarget, engine::Behaviour)

 public:
  // Whether the bird may peck this now: its object is active and pecking is allowed.
  virtual bool CanPeck() const { return gameObject()->activeInHierarchy() && canPeck; }
  // Whether the bird may peck this food when it is offered from the gamepad.
  virtual bool CanPeckGamepad() const { return canPeck; }
  // The bird pecked it (`instant`: without the peck animation). Each peck is recorded.
  virtual void OnPeck(bool instant) {
    ++pecked;
    lastPeckInstant = instant;
  }

  bool canPeck = true;
  std::string gamepadGiveToBirdTrigger;
  std::string animTrigger;
  // Seconds a gamepad feed waits before the bird pecks.
  float GamepadGiveToBirdTime = 1.0f;
  int pecked = 0;
  bool lastPeckInstant = false;
};

}  // namespace game
