/*
 * Handles a buried mine in two steps: the end of the dig spawns what the mine leaves, and the
 * take-off after it switches off the whistle target, the mine and its sonar object.
 */
#include "game/bird/companion/interactables/landed_interaction_dig_mine.h"

#include "game/world/items/auto_pickup_off_ground.h"

namespace game {

void LandedInteractionDigMine::Describe(engine::TypeBuilder<LandedInteractionDigMine>& t) {
  t.Field("whistleTarget", &LandedInteractionDigMine::whistleTarget);
  t.Field("sonarObject", &LandedInteractionDigMine::sonarObject);
  t.Field("landMine", &LandedInteractionDigMine::landMine);
  t.Field("pickupPrefab", &LandedInteractionDigMine::pickupPrefab);
  t.Field("spawnLoc", &LandedInteractionDigMine::spawnLoc);
  t.Field("autoPickup", &LandedInteractionDigMine::autoPickup);
  t.Field("setPlayerAutoPickup", &LandedInteractionDigMine::setPlayerAutoPickup);
}

void LandedInteractionDigMine::FinishDig() {
  PooledPrefab* found = SpawnDugUpObject(pickupPrefab.Get(), spawnLoc.Get(), autoPickup);
  // The spawn can yield null, and a find may lack the pickup component; the dig finishes in both
  // cases.
  if (found != nullptr && setPlayerAutoPickup) {
    if (AutoPickupOffGround* onGround = found->GetComponent<AutoPickupOffGround>()) onGround->SetOnGround();
  }
  // The base runs last, when the pickup has already been spawned.
  LandedInteractionDigBase::FinishDig();
}

void LandedInteractionDigMine::OnFinishedDigTakeoff() {
  // Each reference is checked on its own, so one left empty does not keep the others on.
  if (GetPooledPrefabOnEnable* target = whistleTarget.Get()) target->SetEnabled(false);
  if (LandMine* mine = landMine.Get()) mine->Deactivate();
  if (SonarObject* sonar = sonarObject.Get()) sonar->Deactivate();
}

}  // namespace game
