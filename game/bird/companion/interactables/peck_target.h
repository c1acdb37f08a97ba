#pragma once
// The minimal food the bird can peck, as offered from the gamepad: whether it may, the hand's
// and the bird's animation triggers and the wait of the feed. The companionship subsystem
// replaces it with the bird's peck targets.

#include <string>

#include "engine/object/behaviour.h"

namespace game {

class PeckTarget : public engine::Behaviour {
  AERIE_COMPONENT(PeckTarget, engine::Behaviour)

 public:
  // Whether the bird may peck this food when it is offered from the gamepad.
  virtual bool CanPeckGamepad() const { return canPeck; }

  bool canPeck = true;
  std::string gamepadGiveToBirdTrigger;
  std::string animTrigger;
  // Seconds a gamepad feed waits before the bird pecks.
  float GamepadGiveToBirdTime = 1.0f;
};

}  // namespace game
