#pragma once
// The minimal screen-anchor manager that the field-of-view manager asks to re-align the
// interface's screen anchors. The user-interface subsystem replaces it with the manager of
// every ScreenPositionAnchor.

#include "engine/object/world.h"

namespace game {

class ScreenPositionAnchorManager {
 public:
  // Asks for the anchors to be re-aligned; the field-of-view manager sets and clears it.
  static inline bool needsUpdate = false;
  // Re-aligns every registered anchor; here only counted.
  static void UpdateAnchors() { ++updates; }
  static inline int updates = 0;
  static inline const int resetHook = engine::World::AddResetHook([] {
    needsUpdate = false;
    updates = 0;
  });
};

}  // namespace game
