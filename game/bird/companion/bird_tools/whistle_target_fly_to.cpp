/*
 * Sends the bird to a fly target when blown on and, on clearing, turns it to circling if it still
 * follows that target. Both methods reach the bird through a static reference, so without a bird
 * only the base steps and the item's flag change take effect.
 */
#include "game/bird/companion/bird_tools/whistle_target_fly_to.h"

#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/flight_model/fly_behaviour_base.h"
#include "game/bird/flight/targets/fly_to_target_item.h"

namespace game {

void WhistleTargetFlyTo::Describe(engine::TypeBuilder<WhistleTargetFlyTo>& t) {
  t.Field("flyTo", &WhistleTargetFlyTo::flyTo);
}

void WhistleTargetFlyTo::OnWhistleBlow() {
  WhistleTargetBase::OnWhistleBlow();
  FlyToTarget* target = flyTo.Get();
  // The cast gives null for a plain fly target or an unset one, and the flag is then left alone.
  if (auto* item = dynamic_cast<FlyToTargetItem*>(target)) item->requestedInHand = false;
  if (FlyingPetBrain* bird = FlyingPetBrain::pet.Get()) bird->RequestFlyToTarget(target, false);
}

void WhistleTargetFlyTo::ClearTarget() {
  FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  FlyToTarget* target = flyTo.Get();
  if (currentWhistleTarget.Get() == this && bird != nullptr && target != nullptr) {
    const FlyBehaviourBase* follower = bird->flyTo.Get();
    // A bird that has since been sent elsewhere keeps its new course, and the record is not reset
    // here.
    if (follower != nullptr && follower->FollowTarget() == target) {
      bird->RequestCircleOver(target->transform()->position(), true);
      currentWhistleTarget.Reset();
    }
  }
  WhistleTargetBase::ClearTarget();
}

}  // namespace game
