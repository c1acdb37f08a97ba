#pragma once
// The minimal equipment manager of the bird that the quit-to-menu flow clears. The bird
// companionship subsystem replaces it with the manager of the equipment sockets.

#include <memory>  // before the delegate header, which uses std::shared_ptr

#include "engine/events/callback_list.h"

namespace game {

class BirdEquipmentManager {
 public:
  // Removes every piece of equipment and tells the listeners.
  void ClearEquipment() {
    ++clears;
    OnEquipmentChanged.Invoke();
  }

  static inline engine::CallbackList<> OnEquipmentChanged;
  int clears = 0;
};

}  // namespace game
