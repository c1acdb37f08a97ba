#pragma once
// The minimal spawn-point manager that start-up initialises. The player subsystem replaces it
// with the saved current spawn point.

namespace game {

class SpawnPointManager {
 public:
  static void Initialize() { initialized = true; }
  static inline bool initialized = false;
};

}  // namespace game
