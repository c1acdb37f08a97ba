#pragma once
// The minimal story loader that start-up initialises and destroys. The conversation subsystem
// replaces it with the loader and its thread.

namespace game {

class InkStoryLoader {
 public:
  static void Initialize() { running = true; }
  static void Destroy() { running = false; }
  static inline bool running = false;
};

}  // namespace game
