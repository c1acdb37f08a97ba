#pragma once
// A bored bird flies to whichever of several perches is nearest the player's view (the main
// camera; the bird itself when there is none), by default without a word.

#include <vector>

#include "engine/math/vector3.h"
#include "engine/object/object.h"
#include "engine/object/type_info.h"
#include "game/bird/flight/brain/bored_bird_activity_base.h"

namespace game {

class FlyToTarget;

class BoredBirdActivityMultiFlyTo : public BoredBirdActivityBase {
  AERIE_COMPONENT(BoredBirdActivityMultiFlyTo, BoredBirdActivityBase)

 public:
  static void Describe(engine::TypeBuilder<BoredBirdActivityMultiFlyTo>& t);

  void DoActivity() override;

  // The target nearest to `from`: a later one replaces an earlier one only when strictly
  // nearer, so the earliest wins ties. Empty entries are passed over; none when all are.
  FlyToTarget* NearestTarget(const engine::Vector3& from) const;

  std::vector<engine::Ref<FlyToTarget>> targets;
  bool silent = true;
};

}  // namespace game
