/*
 * Adds the uncovered item to the shared dig: when the dig timer runs out, the item is spawned
 * first and the base then completes the dig. With autoPickup the bird is thus handed the item
 * before autoLeave sends it circling.
 */
#include "game/bird/companion/interactables/landed_interaction_dig.h"

namespace game {

void LandedInteractionDig::Describe(engine::TypeBuilder<LandedInteractionDig>& t) {
  t.Field("pickupPrefab", &LandedInteractionDig::pickupPrefab);
  t.Field("spawnLoc", &LandedInteractionDig::spawnLoc);
  t.Field("autoPickup", &LandedInteractionDig::autoPickup);
  t.Field("OnFinishedDig", &LandedInteractionDig::OnFinishedDig);
}

void LandedInteractionDig::FinishDig() {
  SpawnDugUpObject(pickupPrefab.Get(), spawnLoc.Get(), autoPickup);
  LandedInteractionDigBase::FinishDig();
}

}  // namespace game
