#pragma once
// PlayerHandTriggerLinkup: starts the wrist device's linkup sequence. By type: the baton
// button starts it while a hand is in the trigger (BATON), pressing the trigger starts it
// (INTERACT), or only scene wiring does (SCRIPT). With RELEASEBUTTON, letting go of the button
// that started it aborts a running linkup. The trigger is for hands only while the player
// owns every unlock of requiredUnlocks, and the linkup starts only then.
//
// BATON type: from the first hand's arrival until no hand is in and no linkup runs, the
// trigger holds one dispatcher callback, which reads the right hand's baton button, and keeps
// the baton from swinging. A RELEASEBUTTON linkup that runs keeps both after the hand has
// left, so that releasing the button can still abort it.

#include <cstdint>

#include "game/core/updater/updater.h"
#include "game/vr_input/hand_triggers/player_hand_trigger.h"

namespace game {

class PlayerLinkup;

class PlayerHandTriggerLinkup : public PlayerHandTrigger {
  AERIE_COMPONENT(PlayerHandTriggerLinkup, PlayerHandTrigger)

 public:
  enum class LinkupTriggerType : int32_t { BATON = 0, INTERACT = 1, SCRIPT = 2 };
  enum class LinkupAbortType : int32_t { NONE = 0, RELEASEBUTTON = 1 };

  static void Describe(engine::TypeBuilder<PlayerHandTriggerLinkup>& t);

  bool IsValidInteraction(HandInteraction* h) override;
  void OnHandPressed(PlayerToolHand* pth) override;
  bool OnHandReleased(PlayerToolHand* pth) override;
  using PlayerHandTrigger::OnHandPressed;
  using PlayerHandTrigger::OnHandReleased;
  void HandEntered() override;
  void HandLeft() override;

  // Starts the linkup when every required unlock is owned.
  void DoLinkup();
  void AbortLinkup();

  LinkupTriggerType linkupType = LinkupTriggerType::BATON;
  LinkupAbortType linkupAbortType = LinkupAbortType::NONE;
  engine::Ref<PlayerLinkup> linkup;
  // PlayerInventory::PlayerUnlocks bits, all of which must be owned.
  int32_t requiredUnlocks = 0;
  bool hasHand = false;
  bool updating = false;
  Updater::UpdateHandle updateHandle;

 protected:
  void OnDestroy() override;

 private:
  bool Unlocked() const;
  bool LinkupRunning() const;
  void DoUpdate();
  void StartUpdating();
  void StopUpdating();
};

}  // namespace game
