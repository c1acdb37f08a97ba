#pragma once
// The minimal health of the bird that the hands read: its damage and the needles stuck in it.
// The companionship subsystem replaces it with the bird's damage model.

#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"

namespace game {

class BirdDamageable : public engine::Behaviour {
  AERIE_COMPONENT(BirdDamageable, engine::Behaviour)

 public:
  // The bird's damage, from 0 to 1.
  float damageTaken() const { return damage; }
  // Needles stuck in the bird (destroyed ones no longer count).
  int needleCount() const {
    int count = 0;
    for (const engine::Ref<engine::GameObject>& n : needles) count += n ? 1 : 0;
    return count;
  }
  // The object of the first stuck needle (its pull-out pickup), or none.
  engine::GameObject* GetNeedle() const {
    for (const engine::Ref<engine::GameObject>& n : needles) {
      if (engine::GameObject* needle = n.Get()) return needle;
    }
    return nullptr;
  }

  float damage = 0.0f;
  // Worn out: the bird rests and its glows show the hurt colour.
  bool exhausted = false;
  std::vector<engine::Ref<engine::GameObject>> needles;
};

}  // namespace game
