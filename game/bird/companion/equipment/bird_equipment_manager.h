#pragma once
// The minimal equipment manager of the bird: it keeps what the bird wears, which the brain puts
// on and takes off and the quit-to-menu flow clears, and tells the listeners of each change.
// The bird companionship subsystem replaces it with the manager of the equipment sockets.

#include <algorithm>
#include <memory>  // before the delegate header, which uses std::shared_ptr
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"
#include "engine/object/world.h"

namespace game {

class BirdEquipment;

class BirdEquipmentManager : public engine::Behaviour {
  AERIE_COMPONENT(BirdEquipmentManager, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<BirdEquipmentManager>&) {}

  // Puts on `equipment` (once) and tells the listeners.
  virtual void OnEquip(BirdEquipment* equipment) {
    if (equipment == nullptr) return;
    if (std::find(equipped.begin(), equipped.end(), equipment) == equipped.end()) equipped.push_back(equipment);
    OnEquipmentChanged.Invoke();
  }
  // Takes off `equipment` when worn and tells the listeners.
  virtual void OnUnequip(BirdEquipment* equipment) {
    if (std::erase(equipped, equipment) > 0) OnEquipmentChanged.Invoke();
  }
  // Removes every piece of equipment and tells the listeners.
  void ClearEquipment() {
    ++clears;
    equipped.clear();
    OnEquipmentChanged.Invoke();
  }

  static inline engine::CallbackList<> OnEquipmentChanged;
  static inline const int equipmentResetHook = engine::World::AddResetHook([] { OnEquipmentChanged.Clear(); });
  std::vector<BirdEquipment*> equipped;
  int clears = 0;
};

}  // namespace game
