#pragma once
// PlayerHandTriggerGenericExecInt: a hand trigger that executes one authored IExecInt target
// with `val` when pressed, and with `secondaryVal` on a secondary press (which only scene
// wiring makes; no hand input does). Executing the trigger itself does what the press does,
// without the press. A missing target, or one without IExecInt, is skipped.

#include <cstdint>

#include "game/core/scene_wiring/i_exec.h"
#include "game/vr_input/hand_triggers/player_hand_trigger.h"

namespace game {

class PlayerHandTriggerGenericExecInt : public PlayerHandTrigger, public IExec {
  AERIE_COMPONENT(PlayerHandTriggerGenericExecInt, PlayerHandTrigger)

 public:
  static void Describe(engine::TypeBuilder<PlayerHandTriggerGenericExecInt>& t);

  void OnHandPressed(PlayerToolHand* pth) override;
  using PlayerHandTrigger::OnHandPressed;
  void OnSecondaryPressed(PlayerToolHand* pth) override;
  void Execute() override { ExecuteTriggeredEvents(); }

  void ExecuteTriggeredEvents() { ExecuteWith(val); }
  void ExecuteSecondaryTriggeredEvents() { ExecuteWith(secondaryVal); }

  engine::Ref<engine::Object> triggerExec;
  int32_t val = 0;
  int32_t secondaryVal = 0;

 private:
  void ExecuteWith(int32_t value);
};

}  // namespace game
