#pragma once
// The minimal pouch on the player's belt: the flash that the grab tool and the automatic
// pickups ask for when something is put away. The other-trigger-kinds subsystem replaces it
// with the pouch trigger and its animation.

#include "engine/object/world.h"
#include "game/vr_input/hand_triggers/player_hand_trigger.h"

namespace game {

class PlayerHandTriggerPouch : public PlayerHandTrigger {
  AERIE_COMPONENT(PlayerHandTriggerPouch, PlayerHandTrigger)

 public:
  // The pouch in the world, or none.
  static inline engine::Ref<PlayerHandTriggerPouch> instance;

  // Flashes the pouch to show that an item went in; nothing while no pouch exists. Each
  // flash is counted.
  static void GamepadPutItem() {
    PlayerHandTriggerPouch* pouch = instance.Get();
    if (pouch == nullptr) return;
    ++pouch->flashes;
  }

  int flashes = 0;

 protected:
  // The trigger's own enabling first (its hint comes on with it).
  void OnEnable() override {
    PlayerHandTrigger::OnEnable();
    instance = this;
  }

 private:
  static inline const int resetHook = engine::World::AddResetHook([] { instance.Reset(); });
};

}  // namespace game
