#pragma once
// The minimal whistle blockers that the menu flow sets. The companionship subsystem replaces
// them with the whistle tool.

#include <algorithm>
#include <vector>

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
};

}  // namespace game
