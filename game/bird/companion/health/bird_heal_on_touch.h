#pragma once
// The minimal salve that heals the bird while it is held to it. The companionship subsystem
// replaces it with the salve's heal effect and touch healing.

#include <algorithm>

#include "engine/loop/time.h"
#include "engine/object/behaviour.h"
#include "game/bird/companion/health/bird_damageable.h"
#include "game/bird/flight/brain/flying_pet_brain.h"

namespace game {

class BirdHealOnTouch : public engine::Behaviour {
  AERIE_COMPONENT(BirdHealOnTouch, engine::Behaviour)

 public:
  // One frame of gamepad healing: the active bird's damage falls by the gamepad rate times the
  // frame time (not below 0). Each call is counted, with or without a bird.
  void ApplyHeal() {
    ++heals;
    const FlyingPetBrain* pet = FlyingPetBrain::pet.Get();
    BirdDamageable* health = pet != nullptr ? pet->damageable.Get() : nullptr;
    if (health == nullptr) return;
    health->damage = std::max(0.0f, health->damage - gamepadHealRate * engine::Time::deltaTime());
  }

  // Damage healed per second from the gamepad.
  float gamepadHealRate = 0.5f;
  int heals = 0;
};

}  // namespace game
