#pragma once
// LandedInteractionDig: a dig that uncovers an item. The finished dig spawns `pickupPrefab` at
// `spawnLoc` (the bird takes it at once with `autoPickup`), and the take-off after it raises
// OnFinishedDig.

#include "engine/events/scene_event.h"
#include "game/bird/companion/interactables/landed_interaction_dig_base.h"

namespace game {

class LandedInteractionDig : public LandedInteractionDigBase {
  AERIE_COMPONENT(LandedInteractionDig, LandedInteractionDigBase)

 public:
  static void Describe(engine::TypeBuilder<LandedInteractionDig>& t);

  void OnFinishedDigTakeoff() override { OnFinishedDig.Invoke(); }
  void FinishDig() override;

  engine::Ref<PooledPrefab> pickupPrefab;
  engine::Ref<engine::Transform> spawnLoc;
  bool autoPickup = false;
  engine::SceneEvent OnFinishedDig;
};

}  // namespace game
