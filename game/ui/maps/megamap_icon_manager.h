#pragma once
// The minimal map-icon manager that start-up initialises. The user-interface subsystem
// replaces it with the manager that rescales the icons.

namespace game {

class MegamapIconManager {
 public:
  static void Init() { initialized = true; }
  static inline bool initialized = false;
};

}  // namespace game
