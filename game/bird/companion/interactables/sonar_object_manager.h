#pragma once
// The minimal sonar manager that start-up initialises. The companionship subsystem replaces
// it with the manager whose per-frame step goes on the dispatcher's update list.

namespace game {

class SonarObjectManager {
 public:
  static void Init() { initialized = true; }
  static inline bool initialized = false;
};

}  // namespace game
