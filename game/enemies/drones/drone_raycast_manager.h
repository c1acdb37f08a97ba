#pragma once
// The minimal drone raycast manager that start-up initialises and the raycast ordering service
// steps. The enemies subsystem replaces it with the batched drone raycasts.

namespace game {

class DroneRaycastManager {
 public:
  static void Init() { initialized = true; }
  static void DoUpdate() {}
  static void Dispose() { initialized = false; }
  static inline bool initialized = false;
};

}  // namespace game
