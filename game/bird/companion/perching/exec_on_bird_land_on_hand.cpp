/*
 * Polls the shared bird each frame and fires Execute() while it sits on the hand.
 */
#include "game/bird/companion/perching/exec_on_bird_land_on_hand.h"

#include "game/bird/flight/brain/flying_pet_brain.h"

namespace game {

void ExecOnBirdLandOnHand::Update() {
  const FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  if (bird != nullptr && bird->LandedOnHand()) Execute();
}

}  // namespace game
