#pragma once
// NoneHandHandler: the fallback handler every hand carries on its own object and reads until
// its platform handler is found. Two mouse buttons stand in for the primary trigger
// (`buttonOffset`) and the secondary button (the next one); the menu, baton, tab and snap
// actions come from the input manager's named buttons. The hand counts as a motion
// controller that never moves.

#include "game/vr_input/hand_handlers/hand_handler_base.h"

namespace game {

class NoneHandHandler : public HandHandlerBase {
  AERIE_COMPONENT(NoneHandHandler, HandHandlerBase)

 public:
  static void Describe(engine::TypeBuilder<NoneHandHandler>& t);

  int TriggerButtonIndex() const { return buttonOffset; }
  int SecondaryButtonIndex() const { return buttonOffset + 1; }

  bool TriggerDown() const override;
  bool TriggerUp() const override;
  bool Trigger() const override;
  float TriggerValue() const override;
  bool SecondaryDown() const override;
  bool SecondaryUp() const override;
  bool Secondary() const override;
  bool BatonToggleDown() const override;
  bool MenuToggleDown() const override;
  bool MenuTabNextDown() const override;
  bool MenuTabPrevDown() const override;
  bool SnapRightDown() const override;
  bool SnapLeftDown() const override;
  bool SnapRight() const override;
  bool SnapLeft() const override;
  bool AnyButton() const override;
  bool MenuPageLeftDown() const override { return false; }
  bool MenuPageRightDown() const override { return false; }
  engine::Vector3 velocity() const override { return engine::Vector3::zero; }
  engine::Vector3 angularVelocity() const override { return engine::Vector3::zero; }
  engine::Vector3 acceleration() const override { return engine::Vector3::zero; }
  void TriggerHapticPulse(uint16_t /*duration*/) override {}

  // The mouse button of the primary trigger; the next one is the secondary button.
  int buttonOffset = 0;
};

}  // namespace game
