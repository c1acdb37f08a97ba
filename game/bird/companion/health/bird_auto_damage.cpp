/*
 * Turns the bird's damage into health (1 - damage) and, when that lies outside a configured range,
 * corrects it through the bird's own TakeDamage and HealDamage, so the exhaustion latch and the
 * needle floor still apply.
 */
#include "game/bird/companion/health/bird_auto_damage.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "game/bird/companion/health/bird_damageable.h"
#include "game/bird/flight/brain/flying_pet_brain.h"

namespace game {

void BirdAutoDamage::Describe(engine::TypeBuilder<BirdAutoDamage>& t) {
  t.Field("minHealth", &BirdAutoDamage::minHealth);
  t.Field("maxHealth", &BirdAutoDamage::maxHealth);
  t.Field("setHealthOnEnable", &BirdAutoDamage::setHealthOnEnable);
}

void BirdAutoDamage::SetHealthToRange() {
  FlyingPetBrain* pet = FlyingPetBrain::pet.Get();
  BirdDamageable* health = pet != nullptr ? pet->damageable.Get() : nullptr;
  if (health == nullptr) return;
  const float h = 1.0f - health->damageTaken();
  // Without a resistance buff, damage 0.1 and maxHealth 0.5 give h = 0.9, a hit of 0.4 and damage
  // 0.5. Damage 0.9 and minHealth 0.2 heal 0.1, down to 0.8.
  if (maxHealth < h) {
    health->TakeDamage(h - maxHealth, false);
  } else if (h < minHealth) {
    health->HealDamage(minHealth - h);
  }
}

void BirdAutoDamage::OnEnable() {
  if (minHealth > maxHealth) {
    // Health above maxHealth is still taken down to it first.
    engine::Debug::LogError(fmt::format("BirdAutoDamage on '{}': minHealth {} is above maxHealth {}",
                                        gameObject()->name(), minHealth, maxHealth),
                            this);
  }
  if (setHealthOnEnable && FlyingPetBrain::pet.Get() != nullptr) SetHealthToRange();
}

}  // namespace game
