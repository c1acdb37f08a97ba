#pragma once
// LandedInteractionGeneric: a perch that fires scene events when the bird lands on it and when
// it leaves.

#include "engine/events/scene_event.h"
#include "game/bird/companion/interactables/landed_interaction.h"

namespace game {

class LandedInteractionGeneric : public LandedInteraction {
  AERIE_COMPONENT(LandedInteractionGeneric, LandedInteraction)

 public:
  static void Describe(engine::TypeBuilder<LandedInteractionGeneric>& t);

  void OnPetLanded(LandedInteractionMessenger* /*lim*/) override { OnLanded.Invoke(); }
  void OnPetTakeoff(LandedInteractionMessenger* /*lim*/) override { OnTakeoff.Invoke(); }

  engine::SceneEvent OnLanded;
  engine::SceneEvent OnTakeoff;
};

}  // namespace game
