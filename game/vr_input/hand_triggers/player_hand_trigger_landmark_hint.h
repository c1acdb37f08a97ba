#pragma once
// PlayerHandTriggerLandmarkHint: the trigger that hands the player the map at a landmark.
// It is for hands once the player owns the map and while neither hand holds it; a press puts
// the map item into the pressing hand's grab tool, after returning a hand that runs another
// tool to its default one.

#include "game/vr_input/hand_triggers/player_hand_trigger.h"

namespace game {

class PlayerHandTriggerLandmarkHint : public PlayerHandTrigger {
  AERIE_COMPONENT(PlayerHandTriggerLandmarkHint, PlayerHandTrigger)

 public:
  bool IsValidInteraction(HandInteraction* h) override;
  void OnHandPressed(PlayerToolHand* pth) override;
  using PlayerHandTrigger::OnHandPressed;
};

}  // namespace game
