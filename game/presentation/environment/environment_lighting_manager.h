#pragma once
// The minimal environment-lighting service that start-up reads so that the manager exists
// early. The presentation subsystem replaces it with the manager that blends the lighting.

namespace game {

class EnvironmentLightingManager {
 public:
  static EnvironmentLightingManager* instance() {
    static EnvironmentLightingManager manager;
    return &manager;
  }
  // Empty start-up hook.
  void Init() {}
};

}  // namespace game
