/*
 * Calls the listed queries of one handler through four tables of member pointers, one table for
 * each return type, and folds the answers into a single float. Each call goes through virtual
 * dispatch, so the cost and the answers are those of the concrete device. The handler is taken by
 * const reference and only const queries fit the tables, so TriggerHapticPulse is not among them.
 * The tables are kept by hand: a query added to HandHandlerBase is polled only once it is listed
 * here.
 */
#pragma once
// Every query of a hand handler in one call, for the tests and benchmarks that show the
// queries answer without allocating, whatever the device: a handler's readers poll them
// every frame.

#include "game/vr_input/hand_handlers/hand_handler_base.h"

namespace game {

using HandBoolQuery = bool (HandHandlerBase::*)() const;
using HandFloatQuery = float (HandHandlerBase::*)() const;
using HandVector2Query = engine::Vector2 (HandHandlerBase::*)() const;
using HandVector3Query = engine::Vector3 (HandHandlerBase::*)() const;

// Asks `h` every query once. The result (the number of true answers plus every analog value
// and vector component) keeps the calls from being optimised away.
inline float PollEveryHandQuery(const HandHandlerBase& h) {
  // Being static constexpr, the tables are fixed at compile time and a call neither builds nor
  // allocates them. Several entries are derived from others, so one poll asks some basic controls
  // more than once. For the ScriptedHandler of the tests, a held trigger alone makes six entries
  // true: Trigger, WorldInteract, HoldItem, GrabHold, DrawMapLandmark and CallBird. The order of
  // the entries does not affect their share of the sum.
  static constexpr HandBoolQuery kBools[] = {&HandHandlerBase::TriggerDown,
                                             &HandHandlerBase::TriggerUp,
                                             &HandHandlerBase::Trigger,
                                             &HandHandlerBase::SecondaryDown,
                                             &HandHandlerBase::SecondaryUp,
                                             &HandHandlerBase::Secondary,
                                             &HandHandlerBase::BatonToggleDown,
                                             &HandHandlerBase::MenuToggleDown,
                                             &HandHandlerBase::MenuTabNextDown,
                                             &HandHandlerBase::MenuTabPrevDown,
                                             &HandHandlerBase::SnapRightDown,
                                             &HandHandlerBase::SnapLeftDown,
                                             &HandHandlerBase::SnapRight,
                                             &HandHandlerBase::SnapLeft,
                                             &HandHandlerBase::AnyButton,
                                             &HandHandlerBase::MenuPageLeftDown,
                                             &HandHandlerBase::MenuPageRightDown,
                                             &HandHandlerBase::RunToggleDown,
                                             &HandHandlerBase::RunToggle,
                                             &HandHandlerBase::LeftStickClickDown,
                                             &HandHandlerBase::LeftStickClick,
                                             &HandHandlerBase::RightStickClickDown,
                                             &HandHandlerBase::RightStickClick,
                                             &HandHandlerBase::WhipPullBack,
                                             &HandHandlerBase::WhipPullLeft,
                                             &HandHandlerBase::WhipPullRight,
                                             &HandHandlerBase::WhipPullDown,
                                             &HandHandlerBase::MenuBack,
                                             &HandHandlerBase::UseBatonDown,
                                             &HandHandlerBase::UseBatonUp,
                                             &HandHandlerBase::UseBaton,
                                             &HandHandlerBase::UseWhipDown,
                                             &HandHandlerBase::UseWhip,
                                             &HandHandlerBase::UseWhipUp,
                                             &HandHandlerBase::ReleaseBaton,
                                             &HandHandlerBase::PutAwayBatonDown,
                                             &HandHandlerBase::WorldInteractDown,
                                             &HandHandlerBase::WorldInteract,
                                             &HandHandlerBase::WorldInteractUp,
                                             &HandHandlerBase::Grip,
                                             &HandHandlerBase::HoldItem,
                                             &HandHandlerBase::HoldItemDown,
                                             &HandHandlerBase::HoldItemUp,
                                             &HandHandlerBase::GrabItem,
                                             &HandHandlerBase::GrabItemDown,
                                             &HandHandlerBase::GrabItemUp,
                                             &HandHandlerBase::GrabHold,
                                             &HandHandlerBase::GrabHoldDown,
                                             &HandHandlerBase::GrabHoldUp,
                                             &HandHandlerBase::ConversationSelectDown,
                                             &HandHandlerBase::MenuSelectDown,
                                             &HandHandlerBase::BirdInteractDown,
                                             &HandHandlerBase::BirdInteract,
                                             &HandHandlerBase::MenuUpDown,
                                             &HandHandlerBase::MenuDownDown,
                                             &HandHandlerBase::MenuLeftDown,
                                             &HandHandlerBase::MenuRightDown,
                                             &HandHandlerBase::MenuLeft,
                                             &HandHandlerBase::MenuRight,
                                             &HandHandlerBase::SwapGamepadMode,
                                             &HandHandlerBase::TakeOutMap,
                                             &HandHandlerBase::DrawMapLandmarkDown,
                                             &HandHandlerBase::DrawMapLandmark,
                                             &HandHandlerBase::SellItemDown,
                                             &HandHandlerBase::LaunchBirdDown,
                                             &HandHandlerBase::CommandBirdPreview,
                                             &HandHandlerBase::TeleportPreview,
                                             &HandHandlerBase::TeleportPreviewUp,
                                             &HandHandlerBase::GamepadHeadLockDown,
                                             &HandHandlerBase::GamepadHeadLockUp,
                                             &HandHandlerBase::StowItemDown,
                                             &HandHandlerBase::QuitToMainMenuFromMenuDown,
                                             &HandHandlerBase::CancelMouseMode,
                                             &HandHandlerBase::EnableMouseMode,
                                             &HandHandlerBase::TeleportDown,
                                             &HandHandlerBase::TeleportUp,
                                             &HandHandlerBase::Teleport,
                                             &HandHandlerBase::CallBird,
                                             &HandHandlerBase::CallBirdDown,
                                             &HandHandlerBase::CallBirdForced,
                                             &HandHandlerBase::CallBirdForcedDown,
                                             &HandHandlerBase::CommandBirdDown,
                                             &HandHandlerBase::CommandBird,
                                             &HandHandlerBase::CommandBirdUp,
                                             &HandHandlerBase::IsMotionControls,
                                             &HandHandlerBase::IsMouseControls,
                                             &HandHandlerBase::SupportsSqueeze,
                                             &HandHandlerBase::MouseLeft,
                                             &HandHandlerBase::MouseLeftDown,
                                             &HandHandlerBase::MouseRightDown,
                                             &HandHandlerBase::MouseLeftUp,
                                             &HandHandlerBase::MouseRightUp,
                                             &HandHandlerBase::IsFist,
                                             &HandHandlerBase::IsHandshake};
  // These may be negative, so the total is not a count and parts of it can cancel out. On the
  // scripted test handler, holding only the left snap adds 1 through SnapLeft and takes it away
  // again through MotionFPSTurn. A trigger value is counted twice by default, because WhipValue
  // returns it too: 0.4 adds 0.8.
  static constexpr HandFloatQuery kFloats[] = {&HandHandlerBase::TriggerValue,
                                               &HandHandlerBase::GripValue,
                                               &HandHandlerBase::MotionFPSTurn,
                                               &HandHandlerBase::MouseLookX,
                                               &HandHandlerBase::MouseLookY,
                                               &HandHandlerBase::WhipValue,
                                               &HandHandlerBase::GripForce,
                                               &HandHandlerBase::TurnAxis,
                                               &HandHandlerBase::PitchAxis,
                                               &HandHandlerBase::GamepadHeadlockHorizontal,
                                               &HandHandlerBase::GamepadHeadlockVertical,
                                               &HandHandlerBase::TeleportAngle};
  // The type is written out in full, with const as part of the member function type, and a
  // non-const query would not compile here. By default TeleportAxes and StrafeAxesRaw repeat
  // StrafeAxes, so a strafe of (0.25, -0.75) adds -0.5 three times, -1.5 in all.
  static constexpr engine::Vector2 (HandHandlerBase::*kVectors2[])()
      const = {&HandHandlerBase::TouchScrollDelta, &HandHandlerBase::StrafeAxes, &HandHandlerBase::TeleportAxes,
               &HandHandlerBase::StrafeAxesRaw};
  // FPSMove belongs here and not with the stick axes because it returns a Vector3, and a member
  // pointer must match the return type exactly.
  static constexpr engine::Vector3 (HandHandlerBase::*kVectors3[])()
      const = {&HandHandlerBase::FPSMove, &HandHandlerBase::velocity, &HandHandlerBase::angularVelocity,
               &HandHandlerBase::acceleration};
  // The total has no meaning of its own. An idle ScriptedHandler with no mouse press gives 11: 2
  // for IsMotionControls and IsHandshake, and 9 for its three constant motion vectors. A NaN from
  // an analog query carries through to the result.
  float sum = 0.0f;
  // The brackets around h.*q are required, because a call binds more tightly than the member
  // pointer operator. Each true answer adds exactly 1, and whole numbers this small are exact in a
  // float.
  for (auto q : kBools) sum += (h.*q)() ? 1.0f : 0.0f;
  // Fractions are rounded as they are added, so the last digits of the total depend on the order
  // of the table.
  for (auto q : kFloats) sum += (h.*q)();
  for (auto q : kVectors2) {
    // The vector is held in a local so that the query runs once and both components come from the
    // same answer. Calling it separately for x and y would double the work being measured.
    const engine::Vector2 v = (h.*q)();
    sum += v.x + v.y;
  }
  for (auto q : kVectors3) {
    // Again one call for each vector, with all three components taken from that single result.
    const engine::Vector3 v = (h.*q)();
    sum += v.x + v.y + v.z;
  }
  // The calls are tied to the result only if the caller uses it. A benchmark that drops the value
  // gives the compiler room to remove work it can see has no other effect.
  return sum;
}

}  // namespace game
