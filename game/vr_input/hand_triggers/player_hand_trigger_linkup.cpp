/*
 * Connects hand events and the baton button to a PlayerLinkup. INTERACT goes straight from press
 * and release to DoLinkup and AbortLinkup, while BATON runs DoUpdate from the updater between
 * StartUpdating and StopUpdating. Those two change the callback, the updating flag and the swing
 * preventer together, so the three must stay in step. hasHand and the sequence's doingLinkup
 * decide when the callback may end.
 */
#include "game/vr_input/hand_triggers/player_hand_trigger_linkup.h"

#include "game/player/melee_whip/player_tool_melee.h"
#include "game/player/player_state/player_inventory.h"
#include "game/player/player_state/player_linkup.h"
#include "game/vr_input/hand_handlers/hand_handler_base.h"
#include "game/vr_input/hands/player_tool_hand.h"

namespace game {

void PlayerHandTriggerLinkup::Describe(engine::TypeBuilder<PlayerHandTriggerLinkup>& t) {
  t.Field("linkupType", &PlayerHandTriggerLinkup::linkupType);
  t.Field("linkupAbortType", &PlayerHandTriggerLinkup::linkupAbortType);
  t.Field("linkup", &PlayerHandTriggerLinkup::linkup);
  t.Field("requiredUnlocks", &PlayerHandTriggerLinkup::requiredUnlocks);
  t.Method("DoLinkup", &PlayerHandTriggerLinkup::DoLinkup);
  t.Method("AbortLinkup", &PlayerHandTriggerLinkup::AbortLinkup);
}

bool PlayerHandTriggerLinkup::Unlocked() const { return PlayerInventory::instance().IsAllUnlocked(requiredUnlocks); }

bool PlayerHandTriggerLinkup::LinkupRunning() const {
  const PlayerLinkup* sequence = linkup.Get();
  return sequence != nullptr && sequence->doingLinkup;
}

bool PlayerHandTriggerLinkup::IsValidInteraction(HandInteraction* h) {
  return Unlocked() && PlayerHandTrigger::IsValidInteraction(h);
}

void PlayerHandTriggerLinkup::DoLinkup() {
  // Checked here as well, since the baton button and scene wiring reach this without passing
  // IsValidInteraction.
  if (!Unlocked()) return;
  if (PlayerLinkup* sequence = linkup.Get()) sequence->DoLinkup();
}

void PlayerHandTriggerLinkup::AbortLinkup() {
  if (PlayerLinkup* sequence = linkup.Get()) sequence->AbortLinkup();
}

void PlayerHandTriggerLinkup::OnHandPressed(PlayerToolHand* pth) {
  PlayerHandTrigger::OnHandPressed(pth);
  if (linkupType == LinkupTriggerType::INTERACT) DoLinkup();
}

bool PlayerHandTriggerLinkup::OnHandReleased(PlayerToolHand* pth) {
  const bool released = PlayerHandTrigger::OnHandReleased(pth);
  if (linkupType == LinkupTriggerType::INTERACT && linkupAbortType == LinkupAbortType::RELEASEBUTTON) AbortLinkup();
  return released;
}

void PlayerHandTriggerLinkup::HandEntered() {
  PlayerHandTrigger::HandEntered();
  hasHand = true;
  // A hand may return while a linkup still keeps the callback; a second AddUpdate would overwrite
  // updateHandle and leave the first callback with nothing to remove it.
  if (linkupType == LinkupTriggerType::BATON && !updating) StartUpdating();
}

void PlayerHandTriggerLinkup::HandLeft() {
  PlayerHandTrigger::HandLeft();
  hasHand = false;
  if (!updating) return;
  // A linkup that the button's release aborts keeps its callback until it ends.
  if (linkupAbortType == LinkupAbortType::RELEASEBUTTON && LinkupRunning()) return;
  StopUpdating();
}

void PlayerHandTriggerLinkup::DoUpdate() {
  // The right hand's button counts, whichever hand is in the trigger.
  PlayerToolHand* right = PlayerToolHand::rightHand.Get();
  if (const HandHandlerBase* handler = right != nullptr ? right->handHandler() : nullptr) {
    if (handler->UseBatonDown()) DoLinkup();
    if (handler->UseBatonUp() && linkupAbortType == LinkupAbortType::RELEASEBUTTON) AbortLinkup();
  }
  // Comes after the button checks, so a release in this frame still aborts before the callback
  // goes.
  if (!hasHand && !LinkupRunning()) StopUpdating();
}

void PlayerHandTriggerLinkup::StartUpdating() {
  Updater* updater = Updater::instance();
  if (updater == nullptr) return;
  // The callback holds a Ref instead of a bare this, so it does nothing once the trigger is
  // destroyed.
  const engine::Ref<PlayerHandTriggerLinkup> self(this);
  updateHandle = updater->AddUpdate([self] {
    if (PlayerHandTriggerLinkup* trigger = self.Get()) trigger->DoUpdate();
  });
  updating = true;
  PlayerToolMelee::AddSwingPreventer(this);
}

void PlayerHandTriggerLinkup::StopUpdating() {
  if (Updater* updater = Updater::instance()) updater->RemoveUpdate(updateHandle);
  updateHandle.Invalidate();
  updating = false;
  PlayerToolMelee::RemoveSwingPreventer(this);
}

void PlayerHandTriggerLinkup::OnDestroy() {
  // HandLeft may have kept the callback for the button's release; without this the swing preventer
  // would outlive the trigger.
  if (updating) StopUpdating();
  PlayerHandTrigger::OnDestroy();
}

}  // namespace game
