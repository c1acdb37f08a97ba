#pragma once
// WhistleTargetFlyTo: a whistle target that sends the bird to a fly target (a perch, a spot to
// land on, an item). Cleared while the bird is still on its way there, the bird circles over
// the fly target instead. A pickup the bird carries switches its own target off while carried
// and on again when let go.

#include "game/bird/companion/bird_tools/whistle_target_base.h"

namespace game {

class FlyToTarget;

class WhistleTargetFlyTo : public WhistleTargetBase {
  AERIE_COMPONENT(WhistleTargetFlyTo, WhistleTargetBase)

 public:
  static void Describe(engine::TypeBuilder<WhistleTargetFlyTo>& t);

  // Blown on: the base behaviour, then the bird is sent to `flyTo` with its voice (an item's
  // fly target no longer counts as requested in the hand).
  void OnWhistleBlow() override;
  // While this is the current target and the bird is flying to `flyTo`, the bird circles over
  // it silently and the record of the current target is cleared; then the base behaviour.
  void ClearTarget() override;

  engine::Ref<FlyToTarget> flyTo;
};

}  // namespace game
