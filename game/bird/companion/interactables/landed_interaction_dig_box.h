#pragma once
// LandedInteractionDigBox: a dig that uncovers a buried box. The take-off after the finished
// dig gives the whistle target's indicator back to its pool, shows the box, switches this dig
// spot off and leaves the box's sonar object revealed for good.

#include "engine/object/game_object.h"
#include "game/bird/companion/interactables/landed_interaction_dig_base.h"
#include "game/bird/companion/interactables/sonar_object.h"
#include "game/core/pools/get_pooled_prefab_base.h"

namespace game {

class LandedInteractionDigBox : public LandedInteractionDigBase {
  AERIE_COMPONENT(LandedInteractionDigBox, LandedInteractionDigBase)

 public:
  static void Describe(engine::TypeBuilder<LandedInteractionDigBox>& t);

  void OnFinishedDigTakeoff() override;

  engine::Ref<engine::GameObject> boxObj;
  engine::Ref<SonarObject> sonarObject;
  engine::Ref<GetPooledPrefabBase> whistleTargetIndicator;
};

}  // namespace game
