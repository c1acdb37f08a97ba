/*
 * Offers a hunt while the prey exists and is not hidden, then sends the active bird to the prey's
 * fly target. The prey and the fly target are separate references: validity looks only at the
 * first and the action only at the second.
 */
#include "game/bird/flight/brain/bored_bird_activity_hunt.h"

#include "engine/log/log.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/enemies/ground/ground_enemy_prey.h"
#include "game/enemies/targets/pet_attack_fly_to.h"
#include "game/enemies/targets/pet_attack_target.h"

namespace game {

void BoredBirdActivityHunt::Describe(engine::TypeBuilder<BoredBirdActivityHunt>& t) {
  t.Field("prey", &BoredBirdActivityHunt::prey);
  t.Field("flyTo", &BoredBirdActivityHunt::flyTo);
}

// Without its animal (gone back to its pool, or never set) there is nothing to hunt.
bool BoredBirdActivityHunt::isValid() const {
  const GroundEnemyPrey* animal = prey.Get();
  return animal != nullptr && !animal->isHidden;
}

void BoredBirdActivityHunt::DoActivity() {
  FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  if (bird == nullptr) return;
  // A valid hunt may still lack this reference, so it is checked here again.
  PetAttackFlyTo* to = flyTo.Get();
  if (to == nullptr) {
    engine::Debug::LogErrorFormat("BoredBirdActivityHunt {}: no fly target on the prey", name());
    return;
  }
  bird->RequestFlyToTarget(to, false);
}

}  // namespace game
