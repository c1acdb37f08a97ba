#pragma once
// The minimal whistle: the blockers that the menu flow sets and whether its pointer line is
// on. The companionship subsystem replaces it with the whistle tool.

#include <algorithm>
#include <vector>

#include "engine/object/world.h"

namespace game {

class PlayerWhistle {
 public:
  // Owners that hold the switch; no duplicates. The switch is on while any is listed.
  static void AddBlocker(const void* owner) {
    if (std::find(blockers.begin(), blockers.end(), owner) == blockers.end()) blockers.push_back(owner);
  }
  static void RemoveBlocker(const void* owner) { std::erase(blockers, owner); }
  static inline std::vector<const void*> blockers;
  static bool Blocked() { return !blockers.empty(); }

  // The whistle's pointer line is on.
  static bool IsAiming() { return aiming; }
  static inline bool aiming = false;
  static inline const int aimingResetHook = engine::World::AddResetHook([] { aiming = false; });
};

}  // namespace game
