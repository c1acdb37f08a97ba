/*
 * Plays the pouch's animator states as hands come and go, and flashes the current pouch when an
 * item is stored, with a timer that drops flashes arriving too close together.
 */
#include "game/vr_input/hand_triggers/player_hand_trigger_pouch.h"

namespace game {

void PlayerHandTriggerPouch::Describe(engine::TypeBuilder<PlayerHandTriggerPouch>& t) {
  t.Field("pouchAnim", &PlayerHandTriggerPouch::pouchAnim);
}

void PlayerHandTriggerPouch::GamepadPutItem() {
  PlayerHandTriggerPouch* pouch = instance.Get();
  // UnsetOrFinished lets the very first flash through, when the timer has not been set yet.
  if (pouch == nullptr || !pouch->flashTimer.UnsetOrFinished()) return;
  pouch->flashTimer.Set(flashTime);
  if (engine::Animator* anim = pouch->pouchAnim.Get()) anim->SetTrigger("pouchflash");
}

void PlayerHandTriggerPouch::OnEnable() {
  instance = this;
  EnableTrigger();
}

void PlayerHandTriggerPouch::HandEntered() {
  PlayerHandTrigger::HandEntered();
  CrossFadeTo("pouchopen");
}

void PlayerHandTriggerPouch::HandLeft() {
  PlayerHandTrigger::HandLeft();
  CrossFadeTo("pouchclose");
}

void PlayerHandTriggerPouch::CrossFadeTo(const char* state) {
  if (engine::Animator* anim = pouchAnim.Get()) anim->CrossFade(state, 0.1f, 0);
}

}  // namespace game
