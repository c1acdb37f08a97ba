/*
 * Works out compound hand queries from a handler's own virtual queries, the mouse buttons and the
 * VR mode manager, keeping no state between calls.
 */
#include "game/vr_input/hand_handlers/hand_handler_base.h"

#include <cmath>

#include "engine/input/input_manager.h"
#include "engine/object/transform.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"

namespace game {

float HandHandlerBase::MotionFPSTurn() const {
  if (SnapLeft()) return -1.0f;
  if (SnapRight()) return 1.0f;
  return 0.0f;
}

bool HandHandlerBase::SwapGamepadMode() const {
  // Either stick may be the one clicked last; holding both gives no repeat, since one must have
  // gone down this frame.
  return (LeftStickClickDown() && RightStickClick()) || (RightStickClickDown() && LeftStickClick());
}

bool HandHandlerBase::CancelMouseMode() const {
  // The comparison is strict, so an axis at exactly 0.5 does not cancel.
  return std::fabs(TurnAxis()) > kCancelMouseAxis || std::fabs(PitchAxis()) > kCancelMouseAxis;
}

bool HandHandlerBase::EnableMouseMode() const {
  return engine::Input::GetMouseButtonDown(0) || engine::Input::GetMouseButtonDown(1);
}

bool HandHandlerBase::InTeleportMode() {
  const VRModeManager* manager = VRModeManager::instance();
  return manager != nullptr && manager->TeleportMode();
}

engine::Vector3 HandHandlerBase::ForwardWhileSecondaryHeld() const {
  if (InTeleportMode() || !Secondary()) return engine::Vector3::zero;
  engine::Vector3 forward = transform()->forward();
  // Dropping the height shortens the vector, so it is normalized again: (0.6, 0.8, 0) becomes
  // (0.6, 0, 0), then (1, 0, 0), and tilting the hand does not slow the movement.
  forward.y = 0.0f;
  return forward.normalized();
}

}  // namespace game
