#pragma once
// LandedInteractionDigMine: a dig that uncovers a buried mine. The finished dig spawns what the
// mine leaves (`pickupPrefab` at `spawnLoc`; with `setPlayerAutoPickup` it lies on the ground
// and flies into the player's pouch); the take-off after it switches the whistle target off
// and deactivates the mine and its sonar object.

#include "game/bird/companion/interactables/landed_interaction_dig_base.h"
#include "game/bird/companion/interactables/sonar_object.h"
#include "game/core/pools/get_pooled_prefab_on_enable.h"
#include "game/enemies/ground/land_mine.h"

namespace game {

class LandedInteractionDigMine : public LandedInteractionDigBase {
  AERIE_COMPONENT(LandedInteractionDigMine, LandedInteractionDigBase)

 public:
  static void Describe(engine::TypeBuilder<LandedInteractionDigMine>& t);

  void OnFinishedDigTakeoff() override;
  void FinishDig() override;

  engine::Ref<GetPooledPrefabOnEnable> whistleTarget;
  engine::Ref<SonarObject> sonarObject;
  engine::Ref<LandMine> landMine;
  engine::Ref<PooledPrefab> pickupPrefab;
  engine::Ref<engine::Transform> spawnLoc;
  bool autoPickup = false;
  bool setPlayerAutoPickup = false;
};

}  // namespace game
