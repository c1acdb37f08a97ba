#include "game/bird/flight/brain/flying_pet_brain.h"

namespace game {

// The body's frame steps and carrying, empty until the body is built.
void FlyingPetBrain::UpdateHealthDisplay() {}
void FlyingPetBrain::UpdateBuffGlow() {}
void FlyingPetBrain::UpdateHeldObjectHint() {}
void FlyingPetBrain::DropNow() {}
bool FlyingPetBrain::FinishPickup(BirdPickupableObject* /*pickup*/, bool /*allowAutoFetch*/) { return false; }
void FlyingPetBrain::ReleaseHeldObject() {}
bool FlyingPetBrain::IsHolding(const engine::Object* obj) const { return obj != nullptr && obj == HeldObject(); }

}  // namespace game
