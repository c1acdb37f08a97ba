#pragma once
// PlayerHandTriggerExec: a hand trigger that executes its authored IExec targets, in list
// order, when a hand presses it, or when scene wiring executes the trigger itself (then
// without a press). Entries that are missing or offer no IExec are skipped.

#include <vector>

#include "game/core/scene_wiring/i_exec.h"
#include "game/vr_input/hand_triggers/player_hand_trigger.h"

namespace game {

class PlayerHandTriggerExec : public PlayerHandTrigger, public IExec {
  AERIE_COMPONENT(PlayerHandTriggerExec, PlayerHandTrigger)

 public:
  static void Describe(engine::TypeBuilder<PlayerHandTriggerExec>& t);

  void OnHandPressed(PlayerToolHand* pth) override;
  using PlayerHandTrigger::OnHandPressed;
  void Execute() override { ExecuteTriggeredEvents(); }

  void ExecuteTriggeredEvents();

  std::vector<engine::Ref<engine::Object>> triggerExecs;
};

}  // namespace game
