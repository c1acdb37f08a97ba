#pragma once
// One hand's input, seen by the rest of the game as game actions rather than physical
// buttons. Each rig configuration's hand objects carry a handler for their device; readers
// reach it through their hand (`PlayerToolHand::handHandler`) every time they need it, since
// the handler of a hand changes with the rig configuration and the controller mode.
//
// The queries are polled and have no side effect: a handler that keeps state (edge flags,
// hold timers, stick samples) updates it in its own per-frame step, never in a query. A name
// ending in Down is true on the frame the control went down, one ending in Up on the frame it
// was released, the plain name while it is held. Analog values run 0..1, axes -1..1, and the
// hand's motion is in world space.
//
// The base gives every query a default. Most map a game action onto the two basic controls
// of a motion controller, the primary (index) trigger and the secondary button; the defaults
// that name another query call it virtually, so a handler that overrides that query changes
// the derived answer too. The few queries every device must answer are pure.

#include <cstdint>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"

namespace game {

class HandHandlerBase : public engine::Behaviour {
  AERIE_COMPONENT(HandHandlerBase, engine::Behaviour)

 public:
  // Thresholds of the hand shapes on `GripValue`, both strict.
  static constexpr float kFistGrip = 0.85f;
  static constexpr float kHandshakeGrip = 0.1f;
  // A look axis beyond this (either way) leaves mouse look.
  static constexpr float kCancelMouseAxis = 0.5f;

  // Trigger, secondary button, menu and snap turn.
  virtual bool TriggerDown() const = 0;
  virtual bool TriggerUp() const = 0;
  virtual bool Trigger() const = 0;
  virtual float TriggerValue() const = 0;
  virtual float GripValue() const { return gripValue; }
  virtual bool SecondaryDown() const = 0;
  virtual bool SecondaryUp() const = 0;
  virtual bool Secondary() const = 0;
  virtual bool BatonToggleDown() const = 0;
  virtual bool MenuToggleDown() const = 0;
  virtual bool MenuTabNextDown() const = 0;
  virtual bool MenuTabPrevDown() const = 0;
  virtual bool SnapRightDown() const = 0;
  virtual bool SnapLeftDown() const = 0;
  virtual bool SnapRight() const = 0;
  virtual bool SnapLeft() const = 0;
  // Turn rate for free movement with motion controllers: left wins over right.
  virtual float MotionFPSTurn() const;
  virtual bool AnyButton() const = 0;
  virtual bool MenuPageLeftDown() const = 0;
  virtual bool MenuPageRightDown() const = 0;

  // Gamepad and mouse actions.
  virtual float MouseLookX() const { return 0.0f; }
  virtual float MouseLookY() const { return 0.0f; }
  virtual bool RunToggleDown() const { return LeftStickClickDown(); }
  virtual bool RunToggle() const { return LeftStickClick(); }
  virtual bool LeftStickClickDown() const { return false; }
  virtual bool LeftStickClick() const { return false; }
  virtual bool RightStickClickDown() const { return false; }
  virtual bool RightStickClick() const { return false; }
  virtual bool WhipPullBack() const { return false; }
  virtual bool WhipPullLeft() const { return false; }
  virtual bool WhipPullRight() const { return false; }
  virtual bool WhipPullDown() const { return false; }
  virtual bool MenuBack() const { return Secondary(); }
  virtual float WhipValue() const { return TriggerValue(); }
  virtual bool UseBatonDown() const { return false; }
  virtual bool UseBatonUp() const { return false; }
  virtual bool UseBaton() const { return false; }
  virtual bool UseWhipDown() const { return false; }
  virtual bool UseWhip() const { return false; }
  virtual bool UseWhipUp() const { return false; }
  virtual bool ReleaseBaton() const { return false; }
  virtual bool PutAwayBatonDown() const { return false; }

  // World interaction, grip, hold and grab. The gamepad grab and the motion-controller hold
  // count as one action in GrabHold*, so a pickup reacts to whichever the device has.
  virtual bool WorldInteractDown() const { return TriggerDown(); }
  virtual bool WorldInteract() const { return Trigger(); }
  virtual bool WorldInteractUp() const { return TriggerUp(); }
  virtual bool Grip() const { return false; }
  virtual bool HoldItem() const { return Trigger(); }
  virtual bool HoldItemDown() const { return TriggerDown(); }
  virtual bool HoldItemUp() const { return TriggerUp(); }
  virtual bool GrabItem() const { return false; }
  virtual bool GrabItemDown() const { return false; }
  virtual bool GrabItemUp() const { return false; }
  virtual bool GrabHold() const { return GrabItem() || HoldItem(); }
  virtual bool GrabHoldDown() const { return GrabItemDown() || HoldItemDown(); }
  virtual bool GrabHoldUp() const { return GrabItemUp() || HoldItemUp(); }

  // Conversation, menu selection, bird interaction and menu directions.
  virtual bool ConversationSelectDown() const { return TriggerDown(); }
  virtual bool MenuSelectDown() const { return TriggerDown(); }
  virtual bool BirdInteractDown() const { return false; }
  virtual bool BirdInteract() const { return false; }
  virtual bool MenuUpDown() const { return false; }
  virtual bool MenuDownDown() const { return false; }
  virtual bool MenuLeftDown() const { return false; }
  virtual bool MenuRightDown() const { return false; }
  virtual bool MenuLeft() const { return false; }
  virtual bool MenuRight() const { return false; }
  virtual engine::Vector2 TouchScrollDelta() const { return engine::Vector2::zero; }
  // One stick clicked this frame while the other is held clicked.
  virtual bool SwapGamepadMode() const;

  // Map, bird launch and command preview, teleport preview, grip force, head lock, stowing,
  // quitting.
  virtual bool TakeOutMap() const { return false; }
  virtual bool DrawMapLandmarkDown() const { return TriggerDown(); }
  virtual bool DrawMapLandmark() const { return Trigger(); }
  virtual bool SellItemDown() const { return false; }
  virtual bool LaunchBirdDown() const { return false; }
  virtual bool CommandBirdPreview() const { return false; }
  virtual bool TeleportPreview() const { return false; }
  virtual bool TeleportPreviewUp() const { return false; }
  virtual float GripForce() const { return 0.0f; }
  virtual bool GamepadHeadLockDown() const { return false; }
  virtual bool GamepadHeadLockUp() const { return false; }
  virtual bool StowItemDown() const { return false; }
  virtual bool QuitToMainMenuFromMenuDown() const { return false; }

  // Axes.
  virtual engine::Vector2 StrafeAxes() const { return engine::Vector2::zero; }
  virtual engine::Vector2 TeleportAxes() const { return StrafeAxes(); }
  virtual engine::Vector2 StrafeAxesRaw() const { return StrafeAxes(); }
  virtual float TurnAxis() const { return 0.0f; }
  virtual float PitchAxis() const { return 0.0f; }
  virtual float GamepadHeadlockHorizontal() const { return 0.0f; }
  virtual float GamepadHeadlockVertical() const { return 0.0f; }
  virtual engine::Vector3 FPSMove() const { return engine::Vector3::zero; }
  // A look axis beyond 0.5 in either direction.
  virtual bool CancelMouseMode() const;
  // Mouse button 0 or 1 went down this frame.
  virtual bool EnableMouseMode() const;

  // Teleport: the secondary button, only while the controller mode teleports.
  virtual bool TeleportDown() const { return InTeleportMode() && SecondaryDown(); }
  virtual bool TeleportUp() const { return InTeleportMode() && SecondaryUp(); }
  virtual bool Teleport() const { return InTeleportMode() && Secondary(); }
  virtual float TeleportAngle() const { return 0.0f; }

  // Calling and commanding the bird.
  virtual bool CallBird() const { return Trigger(); }
  virtual bool CallBirdDown() const { return TriggerDown(); }
  virtual bool CallBirdForced() const { return false; }
  virtual bool CallBirdForcedDown() const { return false; }
  virtual bool CommandBirdDown() const { return SecondaryDown(); }
  virtual bool CommandBird() const { return Secondary(); }
  virtual bool CommandBirdUp() const { return SecondaryUp(); }

  // Hand motion (world space) and haptics. `duration` is in microseconds; what a zero
  // duration does is the device's.
  virtual engine::Vector3 velocity() const = 0;
  virtual engine::Vector3 angularVelocity() const = 0;
  virtual engine::Vector3 acceleration() const = 0;
  virtual void TriggerHapticPulse(uint16_t duration) = 0;

  // Capabilities, mouse buttons and hand gestures.
  virtual bool IsMotionControls() const { return true; }
  virtual bool IsMouseControls() const { return false; }
  virtual bool SupportsSqueeze() const { return false; }
  virtual bool MouseLeft() const { return false; }
  virtual bool MouseLeftDown() const { return false; }
  virtual bool MouseRightDown() const { return false; }
  virtual bool MouseLeftUp() const { return false; }
  virtual bool MouseRightUp() const { return false; }
  // Closed hand (fist bump) and open hand (handshake); between the two it is neither, and a
  // device without grip travel always shows an open hand.
  virtual bool IsFist() const { return GripValue() > kFistGrip; }
  virtual bool IsHandshake() const { return GripValue() < kHandshakeGrip; }

 protected:
  // The controller mode teleports (false while there is no VR mode manager).
  static bool InTeleportMode();
  // Free movement with a motion controller: while the secondary button is held outside
  // teleport mode, the direction the hand object points, levelled (zero when it points
  // straight up or down); zero otherwise.
  engine::Vector3 ForwardWhileSecondaryHeld() const;

  // The grip travel of a device that reports none; nothing assigns it.
  float gripValue = 0.0f;
};

}  // namespace game
