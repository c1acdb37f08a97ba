#pragma once
// The minimal default-panel blockers that the menu flow sets. The user-interface subsystem
// replaces them with the panel menu root.

#include <algorithm>
#include <vector>

namespace game {

class PanelUIRoot {
 public:
  // Owners that hold the switch; no duplicates. The switch is on while any is listed.
  static void AddDefaultPanelBlocker(const void* owner) {
    if (std::find(defaultPanelBlockers.begin(), defaultPanelBlockers.end(), owner) == defaultPanelBlockers.end())
      defaultPanelBlockers.push_back(owner);
  }
  static void RemoveDefaultPanelBlocker(const void* owner) { std::erase(defaultPanelBlockers, owner); }
  static inline std::vector<const void*> defaultPanelBlockers;
};

}  // namespace game
