/*
 * Asks the left hand's animator for the towel when Execute is called, also by name from scene
 * events, and does nothing without a left hand or its animator.
 */
#include "game/vr_input/hand_triggers/set_hand_towel_trigger.h"

#include "game/vr_input/hands/hand_animator.h"
#include "game/vr_input/hands/player_tool_hand.h"

namespace game {

void SetHandTowelTrigger::Describe(engine::TypeBuilder<SetHandTowelTrigger>& t) {
  t.Method("Execute", &SetHandTowelTrigger::Execute);
}

void SetHandTowelTrigger::Execute() {
  PlayerToolHand* left = PlayerToolHand::leftHand.Get();
  if (HandAnimator* anim = left != nullptr ? left->Anim() : nullptr) anim->SetTowel(true);
}

}  // namespace game
