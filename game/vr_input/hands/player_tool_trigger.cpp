/*
 * Turns a hand's presses and releases into taking a tool out or putting it back, with
 * needsPressOrLeave carrying the outcome of the press from OnToolHand to OnHandPressRelease.
 */
#include "game/vr_input/hands/player_tool_trigger.h"

#include "game/vr_input/hands/player_tool_hand.h"

namespace game {

void PlayerToolTrigger::Describe(engine::TypeBuilder<PlayerToolTrigger>& t) {
  t.Field("needsPressOrLeave", &PlayerToolTrigger::needsPressOrLeave);
}

bool PlayerToolTrigger::HoldsTool(const PlayerToolHand* hand) const {
  const PlayerHandTool* current = hand != nullptr ? hand->CurrentTool() : nullptr;
  // With a null ToolType this is false for every hand, since a type's address is never null.
  return current != nullptr && &current->GetType() == ToolType();
}

void PlayerToolTrigger::HandEntered() {
  PlayerHandTrigger::HandEntered();
  needsPressOrLeave = false;
}

void PlayerToolTrigger::HandLeft() {
  PlayerHandTrigger::HandLeft();
  needsPressOrLeave = false;
}

void PlayerToolTrigger::OnHandPressed(PlayerToolHand* pth) {
  PlayerHandTrigger::OnHandPressed(pth);
  // Cleared before OnToolHand, which sets it again on a switch; in the other order the same
  // press's release would clear the new tool.
  needsPressOrLeave = false;
  OnToolHand(pth);
}

void PlayerToolTrigger::OnToolHand(PlayerToolHand* hand) {
  if (hand == nullptr || HoldsTool(hand)) return;
  hand->SetHandTool(ToolType());
  needsPressOrLeave = true;
}

void PlayerToolTrigger::OnHandPressRelease(PlayerToolHand* pth) {
  PlayerHandTrigger::OnHandPressRelease(pth);
  if (pth != nullptr && HoldsTool(pth) && !needsPressOrLeave) pth->ClearTool();
}

}  // namespace game
