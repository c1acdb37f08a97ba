#pragma once
// The hand handler of the standalone headset's Touch controllers: one on each hand object of
// the headset's rig configuration. It answers the hand queries from the headset runtime's
// state of its `controller`, turns the thumbstick into digital directions with press edges,
// times controller vibrations, and measures how long the command button was held so that a
// short tap can toss the perched bird from the hand.
//
// The runtime's button edges are the frame's own (the runtime's frame ends before any
// component runs). The thumbstick's edges come from this handler's own per-frame step, so a
// component that reads them earlier in the frame (created before the handler) sees the
// previous frame's edges.

#include <cstdint>
#include <limits>

#include "engine/object/object.h"
#include "engine/object/transform.h"
#include "game/vr_input/hand_handlers/hand_handler_base.h"
#include "platform/xr/headset_runtime.h"

namespace game {

class OculusHandHandler : public HandHandlerBase {
  AERIE_COMPONENT(OculusHandHandler, HandHandlerBase)

 public:
  using Controller = platform::xr::Controller;
  using Button = platform::xr::Button;
  using Axis1D = platform::xr::Axis1D;

  static void Describe(engine::TypeBuilder<OculusHandHandler>& t);

  // The vibration of a plain pulse.
  static constexpr float kPulseFrequency = 0.1f;
  static constexpr float kPulseAmplitude = 1.0f;
  // A command press released within this many seconds is a tap that launches the bird.
  static constexpr float kLaunchTapSeconds = 0.06f;

  // The digital direction of a stick sample: zero unless its length is beyond `cutoff`, then
  // the dominant axis's unit vector, the vertical one on an exact diagonal.
  static engine::Vector2 DigitalDirection(engine::Vector2 v, float cutoff);

  bool TriggerDown() const override;
  bool TriggerUp() const override;
  bool Trigger() const override;
  float TriggerValue() const override;
  float GripValue() const override;
  bool SecondaryDown() const override;
  bool SecondaryUp() const override;
  bool Secondary() const override;
  bool BatonToggleDown() const override;
  bool MenuToggleDown() const override;
  bool MenuTabNextDown() const override { return _menuTabNextDown; }
  bool MenuTabPrevDown() const override { return _menuTabPrevDown; }
  bool SnapRightDown() const override { return _menuTabNextDown; }
  bool SnapLeftDown() const override { return _menuTabPrevDown; }
  bool SnapRight() const override { return DigitalDirection(prevAxisValue, axisCutoff).x > 0.0f; }
  bool SnapLeft() const override { return DigitalDirection(prevAxisValue, axisCutoff).x < 0.0f; }
  float MotionFPSTurn() const override { return Stick().x; }
  bool AnyButton() const override;
  bool MenuPageLeftDown() const override { return false; }
  bool MenuPageRightDown() const override { return false; }

  bool Grip() const override;
  bool HoldItem() const override;
  bool HoldItemDown() const override;
  bool HoldItemUp() const override;
  bool ReleaseBaton() const override { return !Grip(); }

  bool TakeOutMap() const override;
  bool LaunchBirdDown() const override { return CommandBirdUp() && commandBirdDownFor < kLaunchTapSeconds; }

  engine::Vector2 StrafeAxes() const override { return Stick(); }
  float TurnAxis() const override { return Stick().x; }
  float PitchAxis() const override { return Stick().y; }
  // While the secondary button is held outside teleport mode: where the hand points, level.
  engine::Vector3 FPSMove() const override;
  bool CancelMouseMode() const override;

  bool CallBirdForced() const override;
  bool CallBirdForcedDown() const override;

  engine::Vector3 velocity() const override;
  engine::Vector3 angularVelocity() const override;
  engine::Vector3 acceleration() const override;
  // A vibration at the plain pulse's frequency and amplitude.
  void TriggerHapticPulse(uint16_t duration) override;
  // A vibration of `duration` microseconds at the given frequency and amplitude; it replaces a
  // running one and lasts at least until the second per-frame step after it started.
  void TriggerHapticPulseEx(uint16_t duration, float freq, float amp);

  // Scene-set: which Touch controller this hand reads, and the tracking space its motion is
  // reported in (without one the motion is taken as world space).
  Controller controller = Controller::None;
  engine::Ref<engine::Transform> origin;

  float endVibrationTime = std::numeric_limits<float>::max();
  bool hasVibrationFrame = false;
  bool _menuTabNextDown = false;
  bool _menuTabPrevDown = false;
  engine::Vector2 prevAxisValue;
  float commandBirdDownFor = 0.0f;

  float axisCutoff = 0.6f;
  Button secondaryButton = Button::One;
  Button triggerButton = Button::PrimaryIndexTrigger;
  Axis1D triggerAxis = Axis1D::PrimaryIndexTrigger;
  Axis1D gripAxis = Axis1D::PrimaryHandTrigger;
  Button toggleMenuAltButton = Button::Start;
  Button toggleBatonButton = Button::Two;
  Button takeOutMapButton = Button::Two;
  Button callBirdForcedButton = Button::PrimaryThumbstick;
  Button gripButton = Button::PrimaryHandTrigger;

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  engine::Vector2 Stick() const;
  // Takes a vector of `origin`'s space into world space, with or without its scale.
  engine::Vector3 FromOrigin(engine::Vector3 v, bool withScale) const;
};

}  // namespace game
