#include "game/bird/flight/brain/flying_pet_brain.h"

namespace game {

// The body's frame steps, empty until the body is built.
void FlyingPetBrain::UpdateHealthDisplay() {}
void FlyingPetBrain::UpdateBuffGlow() {}
void FlyingPetBrain::UpdateHeldObjectHint() {}
void FlyingPetBrain::DropNow() {}

}  // namespace game
