#pragma once
// Puts a test bird on a perch through its perching behaviour (added when it has none), the way
// the flight model's landing leaves it.

#include "engine/object/transform.h"
#include "game/bird/flight/brain/flying_pet_brain.h"

namespace aerie::testing {

inline game::LandedBehaviour& PerchingOf(game::FlyingPetBrain* bird) {
  if (!bird->landedBehaviour) bird->landedBehaviour = bird->gameObject()->AddComponent<game::LandedBehaviour>();
  return *bird->landedBehaviour;
}

// The bird sits on the glove, or is off it.
inline void SetOnHand(game::FlyingPetBrain* bird, bool onHand) { PerchingOf(bird).landedOnHand = onHand; }

// The bird sits on `perch`, or is not perched (none).
inline void SetPerch(game::FlyingPetBrain* bird, engine::Transform* perch) {
  game::LandedBehaviour& landed = PerchingOf(bird);
  landed.landTarget = perch;
  landed.SetEnabled(perch != nullptr);
}

}  // namespace aerie::testing
