#pragma once
// The minimal player-spawning service that the core runtime reads. The player subsystem
// replaces it with the real spawning component; until then the spawn is reported by hand.

#include <memory>  // before the delegate header, which uses std::shared_ptr

#include "engine/events/callback_list.h"

namespace game {

class PlayerSpawning {
 public:
  // True once 0.5 s of game time have passed since the last spawn.
  static bool SpawnSucceeded() { return spawnSucceeded; }
  static void SetSpawnSucceededForTests(bool value) { spawnSucceeded = value; }
  // Raised at the end of every spawn.
  static inline engine::CallbackList<> OnDidRespawn;

 private:
  static inline bool spawnSucceeded = false;
};

}  // namespace game
