#pragma once
// The minimal inventory panel that the hands and the global input step ask: whether the panel
// menu that holds the inventory is open, and whether the inventory is the shown panel. The
// user-interface subsystem replaces it with the inventory panel.

#include "engine/object/behaviour.h"
#include "engine/object/world.h"

namespace game {

class PlayerInventoryUI : public engine::Behaviour {
  AERIE_COMPONENT(PlayerInventoryUI, engine::Behaviour)

 public:
  // The panel; none before one is created.
  static PlayerInventoryUI* instance() { return current.Get(); }
  // The panel menu that holds the inventory is open (false without a panel).
  static bool IsRootOpen() {
    const PlayerInventoryUI* ui = instance();
    return ui != nullptr && ui->rootOpen;
  }
  // The inventory is the shown panel (false without a panel).
  static bool IsOpen() {
    const PlayerInventoryUI* ui = instance();
    return ui != nullptr && ui->open;
  }

  bool rootOpen = false;
  bool open = false;

 protected:
  void Awake() override { current = this; }

 private:
  static inline engine::Ref<PlayerInventoryUI> current;
  static inline const int resetHook = engine::World::AddResetHook([] { current.Reset(); });
};

}  // namespace game
