#pragma once
// The minimal pet brain that the core runtime reads. The bird-flight subsystem replaces it
// with the brain of the active bird.

#include "engine/object/behaviour.h"

namespace game {

class FlyingPetBrain : public engine::Behaviour {
  AERIE_COMPONENT(FlyingPetBrain, engine::Behaviour)

 public:
  // The brain of the bird active in the world, or none.
  static inline engine::Ref<FlyingPetBrain> pet;
};

// Holds the young bird while the game returns to the main menu.
class BabyBirdFlightLimiter {
 public:
  static inline bool MainMenuBlocking = false;
};

}  // namespace game
