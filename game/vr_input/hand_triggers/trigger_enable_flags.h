#pragma once
// Which controller families may use a hand trigger or a scene trigger volume. Kept apart from
// the hand-trigger base, so that the scene-wiring volumes of the core can read the same flags
// without linking the hands.

#include <cstdint>

namespace game {

// Bit flags: motion controllers, gamepad modes, or every family.
enum class TriggerEnableFlags : int32_t { NONE = 0, MOTIONCONTROLS = 1, GAMEPADCONTROLS = 2, ALL = -1 };

// Whether `flags` shares a bit with `flag`.
constexpr bool HasFlag(TriggerEnableFlags flags, TriggerEnableFlags flag) {
  return (static_cast<int32_t>(flags) & static_cast<int32_t>(flag)) != 0;
}

}  // namespace game
