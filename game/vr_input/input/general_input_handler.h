#pragma once
// The minimal global input handler that start-up initialises. The VR subsystem replaces it
// with the handler of the menu, map and gamepad buttons.

namespace game {

class GeneralInputHandler {
 public:
  static void Initialize() { initialized = true; }
  static inline bool initialized = false;
};

}  // namespace game
