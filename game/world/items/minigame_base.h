#pragma once
// The minimal minigame: the minigame now running, and its abort, which the save stations call
// before they save. The items subsystem replaces it with the minigames.

#include "engine/object/behaviour.h"
#include "engine/object/world.h"

namespace game {

class MinigameBase : public engine::Behaviour {
  AERIE_COMPONENT(MinigameBase, engine::Behaviour)

 public:
  // The minigame now running, or none.
  static inline engine::Ref<MinigameBase> runningMinigame;

  // Stops the minigame: it no longer runs and is no longer the running one. Every abort is
  // counted.
  virtual void AbortMinigame() {
    running = false;
    if (runningMinigame.Get() == this) runningMinigame.Reset();
    ++aborts;
  }

  bool running = false;
  int aborts = 0;

 private:
  static inline const int resetHook = engine::World::AddResetHook([] { runningMinigame.Reset(); });
};

}  // namespace game
