#pragma once
// The minimal panel menu root: the default-panel blockers that the menu flow sets, the menu
// button that opens or closes the default panel, whether the root opens or closes and whether
// it is anchored in the world, and the base of its panels. The user-interface subsystem
// replaces it with the panel menu root.

#include <algorithm>
#include <vector>

#include "engine/object/behaviour.h"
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

  // The root is playing its open or close animation.
  static inline bool openingOrClosing = false;
  // The root is parented under a world anchor (until it finishes closing).
  static inline bool usingWorldAnchor = false;

  // A panel of the root.
  class PanelUIBase : public engine::Behaviour {
    AERIE_COMPONENT(PanelUIBase, engine::Behaviour)

   public:
    // Closes the panel when open, else opens it; ignored while the root opens or closes.
    virtual void Toggle() {
      if (openingOrClosing) return;
      open = !open;
    }

    // The panel is the shown one.
    bool open = false;
  };

  static inline const int resetHook = engine::World::AddResetHook([] {
    defaultPanelOpen = false;
    toggleRequests = 0;
    openingOrClosing = false;
    usingWorldAnchor = false;
  });
};

}  // namespace game
