/*
 * Passes one fixed target and the silent flag on to the active bird.
 */
#include "game/bird/flight/brain/bored_bird_activity_fly_to.h"

#include "engine/log/log.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"

namespace game {

void BoredBirdActivityFlyTo::Describe(engine::TypeBuilder<BoredBirdActivityFlyTo>& t) {
  t.Field("target", &BoredBirdActivityFlyTo::target);
  t.Field("silent", &BoredBirdActivityFlyTo::silent);
}

void BoredBirdActivityFlyTo::DoActivity() {
  FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  if (bird == nullptr) return;
  FlyToTarget* to = target.Get();
  // Validity is not overridden for this kind, so an activity without a target can still be chosen;
  // it then logs its name and leaves the bird's flight as it is.
  if (to == nullptr) {
    engine::Debug::LogErrorFormat("BoredBirdActivityFlyTo {}: no target to fly to", name());
    return;
  }
  bird->RequestFlyToTarget(to, silent);
}

}  // namespace game
