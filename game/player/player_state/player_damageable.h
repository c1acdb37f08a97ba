#pragma once
// The minimal player health that start-up initialises, the reload check respawns and the
// animation events hurt. The player subsystem replaces it with the saved damageable of the
// player.

#include <vector>

namespace game {

class PlayerDamageable {
 public:
  // One call of ReduceHealth, in the order made.
  struct HealthReduction {
    float amount = 0.0f;
    bool silently = false;
  };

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
  // Records the call and lowers the health by the amount; the pain reaction, the damage
  // multiplier, regeneration and death come with the player subsystem.
  void ReduceHealth(float amount, bool silently) {
    reductions.push_back({amount, silently});
    health -= amount;
  }

  bool initialized = false;
  float health = 1.0f;
  int respawns = 0;
  std::vector<HealthReduction> reductions;
};

}  // namespace game
