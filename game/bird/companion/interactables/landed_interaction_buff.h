#pragma once
// LandedInteractionBuff: a perch that buffs the bird exactly while it sits there. The first
// landing adds each buff, untimed, to the bird's buffs under its category; the take-off removes
// them again.

#include <vector>

#include "game/bird/companion/interactables/landed_interaction.h"
#include "game/player/damage/complete_buff_definition.h"

namespace game {

class LandedInteractionBuff : public LandedInteraction {
  AERIE_COMPONENT(LandedInteractionBuff, LandedInteraction)

 public:
  static void Describe(engine::TypeBuilder<LandedInteractionBuff>& t);

  void OnPetLanded(LandedInteractionMessenger* lim) override;
  void OnPetTakeoff(LandedInteractionMessenger* lim) override;

  std::vector<CompleteBuffDefinition> buffs;
  // The buffs are on the bird.
  bool activeBuffs = false;
};

}  // namespace game
