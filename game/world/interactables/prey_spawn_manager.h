#pragma once
// The minimal prey spawner that start-up initialises. The items subsystem replaces it.

namespace game {

class PreySpawnManager {
 public:
  static void Init() { initialized = true; }
  static inline bool initialized = false;
};

}  // namespace game
