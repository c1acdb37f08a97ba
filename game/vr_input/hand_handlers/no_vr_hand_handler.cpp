/*
 * Answers hand queries from two sources: named buttons are asked of the input manager at the
 * moment of the call, while the stick, pad and trigger axes come from samples taken in LateUpdate.
 * An axis edge compares the two latest samples, so it holds from one late step to the next, and a
 * query made before the late step sees the previous frame's samples. LateUpdate also derives the
 * stick flicks and the menu tab overrides from the fresh samples, so the sampling has to come
 * first.
 */
#include "game/vr_input/hand_handlers/no_vr_hand_handler.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input_manager.h"
#include "engine/loop/time.h"
#include "engine/math/mathf.h"
#include "game/core/options/custom_build_options.h"
#include "game/ui/panels/player_inventory_ui.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"

namespace game {

using engine::Input;

namespace {

// Half travel of a stick, squared: the teleport control and the neutral zone of a flick.
constexpr float kStickHalfSqr = 0.25f;
// Nearly full deflection, squared: the end of a flick.
constexpr float kStickFullSqr = 0.95f;
// The flick window when no build options are installed (their own default).
constexpr float kDefaultFlickDuration = 0.1f;

// Without a manager this is false, so the teleport queries then follow the stick.
bool InFPSMode() {
  const VRModeManager* manager = VRModeManager::instance();
  return manager != nullptr && manager->FPSMode();
}

// Without a manager this is false, so the tab overrides stay off.
bool InVRConfiguration() {
  const VRModeManager* manager = VRModeManager::instance();
  return manager != nullptr && manager->isVR();
}

// One stick's flick step: the neutral time follows the stick while it is near its centre; a
// stick that reaches nearly full deflection within the window after that is a flick along
// its larger component, and the neutral time is cleared so a held stick does not flick again.
void DetectFlick(engine::Vector2 v, float now, float window, float& lastNeutralTime, float& horzFlick,
                 float& vertFlick) {
  // The thresholds are squared lengths: 0.25 is half deflection and 0.95 about 0.975. Between the
  // two nothing is written, so the neutral time stands and the window keeps running while the
  // stick travels.
  const float sqr = v.sqrMagnitude();
  if (sqr < kStickHalfSqr) {
    lastNeutralTime = now;
  } else if (sqr > kStickFullSqr && now - lastNeutralTime <= window) {
    // With a window of 0.1, neutral at 5.00 and full at 5.08 is a flick; on the next frame now - 0
    // is over 5, far outside the window, until the stick passes near its centre again.
    lastNeutralTime = 0.0f;
    // The comparison is strict, so a tie counts as vertical. A stick at (0.6, -0.9) has a squared
    // length of 1.17 and sets vertFlick to -1, leaving horzFlick as the caller cleared it.
    if (std::abs(v.x) > std::abs(v.y)) {
      horzFlick = engine::Mathf::Sign(v.x);
    } else {
      vertFlick = engine::Mathf::Sign(v.y);
    }
  }
}

}  // namespace

// Call this once a frame for each axis: a second call would copy the new value into lastValue and
// wipe out the edge.
void NoVRHandHandler::AxisData::Sample(std::string_view axis) {
  lastValue = currentValue;
  currentValue = Input::GetAxis(axis);
}

void NoVRHandHandler::Describe(engine::TypeBuilder<NoVRHandHandler>& t) { t.Field("left", &NoVRHandHandler::left); }

// The button and the trigger axis are joined by a plain or, so an edge on one is reported even
// while the other is already held.
bool NoVRHandHandler::TriggerDown() const { return Input::GetButtonDown(primary()) || triggerAxis.PositiveDown(); }
bool NoVRHandHandler::TriggerUp() const { return Input::GetButtonUp(primary()) || triggerAxis.PositiveUp(); }
bool NoVRHandHandler::Trigger() const { return Input::GetButton(primary()) || triggerAxis.Positive(); }
float NoVRHandHandler::TriggerValue() const {
  // A held button gives the full 1; otherwise the sampled trigger counts, with negative values
  // raised to 0.
  return std::max(Input::GetButton(primary()) ? 1.0f : 0.0f, triggerAxis.currentValue);
}
bool NoVRHandHandler::SecondaryDown() const { return Input::GetButtonDown(secondary()); }
bool NoVRHandHandler::SecondaryUp() const { return Input::GetButtonUp(secondary()); }
bool NoVRHandHandler::Secondary() const { return Input::GetButton(secondary()); }
bool NoVRHandHandler::BatonToggleDown() const { return Input::GetButtonDown("ToggleWhip"); }
bool NoVRHandHandler::MenuToggleDown() const { return Input::GetButtonDown("ToggleInventory"); }
bool NoVRHandHandler::MenuTabNextDown() const { return menuTabNextOverride || Input::GetButtonDown("MenuTabNext"); }
bool NoVRHandHandler::MenuTabPrevDown() const { return menuTabPrevOverride || Input::GetButtonDown("MenuTabPrev"); }
// The snap edges share the tab overrides, so in a VR configuration one push of the turn stick
// answers both the tab and the snap query. The held forms below read the buttons alone.
bool NoVRHandHandler::SnapRightDown() const { return menuTabNextOverride || Input::GetButtonDown("SnapRight"); }
bool NoVRHandHandler::SnapLeftDown() const { return menuTabPrevOverride || Input::GetButtonDown("SnapLeft"); }
bool NoVRHandHandler::SnapRight() const { return Input::GetButton("SnapRight"); }
bool NoVRHandHandler::SnapLeft() const { return Input::GetButton("SnapLeft"); }
bool NoVRHandHandler::AnyButton() const { return Input::anyKey(); }
bool NoVRHandHandler::LeftStickClickDown() const { return Input::GetButtonDown("LeftStickClick"); }
bool NoVRHandHandler::LeftStickClick() const { return Input::GetButton("LeftStickClick"); }
bool NoVRHandHandler::RightStickClickDown() const { return Input::GetButtonDown("RightStickClick"); }
bool NoVRHandHandler::RightStickClick() const { return Input::GetButton("RightStickClick"); }
bool NoVRHandHandler::WorldInteractDown() const { return Input::GetButtonDown("WorldInteract"); }
bool NoVRHandHandler::WorldInteract() const { return Input::GetButton("WorldInteract"); }
bool NoVRHandHandler::WorldInteractUp() const { return Input::GetButtonUp("WorldInteract"); }
bool NoVRHandHandler::ConversationSelectDown() const {
  return Input::GetButtonDown("ConversationSelect") || TriggerDown();
}
bool NoVRHandHandler::MenuSelectDown() const { return Input::GetButtonDown("MenuSelect"); }
bool NoVRHandHandler::BirdInteractDown() const { return Input::GetButtonDown("BirdInteract"); }
bool NoVRHandHandler::BirdInteract() const { return Input::GetButton("BirdInteract"); }
// The left stick, the pad and the button each suffice. Stick and pad count only on the frame they
// cross half travel, so holding one gives a single menu step.
bool NoVRHandHandler::MenuUpDown() const {
  return verticalAxis.PositiveDown() || dpadVerticalAxis.PositiveDown() || Input::GetButtonDown("MenuUp");
}
bool NoVRHandHandler::MenuDownDown() const {
  return verticalAxis.NegativeDown() || dpadVerticalAxis.NegativeDown() || Input::GetButtonDown("MenuDown");
}
bool NoVRHandHandler::MenuLeftDown() const {
  return horizontalAxis.NegativeDown() || dpadHorizontalAxis.NegativeDown() || Input::GetButtonDown("MenuLeft");
}
bool NoVRHandHandler::MenuRightDown() const {
  return horizontalAxis.PositiveDown() || dpadHorizontalAxis.PositiveDown() || Input::GetButtonDown("MenuRight");
}
// Unlike the edge queries above, the held forms leave out the left stick.
bool NoVRHandHandler::MenuLeft() const { return dpadHorizontalAxis.Negative() || Input::GetButton("MenuLeft"); }
bool NoVRHandHandler::MenuRight() const { return dpadHorizontalAxis.Positive() || Input::GetButton("MenuRight"); }
bool NoVRHandHandler::TakeOutMap() const {
  return Input::GetButtonDown("ToggleMap") && !PlayerInventoryUI::IsRootOpen();
}
// Uses the same button as TakeOutMap but does not look at the inventory, so with the inventory
// open only this query answers.
bool NoVRHandHandler::QuitToMainMenuFromMenuDown() const { return Input::GetButtonDown("ToggleMap"); }
bool NoVRHandHandler::StowItemDown() const { return Input::GetButtonDown("StowItem"); }

// Measures the stick as a whole, so a diagonal can pass where neither axis does: (0.4, 0.4) gives
// 0.32, above the 0.25 limit, though each axis is below 0.5.
float NoVRHandHandler::LeftStickSqr() const {
  return engine::Vector2(horizontalAxis.currentValue, verticalAxis.currentValue).sqrMagnitude();
}
float NoVRHandHandler::LastLeftStickSqr() const {
  return engine::Vector2(horizontalAxis.lastValue, verticalAxis.lastValue).sqrMagnitude();
}

bool NoVRHandHandler::Teleport() const { return !InFPSMode() && LeftStickSqr() >= kStickHalfSqr; }
// A vertical push going from 0.4 to 0.6 has squares 0.16 and 0.36, which straddle 0.25 and make a
// press; the way back makes a release. Exactly half travel counts as pushed.
bool NoVRHandHandler::TeleportDown() const {
  return !InFPSMode() && LastLeftStickSqr() < kStickHalfSqr && LeftStickSqr() >= kStickHalfSqr;
}
// The mode is read at the time of the query, so entering FPS mode with the stick held ends
// Teleport without a TeleportUp.
bool NoVRHandHandler::TeleportUp() const {
  return !InFPSMode() && LastLeftStickSqr() >= kStickHalfSqr && LeftStickSqr() < kStickHalfSqr;
}
float NoVRHandHandler::TeleportAngle() const {
  if (InFPSMode()) return 0.0f;
  // The horizontal value goes first, so the angle is measured from stick up and grows towards the
  // right: a last sample of (-1, 0) gives -90. The factor turns radians into degrees.
  return std::atan2(horizontalAxis.lastValue, verticalAxis.lastValue) * 57.29578f;
}

void NoVRHandHandler::LateUpdate() {
  // Each hand has its own trigger axis, so it is sampled before the left handler returns.
  triggerAxis.Sample(primary());
  if (left) return;
  verticalAxis.Sample("Vertical");
  horizontalAxis.Sample("Horizontal");
  turnVerticalAxis.Sample("VerticalTurn");
  turnHorizontalAxis.Sample("HorizontalTurn");
  dpadVerticalAxis.Sample("DpadVertical");
  dpadHorizontalAxis.Sample("DpadHorizontal");

  // Cleared before detection, because DetectFlick writes only when it finds a flick; each flick
  // thus lasts for one late step.
  leftAxisHorzFlick = leftAxisVertFlick = rightAxisHorzFlick = rightAxisVertFlick = 0.0f;
  const float now = engine::Time::timeSinceLevelLoad();
  const CustomBuildOptions* options = CustomBuildOptions::instance();
  const float flickDuration = options != nullptr ? options->FlickDuration() : kDefaultFlickDuration;
  // The window is never shorter than one and a half frames, so a stick that jumps from centre to
  // full between two samples still flicks at a low frame rate: a frame of 0.1 seconds gives at
  // least 0.15.
  const float window = std::max(1.5f * engine::Time::deltaTime(), flickDuration);
  DetectFlick({horizontalAxis.currentValue, verticalAxis.currentValue}, now, window, leftAxisLastNeutralTime,
              leftAxisHorzFlick, leftAxisVertFlick);
  DetectFlick({turnHorizontalAxis.currentValue, turnVerticalAxis.currentValue}, now, window, rightAxisLastNeutralTime,
              rightAxisHorzFlick, rightAxisVertFlick);

  // Set afresh each late step, so a push of the turn stick changes one tab and must drop below
  // half travel before it can change another.
  menuTabNextOverride = menuTabPrevOverride = false;
  if (InVRConfiguration()) {
    if (turnHorizontalAxis.PositiveDown()) menuTabNextOverride = true;
    if (turnHorizontalAxis.NegativeDown()) menuTabPrevOverride = true;
  }
}

}  // namespace game
