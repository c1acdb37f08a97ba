/*
 * Turns presses into a call on one authored target, with a different number for the primary and
 * the secondary press; both end in ExecuteWith.
 */
#include "game/vr_input/hand_triggers/player_hand_trigger_generic_exec_int.h"

namespace game {

void PlayerHandTriggerGenericExecInt::Describe(engine::TypeBuilder<PlayerHandTriggerGenericExecInt>& t) {
  t.Field("triggerExec", &PlayerHandTriggerGenericExecInt::triggerExec);
  t.Field("val", &PlayerHandTriggerGenericExecInt::val);
  t.Field("secondaryVal", &PlayerHandTriggerGenericExecInt::secondaryVal);
  t.Method("ExecuteTriggeredEvents", &PlayerHandTriggerGenericExecInt::ExecuteTriggeredEvents);
  t.Method("ExecuteSecondaryTriggeredEvents", &PlayerHandTriggerGenericExecInt::ExecuteSecondaryTriggeredEvents);
}

void PlayerHandTriggerGenericExecInt::OnHandPressed(PlayerToolHand* pth) {
  PlayerHandTrigger::OnHandPressed(pth);
  ExecuteTriggeredEvents();
}

void PlayerHandTriggerGenericExecInt::OnSecondaryPressed(PlayerToolHand* /*pth*/) { ExecuteSecondaryTriggeredEvents(); }

void PlayerHandTriggerGenericExecInt::ExecuteWith(int32_t value) {
  // The reference is typed as a plain Object, so the interface is looked up at run time; an empty
  // reference or another type gives null and nothing runs.
  if (auto* exec = dynamic_cast<IExecInt*>(triggerExec.Get())) exec->Execute(value);
}

}  // namespace game
