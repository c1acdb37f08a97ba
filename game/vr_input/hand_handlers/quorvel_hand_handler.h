#pragma once
// QuorvelHandHandler: the hand handler of the gamepad input-mapping package. This build reads
// no mapped input: every query it must answer is false or zero, so the base's derived actions
// are false too, and it never vibrates.

#include "game/vr_input/hand_handlers/hand_handler_base.h"

namespace game {

class QuorvelHandHandler : public HandHandlerBase {
  AERIE_COMPONENT(QuorvelHandHandler, HandHandlerBase)

 public:
  // The input-mapping package's player handle (none is ever bound here).
  struct Player {};

  static void Describe(engine::TypeBuilder<QuorvelHandHandler>& t);

  bool TriggerDown() const override { return false; }
  bool TriggerUp() const override { return false; }
  bool Trigger() const override { return false; }
  float TriggerValue() const override { return 0.0f; }
  bool SecondaryDown() const override { return false; }
  bool SecondaryUp() const override { return false; }
  bool Secondary() const override { return false; }
  bool BatonToggleDown() const override { return false; }
  bool MenuToggleDown() const override { return false; }
  bool MenuTabNextDown() const override { return false; }
  bool MenuTabPrevDown() const override { return false; }
  bool SnapRightDown() const override { return false; }
  bool SnapLeftDown() const override { return false; }
  bool SnapRight() const override { return false; }
  bool SnapLeft() const override { return false; }
  bool AnyButton() const override { return false; }
  bool MenuPageLeftDown() const override { return false; }
  bool MenuPageRightDown() const override { return false; }
  engine::Vector3 velocity() const override { return engine::Vector3::zero; }
  engine::Vector3 angularVelocity() const override { return engine::Vector3::zero; }
  engine::Vector3 acceleration() const override { return engine::Vector3::zero; }
  void TriggerHapticPulse(uint16_t /*duration*/) override {}

  Player* player = nullptr;
  bool isLeft = false;
};

}  // namespace game
