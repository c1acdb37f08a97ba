#pragma once
// PlayerToolTrigger: a holster a hand reaches into (meat pouch, whistle, baton holster). One
// press and release on it takes its tool out: the press switches the hand to the tool and
// marks that the release of that same press must leave it in the hand. The next press and
// release while the hand holds that tool puts it back, and the hand returns to its default
// tool. Entering or leaving the holster clears the mark, as does every press.
//
// The kinds say which tool they hand out (`ToolType`, the exact type); the base hands out
// none.

#include "engine/object/type_info.h"
#include "game/vr_input/hand_triggers/player_hand_trigger.h"

namespace game {

class PlayerToolTrigger : public PlayerHandTrigger {
  AERIE_COMPONENT(PlayerToolTrigger, PlayerHandTrigger)

 public:
  static void Describe(engine::TypeBuilder<PlayerToolTrigger>& t);

  // A holster shows no prompt verb.
  ControlHintVerbs ControlHintVerb() const override { return ControlHintVerbs::NONE; }
  void HandEntered() override;
  void HandLeft() override;
  void OnHandPressed(PlayerToolHand* pth) override;
  void OnHandPressRelease(PlayerToolHand* pth) override;
  using PlayerHandTrigger::OnHandPressed;

  // Switches the hand to ToolType unless it holds a tool of exactly that type already; a
  // switch marks that the release of this press must leave the tool in the hand.
  virtual void OnToolHand(PlayerToolHand* hand);
  // The exact tool type the holster hands out; none here.
  virtual const engine::TypeInfo* ToolType() const { return nullptr; }

  bool needsPressOrLeave = false;

 private:
  // The hand's running tool is of exactly ToolType.
  bool HoldsTool(const PlayerToolHand* hand) const;
};

}  // namespace game
