#pragma once
// NoVRHandHandler: the hand handler of a gamepad, keyboard and mouse, one per hand of the
// gamepad controller modes (the left one with `left` set). It reads the input manager's
// named buttons and axes. Its late step samples the sticks and the pad once a frame, so the
// stick edges (menu moves, teleport, tabs) and quick flicks (the whip) are measured against
// the previous frame's sample. Only the right handler samples the sticks: the left one's
// stick-based queries never fire.

#include <string_view>

#include "engine/math/vector2.h"
#include "game/vr_input/hand_handlers/hand_handler_base.h"

namespace game {

class NoVRHandHandler : public HandHandlerBase {
  AERIE_COMPONENT(NoVRHandHandler, HandHandlerBase)

 public:
  // One input-manager axis as this frame's and the previous frame's sample, with its
  // crossings of half travel either way.
  struct AxisData {
    float lastValue = 0.0f;
    float currentValue = 0.0f;

    bool Positive() const { return currentValue >= 0.5f; }
    bool PositiveDown() const { return lastValue < 0.5f && currentValue >= 0.5f; }
    bool PositiveUp() const { return lastValue >= 0.5f && currentValue < 0.5f; }
    bool Negative() const { return currentValue <= -0.5f; }
    bool NegativeDown() const { return lastValue > -0.5f && currentValue <= -0.5f; }
    bool NegativeUp() const { return lastValue <= -0.5f && currentValue > -0.5f; }
    // The current value becomes the last and the named axis is read into the current.
    void Sample(std::string_view axis);
  };

  static void Describe(engine::TypeBuilder<NoVRHandHandler>& t);

  // The hand's buttons and trigger axis, by side.
  std::string_view primary() const { return left ? "LeftPrimary" : "RightPrimary"; }
  std::string_view secondary() const { return left ? "LeftSecondary" : "RightSecondary"; }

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
  bool MenuPageLeftDown() const override { return turnHorizontalAxis.NegativeDown(); }
  bool MenuPageRightDown() const override { return turnHorizontalAxis.PositiveDown(); }
  bool LeftStickClickDown() const override;
  bool LeftStickClick() const override;
  bool RightStickClickDown() const override;
  bool RightStickClick() const override;
  bool WhipPullLeft() const override { return leftAxisHorzFlick < 0 || rightAxisHorzFlick < 0; }
  bool WhipPullRight() const override { return leftAxisHorzFlick > 0 || rightAxisHorzFlick > 0; }
  bool WhipPullDown() const override { return leftAxisVertFlick > 0 || rightAxisVertFlick > 0; }
  bool WhipPullBack() const override { return leftAxisVertFlick < 0 || rightAxisVertFlick < 0; }
  bool MenuBack() const override { return StowItemDown(); }
  float WhipValue() const override { return 0.0f; }
  bool UseBatonDown() const override { return !left && TriggerDown(); }
  bool UseBatonUp() const override { return !left && TriggerUp(); }
  bool UseBaton() const override { return !left && Trigger(); }
  bool UseWhipDown() const override { return !left && SecondaryDown(); }
  bool UseWhip() const override { return !left && Secondary(); }
  bool UseWhipUp() const override { return !left && SecondaryUp(); }
  bool PutAwayBatonDown() const override { return WorldInteractDown() || BirdInteractDown() || StowItemDown(); }
  bool WorldInteractDown() const override;
  bool WorldInteract() const override;
  bool WorldInteractUp() const override;
  bool HoldItem() const override { return false; }
  bool HoldItemDown() const override { return false; }
  bool HoldItemUp() const override { return false; }
  bool GrabItem() const override { return WorldInteract(); }
  bool GrabItemDown() const override { return WorldInteractDown(); }
  bool GrabItemUp() const override { return WorldInteractUp(); }
  bool ConversationSelectDown() const override;
  bool MenuSelectDown() const override;
  bool BirdInteractDown() const override;
  bool BirdInteract() const override;
  bool MenuUpDown() const override;
  bool MenuDownDown() const override;
  bool MenuLeftDown() const override;
  bool MenuRightDown() const override;
  bool MenuLeft() const override;
  bool MenuRight() const override;
  engine::Vector2 TouchScrollDelta() const override { return touchScrollDelta; }
  // The map button while the inventory menu is closed.
  bool TakeOutMap() const override;
  bool QuitToMainMenuFromMenuDown() const override;
  bool SellItemDown() const override { return BirdInteractDown(); }
  bool StowItemDown() const override;
  bool GamepadHeadLockDown() const override { return dpadHorizontalAxis.NegativeDown(); }
  bool GamepadHeadLockUp() const override { return dpadHorizontalAxis.NegativeUp(); }
  float GamepadHeadlockHorizontal() const override {
    return turnHorizontalAxis.currentValue + horizontalAxis.currentValue;
  }
  float GamepadHeadlockVertical() const override { return turnVerticalAxis.currentValue + verticalAxis.currentValue; }
  // The left stick pushed past half travel, outside FPS mode.
  bool Teleport() const override;
  bool TeleportDown() const override;
  bool TeleportUp() const override;
  // Degrees from the previous frame's left stick (0 along positive vertical, 90 along
  // positive horizontal), so the release frame still gives the held direction; 0 in FPS mode.
  float TeleportAngle() const override;
  bool CallBirdDown() const override { return SecondaryDown(); }
  bool LaunchBirdDown() const override { return SecondaryDown(); }
  bool CommandBirdDown() const override { return TriggerDown(); }
  bool CommandBird() const override { return Trigger(); }
  bool CommandBirdUp() const override { return TriggerUp(); }
  engine::Vector3 velocity() const override { return engine::Vector3::zero; }
  engine::Vector3 angularVelocity() const override { return engine::Vector3::zero; }
  engine::Vector3 acceleration() const override { return engine::Vector3::zero; }
  void TriggerHapticPulse(uint16_t /*duration*/) override {}
  bool IsMotionControls() const override { return false; }

  bool left = false;
  bool menuTabNextOverride = false;
  bool menuTabPrevOverride = false;
  AxisData horizontalAxis, verticalAxis;
  AxisData turnHorizontalAxis, turnVerticalAxis;
  AxisData dpadHorizontalAxis, dpadVerticalAxis;
  AxisData triggerAxis;
  float leftAxisLastNeutralTime = 0.0f;
  float rightAxisLastNeutralTime = 0.0f;
  float leftAxisHorzFlick = 0.0f, leftAxisVertFlick = 0.0f;
  float rightAxisHorzFlick = 0.0f, rightAxisVertFlick = 0.0f;
  engine::Vector2 touchScrollDelta = engine::Vector2::zero;

 protected:
  void LateUpdate() override;

 private:
  // Squared length of the left stick, this frame's and the previous frame's sample.
  float LeftStickSqr() const;
  float LastLeftStickSqr() const;
};

}  // namespace game
