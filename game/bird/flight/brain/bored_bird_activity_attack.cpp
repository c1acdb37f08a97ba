/*
 * Sends the active bird at a fixed target and, where a bomb is required, decides whether what the
 * bird carries counts as one. Validity and action each look the bird up afresh, so the action has
 * to cope with a missing bird by itself.
 */
#include "game/bird/flight/brain/bored_bird_activity_attack.h"

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/world/interactables/exploder_base.h"
#include "game/world/interactables/exploder_blind.h"

namespace game {

void BoredBirdActivityAttack::Describe(engine::TypeBuilder<BoredBirdActivityAttack>& t) {
  t.Field("flyTarget", &BoredBirdActivityAttack::flyTarget);
  t.Field("requireBomb", &BoredBirdActivityAttack::requireBomb);
}

bool BoredBirdActivityAttack::isValid() const {
  if (!requireBomb) return true;
  const FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  if (bird == nullptr) return false;
  const BirdPickupableObject* held = bird->HeldObject();
  if (held == nullptr) return false;
  // A blinding bomb is also found as an ExploderBase, so its type has to be ruled out separately
  // below.
  const ExploderBase* bomb = held->GetComponent<ExploderBase>();
  return bomb != nullptr && !bomb->IsA(ExploderBlind::StaticType());
}

void BoredBirdActivityAttack::DoActivity() {
  FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  if (bird == nullptr) return;
  FlyToTarget* to = flyTarget.Get();
  if (to == nullptr) {
    engine::Debug::LogErrorFormat("BoredBirdActivityAttack {}: no target to attack", name());
    return;
  }
  // False means not silent: this flight is announced with the bird's voice.
  bird->RequestFlyToTarget(to, false);
}

}  // namespace game
