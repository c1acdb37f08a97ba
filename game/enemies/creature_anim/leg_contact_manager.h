#pragma once
// The minimal leg-contact manager that start-up initialises and the raycast ordering service
// steps. The enemies subsystem replaces it with the batched leg raycasts.

namespace game {

class LegContactManager {
 public:
  static LegContactManager& instance() {
    static LegContactManager manager;
    return manager;
  }
  void Initialize() { initialized = true; }
  void DoUpdate() {}
  void Dispose() { initialized = false; }
  bool initialized = false;
};

}  // namespace game
