#pragma once
// A bored bird attacks: it flies to `flyTarget` with its voice. With `requireBomb` it does so
// only while it carries a bomb that explodes (a blinding one does not count).

#include "engine/object/object.h"
#include "engine/object/type_info.h"
#include "game/bird/flight/brain/bored_bird_activity_base.h"

namespace game {

class FlyToTarget;

class BoredBirdActivityAttack : public BoredBirdActivityBase {
  AERIE_COMPONENT(BoredBirdActivityAttack, BoredBirdActivityBase)

 public:
  static void Describe(engine::TypeBuilder<BoredBirdActivityAttack>& t);

  bool isValid() const override;
  void DoActivity() override;

  engine::Ref<FlyToTarget> flyTarget;
  bool requireBomb = false;
};

}  // namespace game
