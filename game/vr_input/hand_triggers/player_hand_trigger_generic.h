#pragma once
// PlayerHandTriggerGeneric: a hand trigger wired up in the scene. The hand's arrival and
// departure switch its highlights and hint and raise OnHandEntered / OnHandLeft; a press
// raises OnHandTriggered with the pressing hand. The prompt verb is authored.

#include "engine/events/scene_event.h"
#include "game/vr_input/hand_triggers/player_hand_trigger.h"

namespace game {

class PlayerHandTriggerGeneric : public PlayerHandTrigger {
  AERIE_COMPONENT(PlayerHandTriggerGeneric, PlayerHandTrigger)

 public:
  // A scene event whose entries without an authored argument receive the hand.
  using HandTriggerEvent = engine::SceneEvent;

  static void Describe(engine::TypeBuilder<PlayerHandTriggerGeneric>& t);

  ControlHintVerbs ControlHintVerb() const override { return controlHintVerb; }
  void HandEntered() override;
  void HandLeft() override;
  void OnHandPressed(PlayerToolHand* pth) override;
  using PlayerHandTrigger::OnHandPressed;

  // Raises OnHandTriggered with the right hand, for scene wiring that presses it.
  void ExecuteTriggeredEvents();

  ControlHintVerbs controlHintVerb = ControlHintVerbs::GENERICINTERACT;
  engine::SceneEvent OnHandEntered;
  engine::SceneEvent OnHandLeft;
  HandTriggerEvent OnHandTriggered;

 private:
  void RaiseTriggered(PlayerToolHand* pth);
};

}  // namespace game
