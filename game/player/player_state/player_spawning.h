#pragma once
// The minimal player-spawning service that the core runtime reads. The player subsystem
// replaces it with the real spawning component; until then the spawn is reported by hand.

namespace game {

class PlayerSpawning {
 public:
  // True once 0.5 s of game time have passed since the last spawn.
  static bool SpawnSucceeded() { return spawnSucceeded; }
  static void SetSpawnSucceededForTests(bool value) { spawnSucceeded = value; }

 private:
  static inline bool spawnSucceeded = false;
};

}  // namespace game
