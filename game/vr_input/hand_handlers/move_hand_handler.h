#pragma once
// MoveHandHandler: the hand handler of a PlayStation Move controller. Its buttons are bits of
// this frame's and the previous frame's button masks: held when set now, pressed when set now
// and clear before, released the other way round. Nothing fills the masks on this platform, so
// every button reads as up.

#include <cstdint>

#include "game/vr_input/hand_handlers/hand_handler_base.h"
#include "game/vr_input/vr_mode/ps_move_tracking.h"

namespace game {

class MoveHandHandler : public HandHandlerBase {
  AERIE_COMPONENT(MoveHandHandler, HandHandlerBase)

 public:
  enum PS4MoveButtons : int32_t {
    SCE_MOVE_BUTTON_SELECT = 1,
    SCE_MOVE_BUTTON_T = 2,
    SCE_MOVE_BUTTON_MOVE = 4,
    SCE_MOVE_BUTTON_START = 8,
    SCE_MOVE_BUTTON_TRIANGLE = 16,
    SCE_MOVE_BUTTON_CIRCLE = 32,
    SCE_MOVE_BUTTON_CROSS = 64,
    SCE_MOVE_BUTTON_SQUARE = 128,
    SCE_MOVE_BUTTON_INTERCEPTED = 32768,
  };
  // A command press shorter than this (seconds) launches the bird on release.
  static constexpr float kLaunchTapSeconds = 0.06f;

  static void Describe(engine::TypeBuilder<MoveHandHandler>& t);

  bool Held(PS4MoveButtons button) const { return (currentButtons & button) != 0; }
  bool Pressed(PS4MoveButtons button) const { return (currentButtons & button) != 0 && (lastButtons & button) == 0; }
  bool Released(PS4MoveButtons button) const { return (lastButtons & button) != 0 && (currentButtons & button) == 0; }

  bool TriggerDown() const override { return Pressed(SCE_MOVE_BUTTON_T); }
  bool TriggerUp() const override { return Released(SCE_MOVE_BUTTON_T); }
  bool Trigger() const override { return Held(SCE_MOVE_BUTTON_T); }
  float TriggerValue() const override { return 0.0f; }
  bool SecondaryDown() const override { return Pressed(SCE_MOVE_BUTTON_MOVE); }
  bool SecondaryUp() const override { return Released(SCE_MOVE_BUTTON_MOVE); }
  bool Secondary() const override { return Held(SCE_MOVE_BUTTON_MOVE); }
  bool BatonToggleDown() const override { return Pressed(SCE_MOVE_BUTTON_TRIANGLE); }
  bool CallBirdForcedDown() const override { return Pressed(SCE_MOVE_BUTTON_TRIANGLE); }
  bool CallBirdForced() const override { return Held(SCE_MOVE_BUTTON_TRIANGLE); }
  bool MenuToggleDown() const override { return Pressed(SCE_MOVE_BUTTON_SQUARE); }
  bool TakeOutMap() const override { return Pressed(SCE_MOVE_BUTTON_SQUARE); }
  bool MenuTabNextDown() const override { return Pressed(SCE_MOVE_BUTTON_CIRCLE); }
  bool SnapRightDown() const override { return Pressed(SCE_MOVE_BUTTON_CIRCLE); }
  bool MenuTabPrevDown() const override { return Pressed(SCE_MOVE_BUTTON_CROSS); }
  bool SnapLeftDown() const override { return Pressed(SCE_MOVE_BUTTON_CROSS); }
  bool SnapRight() const override { return Held(SCE_MOVE_BUTTON_CIRCLE); }
  bool SnapLeft() const override { return Held(SCE_MOVE_BUTTON_CROSS); }
  bool AnyButton() const override { return false; }
  bool MenuPageLeftDown() const override { return false; }
  bool MenuPageRightDown() const override { return false; }
  bool LaunchBirdDown() const override { return CommandBirdUp() && commandBirdDownFor < kLaunchTapSeconds; }
  engine::Vector3 FPSMove() const override { return ForwardWhileSecondaryHeld(); }
  engine::Vector3 velocity() const override { return engine::Vector3::zero; }
  engine::Vector3 angularVelocity() const override { return engine::Vector3::zero; }
  engine::Vector3 acceleration() const override { return engine::Vector3::zero; }
  void TriggerHapticPulse(uint16_t /*duration*/) override {}

  engine::Ref<PSMoveTracking> moveTracker;
  bool hasVibrationFrame = false;
  double endVibrationTime = 0.0;
  float commandBirdDownFor = 0.0f;
  int32_t lastButtons = 0;
  int32_t currentButtons = 0;
};

}  // namespace game
