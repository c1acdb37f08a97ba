/*
 * Runs the authored targets through ExecuteAll, for a hand's press and for scene wiring alike.
 */
#include "game/vr_input/hand_triggers/player_hand_trigger_exec.h"

#include "game/core/exec/exec_list.h"

namespace game {

void PlayerHandTriggerExec::Describe(engine::TypeBuilder<PlayerHandTriggerExec>& t) {
  t.Field("triggerExecs", &PlayerHandTriggerExec::triggerExecs);
  t.Method("ExecuteTriggeredEvents", &PlayerHandTriggerExec::ExecuteTriggeredEvents);
}

void PlayerHandTriggerExec::OnHandPressed(PlayerToolHand* pth) {
  // The base marks the hand pressed first, so the targets run with that already done.
  PlayerHandTrigger::OnHandPressed(pth);
  ExecuteTriggeredEvents();
}

void PlayerHandTriggerExec::ExecuteTriggeredEvents() { ExecuteAll(triggerExecs); }

}  // namespace game
