#pragma once
// The minimal objective notification panel that the menu flow aborts. The user-interface
// subsystem replaces it with the panel.

namespace game {

class ObjectiveNotificationUI {
 public:
  // Clears the pending objectives and hides the element.
  static void Abort() { ++aborts; }
  static inline int aborts = 0;
};

}  // namespace game
