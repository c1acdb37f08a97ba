#pragma once
// The minimal fly target: a place the bird can fly to and land on, used by the hands as a
// reference type, where scripted scenes can set the bird down at once. The bird-flight
// subsystem replaces it with the bird's perches and landing targets.

#include <string>

#include "engine/object/behaviour.h"

namespace game {

class FlyToTarget : public engine::Behaviour {
  AERIE_COMPONENT(FlyToTarget, engine::Behaviour)

 public:
  // Sets the bird down on this perch at once (a forced landing with the landing lock-out),
  // playing `animTrigger`. Each forced landing is recorded.
  void ForceLandHere(const std::string& animTrigger) {
    ++forcedLandings;
    lastForcedLandTrigger = animTrigger;
  }

  int forcedLandings = 0;
  std::string lastForcedLandTrigger;
};

}  // namespace game
