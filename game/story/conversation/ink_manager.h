#pragma once
// The minimal ink manager that start-up initialises. The conversation subsystem replaces it
// with the saved manager of the persistent stories.

namespace game {

class InkManager {
 public:
  static void Initialize() { initialized = true; }
  static inline bool initialized = false;
};

}  // namespace game
