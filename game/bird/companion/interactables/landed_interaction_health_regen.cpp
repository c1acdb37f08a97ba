/*
 * Heals through a callback that sits on the dispatcher's update list while the bird is perched. A
 * valid handle means registered, so each way of ending the heal invalidates it and lets the next
 * landing register again.
 */
#include "game/bird/companion/interactables/landed_interaction_health_regen.h"

#include "engine/loop/time.h"
#include "game/bird/companion/health/bird_damageable.h"
#include "game/bird/flight/brain/flying_pet_brain.h"

namespace game {

void LandedInteractionHealthRegen::Describe(engine::TypeBuilder<LandedInteractionHealthRegen>& t) {
  t.Field("maxHealth", &LandedInteractionHealthRegen::maxHealth);
  t.Field("healthPerSec", &LandedInteractionHealthRegen::healthPerSec);
}

void LandedInteractionHealthRegen::OnPetLanded(LandedInteractionMessenger* /*lim*/) {
  // A second landing without a take-off would otherwise heal at twice the rate.
  if (updateHandle.IsValid()) return;
  Updater* updater = Updater::instance();
  if (updater == nullptr) return;
  if (!updateAction) updateAction = [this] { Heal(); };
  updateHandle = updater->AddUpdate(updateAction);
}

void LandedInteractionHealthRegen::OnPetTakeoff(LandedInteractionMessenger* /*lim*/) { Unregister(); }

// The callback captures this, so it has to leave the list before the component is gone.
void LandedInteractionHealthRegen::OnDestroy() { Unregister(); }

void LandedInteractionHealthRegen::Unregister() {
  if (!updateHandle.IsValid()) return;
  if (Updater* updater = Updater::instance()) updater->RemoveUpdate(updateHandle);
  updateHandle.Invalidate();
}

void LandedInteractionHealthRegen::Heal() {
  FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  if (bird == nullptr || bird->LandedAt() != transform()) {
    // This runs as the dispatcher's current update, so it takes itself off that way.
    if (Updater* updater = Updater::instance()) updater->RemoveCurrentUpdate();
    updateHandle.Invalidate();
    return;
  }
  BirdDamageable* health = bird->damageable.Get();
  // The limit is tested before the step, so health can pass maxHealth by up to one step.
  if (health != nullptr && 1.0f - health->damageTaken() < maxHealth) {
    health->HealDamage(healthPerSec * engine::Time::deltaTime());
  }
}

}  // namespace game
