#pragma once
// The minimal panel menu root: the default-panel blockers that the menu flow sets, and the
// menu button that opens or closes the default panel. The user-interface subsystem replaces
// it with the panel menu root.

#include <algorithm>
#include <vector>

#include "engine/object/world.h"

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

  // The menu button: opens or closes the default panel unless a blocker is listed. Every
  // call is counted, blocked or not.
  static void ToggleDefaultPanel() {
    ++toggleRequests;
    if (defaultPanelBlockers.empty()) defaultPanelOpen = !defaultPanelOpen;
  }
  static inline bool defaultPanelOpen = false;
  static inline int toggleRequests = 0;
  static inline const int resetHook = engine::World::AddResetHook([] {
    defaultPanelOpen = false;
    toggleRequests = 0;
  });
};

}  // namespace game
