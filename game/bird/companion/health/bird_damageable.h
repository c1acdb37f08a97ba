#pragma once
// The minimal health of the bird that the hands and the brain read: its damage, the needles
// stuck in it and its exhaustion, raised once when damage reaches full. The companionship
// subsystem replaces it with the bird's damage model.

#include <algorithm>
#include <memory>  // before the callback list, which uses std::shared_ptr
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/loop/time.h"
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

  // Adds `amount` of damage (capped at 1); reaching full damage exhausts the bird.
  void TakeDamage(float amount) {
    damage = std::min(1.0f, damage + amount);
    if (damage >= 1.0f && !exhausted) {
      exhausted = true;
      OnBirdExhausted.Invoke();
    }
  }
  // Removes `amount` of damage; fully healed, the bird is no longer exhausted.
  void HealDamage(float amount) {
    damage = std::max(0.0f, damage - amount);
    if (damage <= 0.0f) exhausted = false;
  }
  // The health's frame step, run by the brain (at most once a frame). Each step is counted.
  void Update() override {
    if (lastUpdateFrame == engine::Time::frameCount()) return;
    lastUpdateFrame = engine::Time::frameCount();
    ++updates;
  }

  // Raised when the bird becomes exhausted.
  engine::CallbackList<> OnBirdExhausted;
  float damage = 0.0f;
  // Worn out: the bird rests and its glows show the hurt colour.
  bool exhausted = false;
  std::vector<engine::Ref<engine::GameObject>> needles;
  int updates = 0;
  int lastUpdateFrame = -1;
};

}  // namespace game
