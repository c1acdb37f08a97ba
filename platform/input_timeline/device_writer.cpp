/*
 * Turns one track's sample into setter calls on the input manager, the headset runtime or the
 * action runtime, chosen by the track's drive. WriteHeld handles the press drives and WriteValue
 * the keyed ones, and each ignores a drive it does not list. The track's device and control are
 * plain integers, cast back here to the enum or index they were stored from, so both ends must
 * agree on the encoding.
 */
#include "platform/input_timeline/device_writer.h"

#include "engine/input/input_manager.h"
#include "platform/xr/action_runtime.h"
#include "platform/xr/headset_runtime.h"

namespace platform::input_timeline {

namespace {

using platform::xr::ActionHandle;
using platform::xr::ActionRuntime;
using platform::xr::Controller;
using platform::xr::HeadsetRuntime;
using platform::xr::InputSource;

// Device 0 is the left hand and any other number the right, matching the 0 and 1 the reader stores
// for the "left" and "right" sections.
Controller Hand(const InputTrack& track) { return track.device == 0 ? Controller::LTouch : Controller::RTouch; }
// The control is an action index here and is narrowed to 16 bits, so it has to fit in int16_t.
ActionHandle Action(const InputTrack& track) { return ActionHandle{static_cast<int16_t>(track.control)}; }
// Action tracks keep an InputSource value in device, not the 0 or 1 that Hand expects, so the two
// helpers cannot be swapped.
InputSource Source(const InputTrack& track) { return static_cast<InputSource>(track.device); }
engine::Vector3 V3(const float* v) { return engine::Vector3(v[0], v[1], v[2]); }
// A pose sample is seven floats: position in 0 to 2, then the quaternion's x, y, z, w in 3 to 6.
engine::Quaternion Rotation(const float* v) { return engine::Quaternion(v[3], v[4], v[5], v[6]); }

}  // namespace

void WriteHeld(const InputTrack& track, bool held) {
  switch (track.drive) {
    case Drive::InputButton: engine::InputManager::instance().SetButton(track.control, held); break;
    case Drive::InputKey:
      engine::InputManager::instance().SetKey(static_cast<engine::KeyCode>(track.control), held);
      break;
    case Drive::ControllerButton:
      HeadsetRuntime::SetButton(Hand(track), static_cast<platform::xr::Button>(track.control), held);
      break;
    case Drive::ActionBoolean: ActionRuntime::SetState(Action(track), Source(track), held); break;
    default: break;
  }
}

void WriteValue(const InputTrack& track, const float* v) {
  switch (track.drive) {
    case Drive::InputAxis: engine::InputManager::instance().SetAxis(track.control, v[0]); break;
    case Drive::HeadsetPose: HeadsetRuntime::SetHeadPose(V3(v), Rotation(v)); break;
    case Drive::HeadsetUserPresent: HeadsetRuntime::SetUserPresent(v[0] != 0.0f); break;
    case Drive::HeadsetControllerKind:
      // The kind travels as a float like other samples; 3.0 becomes the integer 3 and then the
      // enum value.
      HeadsetRuntime::SetActiveControllerKind(static_cast<Controller>(static_cast<uint32_t>(v[0])));
      break;
    case Drive::TrackerPose: HeadsetRuntime::SetTrackerPose(V3(v), Rotation(v)); break;
    case Drive::ControllerAxis1D:
      HeadsetRuntime::SetAxis1D(Hand(track), static_cast<platform::xr::Axis1D>(track.control), v[0]);
      break;
    case Drive::ControllerAxis2D:
      HeadsetRuntime::SetAxis2D(Hand(track), static_cast<platform::xr::Axis2D>(track.control),
                                engine::Vector2(v[0], v[1]));
      break;
    case Drive::ControllerPose: HeadsetRuntime::SetControllerPose(Hand(track), V3(v), Rotation(v)); break;
    case Drive::ControllerVelocity: HeadsetRuntime::SetControllerVelocity(Hand(track), V3(v)); break;
    case Drive::ControllerAngularVelocity: HeadsetRuntime::SetControllerAngularVelocity(Hand(track), V3(v)); break;
    case Drive::ControllerAcceleration: HeadsetRuntime::SetControllerAcceleration(Hand(track), V3(v)); break;
    case Drive::ActionSingle: ActionRuntime::SetAxis(Action(track), Source(track), v[0]); break;
    case Drive::ActionVector2:
      ActionRuntime::SetAxisVector2(Action(track), Source(track), engine::Vector2(v[0], v[1]));
      break;
    case Drive::ActionPose:
      // A pose track makes its action's pose active for its source.
      ActionRuntime::SetPoseActive(Action(track), Source(track), true);
      ActionRuntime::SetPose(Action(track), Source(track), V3(v), Rotation(v));
      break;
    default: break;
  }
}

}  // namespace platform::input_timeline
