/*
 * Answers a hand's input queries by asking the headset runtime about the configured button or axis
 * on this hand's `controller`. Button queries hold no state here, while thumbstick edges depend on
 * `Update()`, which compares the new sample with `prevAxisValue` and then stores it. `Update()`
 * also ends a running vibration and adds up the command hold that `LaunchBirdDown()` tests on
 * release. Motion vectors pass through `FromOrigin()` to reach world space.
 */
#include "game/vr_input/hand_handlers/oculus_hand_handler.h"

#include <cmath>

#include "engine/loop/time.h"

namespace game {

using platform::xr::Axis2D;
using platform::xr::HeadsetRuntime;

// Run-time state such as `prevAxisValue`, `endVibrationTime` and `commandBirdDownFor` is not
// registered here; a new scene-set field needs its own line.
void OculusHandHandler::Describe(engine::TypeBuilder<OculusHandHandler>& t) {
  t.Field("controller", &OculusHandHandler::controller);
  t.Field("origin", &OculusHandHandler::origin);
  t.Field("axisCutoff", &OculusHandHandler::axisCutoff);
  t.Field("secondaryButton", &OculusHandHandler::secondaryButton);
  t.Field("triggerButton", &OculusHandHandler::triggerButton);
  t.Field("triggerAxis", &OculusHandHandler::triggerAxis);
  t.Field("gripAxis", &OculusHandHandler::gripAxis);
  t.Field("toggleMenuAltButton", &OculusHandHandler::toggleMenuAltButton);
  t.Field("toggleBatonButton", &OculusHandHandler::toggleBatonButton);
  t.Field("takeOutMapButton", &OculusHandHandler::takeOutMapButton);
  t.Field("callBirdForcedButton", &OculusHandHandler::callBirdForcedButton);
  t.Field("gripButton", &OculusHandHandler::gripButton);
}

// Squared lengths are compared, which avoids a square root. With a cutoff of 0.6, (0.45, 0.44)
// gives 0.3961 against 0.36, so it counts, and the larger x makes it (1, 0).
engine::Vector2 OculusHandHandler::DigitalDirection(engine::Vector2 v, float cutoff) {
  if (v.sqrMagnitude() <= cutoff * cutoff) return engine::Vector2::zero;
  if (std::fabs(v.x) > std::fabs(v.y)) return engine::Vector2(v.x > 0.0f ? 1.0f : -1.0f, 0.0f);
  return engine::Vector2(0.0f, v.y > 0.0f ? 1.0f : -1.0f);
}

bool OculusHandHandler::TriggerDown() const { return HeadsetRuntime::GetDown(triggerButton, controller); }
bool OculusHandHandler::TriggerUp() const { return HeadsetRuntime::GetUp(triggerButton, controller); }
bool OculusHandHandler::Trigger() const { return HeadsetRuntime::Get(triggerButton, controller); }
float OculusHandHandler::TriggerValue() const { return HeadsetRuntime::GetAxis1D(triggerAxis, controller); }
float OculusHandHandler::GripValue() const { return HeadsetRuntime::GetAxis1D(gripAxis, controller); }
bool OculusHandHandler::SecondaryDown() const { return HeadsetRuntime::GetDown(secondaryButton, controller); }
bool OculusHandHandler::SecondaryUp() const { return HeadsetRuntime::GetUp(secondaryButton, controller); }
bool OculusHandHandler::Secondary() const { return HeadsetRuntime::Get(secondaryButton, controller); }
bool OculusHandHandler::BatonToggleDown() const { return HeadsetRuntime::GetDown(toggleBatonButton, controller); }
bool OculusHandHandler::MenuToggleDown() const { return HeadsetRuntime::GetDown(toggleMenuAltButton, controller); }
// Asks about the active controllers rather than `controller`, so a press on one hand also shows on
// the other hand's handler.
bool OculusHandHandler::AnyButton() const { return HeadsetRuntime::Get(Button::Any, Controller::Active); }

bool OculusHandHandler::Grip() const { return HeadsetRuntime::Get(gripButton, controller); }
bool OculusHandHandler::HoldItem() const { return HeadsetRuntime::Get(gripButton, controller); }
bool OculusHandHandler::HoldItemDown() const { return HeadsetRuntime::GetDown(gripButton, controller); }
bool OculusHandHandler::HoldItemUp() const { return HeadsetRuntime::GetUp(gripButton, controller); }

// The map comes out on the press, as the other devices' map buttons do.
bool OculusHandHandler::TakeOutMap() const { return HeadsetRuntime::GetDown(takeOutMapButton, controller); }

bool OculusHandHandler::CallBirdForced() const { return HeadsetRuntime::Get(callBirdForcedButton, controller); }
bool OculusHandHandler::CallBirdForcedDown() const { return HeadsetRuntime::GetDown(callBirdForcedButton, controller); }

// The live sample; `SnapRight()` and `SnapLeft()` use the one stored by the last `Update()`
// instead.
engine::Vector2 OculusHandHandler::Stick() const {
  return HeadsetRuntime::GetAxis2D(Axis2D::PrimaryThumbstick, controller);
}

engine::Vector3 OculusHandHandler::FPSMove() const { return ForwardWhileSecondaryHeld(); }

bool OculusHandHandler::CancelMouseMode() const {
  return HandHandlerBase::CancelMouseMode() || SnapLeft() || SnapRight();
}

// Neither transform call adds the origin's position, since these vectors are rates and not points.
engine::Vector3 OculusHandHandler::FromOrigin(engine::Vector3 v, bool withScale) const {
  const engine::Transform* space = origin.Get();
  if (space == nullptr) return v;
  return withScale ? space->TransformVector(v) : space->TransformDirection(v);
}

engine::Vector3 OculusHandHandler::velocity() const {
  return FromOrigin(HeadsetRuntime::GetLocalControllerVelocity(controller), true);
}
// Unscaled, because a turning rate does not grow with the size of the tracking space.
engine::Vector3 OculusHandHandler::angularVelocity() const {
  return FromOrigin(HeadsetRuntime::GetLocalControllerAngularVelocity(controller), false);
}
engine::Vector3 OculusHandHandler::acceleration() const {
  return FromOrigin(HeadsetRuntime::GetLocalControllerAcceleration(controller), true);
}

void OculusHandHandler::TriggerHapticPulse(uint16_t duration) {
  TriggerHapticPulseEx(duration, kPulseFrequency, kPulseAmplitude);
}

void OculusHandHandler::TriggerHapticPulseEx(uint16_t duration, float freq, float amp) {
  // Keeps the next `Update()` from ending the pulse, however short it is; that step sets the flag
  // again for the one after.
  hasVibrationFrame = false;
  // Microseconds to seconds: 30000 becomes 0.03.
  endVibrationTime = engine::Time::timeSinceLevelLoad() + static_cast<float>(duration) / 1000000.0f;
  HeadsetRuntime::SetControllerVibration(freq, amp, controller);
}

void OculusHandHandler::Update() {
  if (engine::Time::timeSinceLevelLoad() >= endVibrationTime && hasVibrationFrame) {
    // Pushes the end out of reach, so the stop is sent once and not on every later frame.
    endVibrationTime = std::numeric_limits<float>::max();
    HeadsetRuntime::SetControllerVibration(0.0f, 0.0f, controller);
  }

  // SnapRight and SnapLeft still read the previous sample, so these are the press edges of
  // the digital direction.
  const engine::Vector2 sample = Stick();
  const engine::Vector2 d = DigitalDirection(sample, axisCutoff);
  _menuTabNextDown = d.x > 0.0f && !SnapRight();
  _menuTabPrevDown = d.x < 0.0f && !SnapLeft();
  // Must follow the two edge tests above, which would otherwise compare the sample with itself and
  // never fire.
  prevAxisValue = sample;

  // Set after the stop check, so a new pulse survives one full step.
  hasVibrationFrame = true;

  // The press frame restarts the count and the release frame adds nothing, so `LaunchBirdDown()`
  // still finds the finished hold time.
  if (CommandBirdDown()) {
    commandBirdDownFor = 0.0f;
  } else if (CommandBird()) {
    // Unscaled time keeps counting while the game's time scale is zero.
    commandBirdDownFor += engine::Time::unscaledDeltaTime();
  }
}

// `endVibrationTime` stays as it was; only the motor is stopped.
void OculusHandHandler::OnDisable() { HeadsetRuntime::SetControllerVibration(0.0f, 0.0f, controller); }

}  // namespace game
