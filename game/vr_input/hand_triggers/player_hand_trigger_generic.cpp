/*
 * Passes hand arrival, departure and presses on to scene events, after the base trigger has done
 * its own part. A press and the scene-callable method share RaiseTriggered, so listeners get the
 * same kind of argument from both.
 */
#include "game/vr_input/hand_triggers/player_hand_trigger_generic.h"

#include "game/vr_input/hands/player_tool_hand.h"

namespace game {

void PlayerHandTriggerGeneric::Describe(engine::TypeBuilder<PlayerHandTriggerGeneric>& t) {
  t.Field("controlHintVerb", &PlayerHandTriggerGeneric::controlHintVerb);
  t.Field("OnHandEntered", &PlayerHandTriggerGeneric::OnHandEntered);
  t.Field("OnHandLeft", &PlayerHandTriggerGeneric::OnHandLeft);
  t.Field("OnHandTriggered", &PlayerHandTriggerGeneric::OnHandTriggered);
  t.Method("ExecuteTriggeredEvents", &PlayerHandTriggerGeneric::ExecuteTriggeredEvents);
}

void PlayerHandTriggerGeneric::HandEntered() {
  PlayerHandTrigger::HandEntered();
  OnHandEntered.Invoke();
}

void PlayerHandTriggerGeneric::HandLeft() {
  PlayerHandTrigger::HandLeft();
  OnHandLeft.Invoke();
}

void PlayerHandTriggerGeneric::OnHandPressed(PlayerToolHand* pth) {
  PlayerHandTrigger::OnHandPressed(pth);
  RaiseTriggered(pth);
}

// With no right hand the event is still raised, carrying a null hand.
void PlayerHandTriggerGeneric::ExecuteTriggeredEvents() { RaiseTriggered(PlayerToolHand::rightHand.Get()); }

void PlayerHandTriggerGeneric::RaiseTriggered(PlayerToolHand* pth) {
  // The hand travels as a plain Object, which listeners must cast back.
  OnHandTriggered.Invoke(engine::Argument{static_cast<engine::Object*>(pth)});
}

}  // namespace game
