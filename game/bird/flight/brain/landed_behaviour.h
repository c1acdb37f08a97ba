#pragma once
// The minimal perching behaviour of the bird that the hands read: whether the bird hops along
// the knuckles, how far it faces from its perch's default heading, and the quick turn back to
// it. The bird-flight subsystem replaces it with the perching behaviour of the brain.

#include "engine/object/behaviour.h"

namespace game {

class LandedBehaviour : public engine::Behaviour {
  AERIE_COMPONENT(LandedBehaviour, engine::Behaviour)

 public:
  // Signed yaw in degrees from the perched bird's forward direction to the perch's
  // turn-to-face point; 0 when the perch has none.
  float CalculateDefaultAngle() const { return defaultAngle; }
  // A fixed (animated) turn of the perched bird is running.
  bool IsFixedTurning() const { return fixedTurning; }
  // Turns the perched bird quickly towards the perch's turn-to-face point. Each call is
  // counted.
  void ReallyForceQuickTurnToDefault() { ++quickTurns; }
  // Stops turning to what it was turning to.
  void ForgetTurnToTarget() {}
  // Finger landings are used: the bird hops from the glove's landing point onto a finger.
  bool UsesFingerLandings() const { return knuckleHopSpeed > 0.0f; }
  // The next turn on the perch is a quick one.
  bool useQuickTurn = false;

  bool landedOnHand = false;
  // Above 0: the bird does knuckle hops on the hand.
  float knuckleHopSpeed = 0.0f;
  float defaultAngle = 0.0f;
  bool fixedTurning = false;
  int quickTurns = 0;
};

}  // namespace game
