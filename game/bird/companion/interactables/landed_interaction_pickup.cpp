/*
 * Asks for the pickup at the landing and settles it at the take-off.
 */
#include "game/bird/companion/interactables/landed_interaction_pickup.h"

#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/bird/companion/interactables/landed_interaction_messenger.h"
#include "game/bird/flight/brain/flying_pet_brain.h"

namespace game {

void LandedInteractionPickup::Describe(engine::TypeBuilder<LandedInteractionPickup>& t) {
  t.Field("force", &LandedInteractionPickup::force);
}

void LandedInteractionPickup::OnPetLanded(LandedInteractionMessenger* /*lim*/) {
  FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  BirdPickupableObject* pickup = GetComponent<BirdPickupableObject>();
  if (bird != nullptr && pickup != nullptr) bird->Pickup(pickup);
}

void LandedInteractionPickup::OnPetTakeoff(LandedInteractionMessenger* lim) {
  FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  BirdPickupableObject* pickup = GetComponent<BirdPickupableObject>();
  // Without a bird or an object to take, the interaction stays listed, even with force set.
  if (bird == nullptr || pickup == nullptr) return;
  if (!bird->IsHolding(gameObject())) {
    // Staying listed lets the next landing ask again.
    if (!force) return;
    bird->FinishPickup(pickup, true);
  }
  // The messenger is in the middle of its pass here but walks a snapshot, so erasing this entry
  // does not disturb its loop.
  if (lim != nullptr) lim->RemoveInteraction(this);
}

}  // namespace game
