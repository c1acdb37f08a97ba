#pragma once
// LandedInteractionPickup: a perch whose object the bird picks up. Landing asks the bird to
// take this object's BirdPickupableObject. On take-off with the object in the beak the
// interaction has done its work and leaves the messenger; without it, a `force` interaction
// makes the bird take the object at once and then leaves; otherwise nothing happens.

#include "game/bird/companion/interactables/landed_interaction.h"

namespace game {

class LandedInteractionPickup : public LandedInteraction {
  AERIE_COMPONENT(LandedInteractionPickup, LandedInteraction)

 public:
  static void Describe(engine::TypeBuilder<LandedInteractionPickup>& t);

  void OnPetLanded(LandedInteractionMessenger* lim) override;
  void OnPetTakeoff(LandedInteractionMessenger* lim) override;

  bool force = false;
};

}  // namespace game
