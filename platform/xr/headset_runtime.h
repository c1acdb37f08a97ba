#pragma once
// The standalone headset's runtime, as the game sees it: XR output, the render viewport scale,
// foveated rendering, the tracking origin, the user-present (proximity) flag, the active
// controller kind, the headset and tracker poses, and per Touch controller its buttons, axes,
// pose, motion and vibration. There is no device here: the state comes from a writer (the
// input timeline, or a test) and what the game sets is recorded for tests to read.
//
// Game side (queries and settings):
//   HeadsetRuntime::Get(Button::One, Controller::RTouch)            held this frame
//   HeadsetRuntime::GetDown / GetUp(...)                            went down / up this frame
//   HeadsetRuntime::GetAxis1D(Axis1D::PrimaryIndexTrigger, c)        0..1
//   HeadsetRuntime::GetAxis2D(Axis2D::PrimaryThumbstick, c)          -1..1 each
//   HeadsetRuntime::GetLocalController{Position,Rotation,Velocity,AngularVelocity,Acceleration}(c)
//   HeadsetRuntime::SetControllerVibration(frequency, amplitude, c) recorded (see vibration())
//   HeadsetRuntime::SetXROutputEnabled, SetRenderViewportScale, SetFixedFoveatedLevel,
//   SetDynamicFoveatedEnabled, SetTrackingOrigin; GetActiveController(), isUserPresent(),
//   headPose(), GetTrackerPose(0).
// A controller argument may be a mask: `Touch` reads either Touch controller, `Active` the
// ones of the active controller kind. Buttons and axes of a Touch controller that is not part
// of the active kind read as released and zero (the runtime does not report a sleeping or
// missing controller); poses and motion are reported regardless.
//
// The head camera: the rig hands the runtime its eye camera's transform with
// `SetHeadTransform` (the VR mode manager does so with its headset configuration's `head`).
// While XR output is on, every runtime frame (`EndFrame`) sets that transform's local position
// and rotation to the headset pose, as the real runtime drives the eye camera; with XR output
// off the transform is left alone. A destroyed transform is forgotten.
//
// Writer side (the input timeline, tests). Nothing written shows to the game until the next
// `EndFrame(deltaTime)`, the runtime's per-frame call, which the input timeline makes once a
// frame in "UpdateInputManager" after writing that frame's samples (platform::xr::AdvanceFrame
// makes it for both runtimes):
//   SetButton(c, button, held)      c is LTouch or RTouch, button one control (not a mask)
//   SetAxis1D(c, axis, value)       clamped to [0, 1]
//   SetAxis2D(c, axis, value)       each component clamped to [-1, 1]
//   SetControllerPose(c, position, rotation)
//   SetControllerVelocity / SetControllerAngularVelocity / SetControllerAcceleration(c, v):
//                                   given values replace the ones derived from the pose track
//                                   until ClearControllerMotion(c)
//   SetHeadPose(position, rotation), SetTrackerPose(position, rotation)
//   SetUserPresent(bool), SetActiveControllerKind(Controller)
//   SetFixedFoveatedSupported(bool) (whether the device supports fixed foveation; default yes)
//   EndFrame(deltaTime)
// `EndFrame` turns the held states into this frame's down and up edges: a press held for
// exactly one frame gives one down frame and its release one up frame; a press and release
// both written between two frames still give one down frame and then one up frame. Velocity,
// angular velocity and acceleration are derived from the pose track over `deltaTime` (see
// TrackedMotion). Poses are in the tracking space of the current origin as written; changing
// the tracking origin does not move them.
//
// The trigger and grip are two controls each, as on the device's own interface: a button (held
// past the click) and an axis (the travel). They are written separately; a writer that moves a
// trigger past its click also holds its button.
//
// Bad writes (a mask where one controller or one button is needed, non-finite values) are
// logged as errors and ignored; out-of-range axis values are clamped with a warning.
//
// Defaults, and after `Reset` (run by every World reset): XR output off, viewport scale 1,
// fixed foveation off and supported, dynamic foveation off, floor-level origin, user present,
// the paired Touch controllers active, every control released, every pose at the origin with
// no rotation, no head transform, no vibration recorded. Steady frames allocate nothing.

#include <cstdint>
#include <string_view>

#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/object/object.h"
#include "platform/xr/xr_types.h"

namespace engine {
class Transform;
}

namespace platform::xr {

// Controller kinds and masks, as the runtime numbers them (the paired Touch controllers are 3).
enum class Controller : uint32_t {
  None = 0,
  LTouch = 0x01,
  RTouch = 0x02,
  Touch = 0x03,
  Remote = 0x04,
  Gamepad = 0x10,
  LHand = 0x20,
  RHand = 0x40,
  Hands = 0x60,
  Active = 0x80000000u,
  All = 0xFFFFFFFFu,
};
// The runtime's name of a controller kind ("Touch", "LTouch", "Hands", ...); "Unknown" for a
// value with no name.
std::string_view ControllerName(Controller c);
// The kind or mask of that name (exact, as ControllerName gives it); false when there is none.
bool ControllerFromName(std::string_view name, Controller& out);

// Touch controller buttons, as bit flags; `Any` is every one of them. On each controller `One`
// and `Two` are its face buttons, `Start` the menu button, `PrimaryIndexTrigger` and
// `PrimaryHandTrigger` the trigger and grip as buttons, `PrimaryThumbstick` the stick's click.
enum class Button : uint32_t {
  None = 0,
  One = 1u << 0,
  Two = 1u << 1,
  Start = 1u << 2,
  PrimaryIndexTrigger = 1u << 3,
  PrimaryHandTrigger = 1u << 4,
  PrimaryThumbstick = 1u << 5,
  Any = 0xFFFFFFFFu,
};
inline constexpr int kButtonCount = 6;
std::string_view ButtonName(Button b);
bool ButtonFromName(std::string_view name, Button& out);

enum class Axis1D : uint32_t { PrimaryIndexTrigger = 0, PrimaryHandTrigger = 1 };
inline constexpr int kAxis1DCount = 2;
std::string_view Axis1DName(Axis1D a);
bool Axis1DFromName(std::string_view name, Axis1D& out);

enum class Axis2D : uint32_t { PrimaryThumbstick = 0 };
inline constexpr int kAxis2DCount = 1;
std::string_view Axis2DName(Axis2D a);
bool Axis2DFromName(std::string_view name, Axis2D& out);

enum class TrackingOrigin { EyeLevel = 0, FloorLevel = 1 };

enum class FixedFoveatedLevel { Off = 0, Low = 1, Medium = 2, High = 3, HighTop = 4 };

// One vibration setting as the game made it: the controller, frequency and amplitude (0..1),
// and when (the scene clock, seconds since the current scene loaded, and the frame number).
struct VibrationRecord {
  Controller controller = Controller::None;
  float frequency = 0.0f;
  float amplitude = 0.0f;
  float time = 0.0f;
  int frame = 0;
};

class HeadsetRuntime {
 public:
  // --- Settings the game makes ---
  static bool xrOutputEnabled();
  static void SetXROutputEnabled(bool on);
  static float renderViewportScale();
  // Non-finite or non-positive scales are refused with an error.
  static void SetRenderViewportScale(float scale);
  static bool fixedFoveatedSupported();
  static FixedFoveatedLevel fixedFoveatedLevel();
  static void SetFixedFoveatedLevel(FixedFoveatedLevel level);
  static bool dynamicFoveatedEnabled();
  static void SetDynamicFoveatedEnabled(bool on);
  static TrackingOrigin trackingOrigin();
  static void SetTrackingOrigin(TrackingOrigin origin);

  // --- Queries ---
  static bool isUserPresent();
  static Controller GetActiveController();
  static Pose headPose();
  // Only tracker 0 exists; another index is logged once and reads as the identity pose.
  static Pose GetTrackerPose(int index);

  static bool Get(Button button, Controller c = Controller::Active);
  static bool GetDown(Button button, Controller c = Controller::Active);
  static bool GetUp(Button button, Controller c = Controller::Active);
  // With a mask, the value of largest magnitude among the covered controllers.
  static float GetAxis1D(Axis1D axis, Controller c = Controller::Active);
  static engine::Vector2 GetAxis2D(Axis2D axis, Controller c = Controller::Active);

  // The pose and motion of one Touch controller in tracking space; with a mask, of the first
  // Touch controller it covers (left before right); zero or identity for none.
  static engine::Vector3 GetLocalControllerPosition(Controller c);
  static engine::Quaternion GetLocalControllerRotation(Controller c);
  static engine::Vector3 GetLocalControllerVelocity(Controller c);
  static engine::Vector3 GetLocalControllerAngularVelocity(Controller c);
  static engine::Vector3 GetLocalControllerAcceleration(Controller c);

  // Sets the vibration of every Touch controller `c` covers; frequency and amplitude are
  // clamped to [0, 1], non-finite values refused with an error.
  static void SetControllerVibration(float frequency, float amplitude, Controller c);
  // The latest vibration set on LTouch or RTouch (a default record before any).
  static VibrationRecord vibration(Controller c);
  // Every vibration set so far, oldest first; the runtime keeps the latest kVibrationLogSize.
  static constexpr int kVibrationLogSize = 64;
  static int vibrationCount();    // all set since the reset
  static int vibrationLogSize();  // kept: min(vibrationCount(), kVibrationLogSize)
  static VibrationRecord vibrationLogAt(int indexFromOldest);

  // --- The head camera ---
  static void SetHeadTransform(engine::Transform* head);
  static engine::Transform* headTransform();

  // --- Writer ---
  static void SetButton(Controller c, Button button, bool held);
  static void SetAxis1D(Controller c, Axis1D axis, float value);
  static void SetAxis2D(Controller c, Axis2D axis, engine::Vector2 value);
  static void SetControllerPose(Controller c, engine::Vector3 position, engine::Quaternion rotation);
  static void SetControllerVelocity(Controller c, engine::Vector3 velocity);
  static void SetControllerAngularVelocity(Controller c, engine::Vector3 angularVelocity);
  static void SetControllerAcceleration(Controller c, engine::Vector3 acceleration);
  static void ClearControllerMotion(Controller c);
  static void SetHeadPose(engine::Vector3 position, engine::Quaternion rotation);
  static void SetTrackerPose(engine::Vector3 position, engine::Quaternion rotation);
  static void SetUserPresent(bool present);
  static void SetActiveControllerKind(Controller kind);
  static void SetFixedFoveatedSupported(bool supported);
  // The runtime's frame: everything written since the last one takes effect.
  static void EndFrame(float deltaTime);
  // Frames ended since the reset.
  static int frameCount();

  static void Reset();
};

}  // namespace platform::xr
