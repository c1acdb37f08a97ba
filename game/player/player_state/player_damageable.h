#pragma once
// The minimal player health that start-up initialises and the reload check respawns. The
// player subsystem replaces it with the saved damageable of the player.

namespace game {

class PlayerDamageable {
 public:
  static PlayerDamageable& instance() {
    static PlayerDamageable player;
    return player;
  }
  // Effective once.
  void Init() { initialized = true; }
  // Clears the death state and sets health to 1.
  void RespawnNow() {
    health = 1.0f;
    ++respawns;
  }

  bool initialized = false;
  float health = 1.0f;
  int respawns = 0;
};

}  // namespace game
