#pragma once
// The minimal sonar manager that start-up initialises. The companionship subsystem replaces
// it with the manager whose per-frame step goes on the dispatcher's update list.

#include "engine/object/world.h"

namespace game {

class SonarObjectManager {
 public:
  static void Init() { initialized = true; }
  static inline bool initialized = false;
  // How far the bird's sonar reaches (its buffs set it).
  static void SetSonarRange(float range) { sonarRange = range; }
  static inline float sonarRange = 0.0f;
  static inline const int sonarResetHook = engine::World::AddResetHook([] { sonarRange = 0.0f; });
};

}  // namespace game
