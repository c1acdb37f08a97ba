#pragma once
// The minimal baton menu-mode switch that the menu flow sets. The player subsystem replaces it
// with the baton tool.

#include <algorithm>
#include <vector>

namespace game {

class PlayerToolMelee {
 public:
  // Owners that hold the switch; no duplicates. The switch is on while any is listed.
  static void AddBatonMenuModeObject(const void* owner) {
    if (std::find(batonMenuModeObjects.begin(), batonMenuModeObjects.end(), owner) == batonMenuModeObjects.end())
      batonMenuModeObjects.push_back(owner);
  }
  static void RemoveBatonMenuModeObject(const void* owner) { std::erase(batonMenuModeObjects, owner); }
  static inline std::vector<const void*> batonMenuModeObjects;
  static bool InMenuMode() { return !batonMenuModeObjects.empty(); }
};

}  // namespace game
