#pragma once
// The minimal fly target: a place the bird can fly to and land on, used by the hands as a
// reference type. The bird-flight subsystem replaces it with the bird's perches and landing
// targets.

#include "engine/object/behaviour.h"

namespace game {

class FlyToTarget : public engine::Behaviour {
  AERIE_COMPONENT(FlyToTarget, engine::Behaviour)
};

}  // namespace game
