#include "game/bird/flight/targets/bird_fear_trigger.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/bird/flight/brain/flying_pet_brain.h"

namespace game {

void BirdFearTrigger::OnTriggerEnter(engine::Collider* other) {
  if (other == nullptr) return;
  // The bird's collider sits on the brain's object or below its body.
  bool isBird = other->GetComponent<FlyingPetBrain>() != nullptr;
  if (!isBird) {
    if (const engine::Rigidbody* body = other->attachedRigidbody()) isBird = body->GetComponent<FlyingPetBrain>();
  }
  if (!isBird) return;
  FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  if (bird == nullptr) return;
  bird->RequestFlyToTarget(fearFlyTarget.Get(), false);
}

}  // namespace game
