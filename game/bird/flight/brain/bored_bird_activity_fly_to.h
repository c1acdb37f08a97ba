#pragma once
// A bored bird flies to a perch or lookout, by default without a word.

#include "engine/object/object.h"
#include "engine/object/type_info.h"
#include "game/bird/flight/brain/bored_bird_activity_base.h"

namespace game {

class FlyToTarget;

class BoredBirdActivityFlyTo : public BoredBirdActivityBase {
  AERIE_COMPONENT(BoredBirdActivityFlyTo, BoredBirdActivityBase)

 public:
  static void Describe(engine::TypeBuilder<BoredBirdActivityFlyTo>& t);

  void DoActivity() override;

  engine::Ref<FlyToTarget> target;
  bool silent = true;
};

}  // namespace game
