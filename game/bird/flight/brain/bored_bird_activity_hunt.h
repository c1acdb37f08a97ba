#pragma once
// A bored bird hunts a prey animal it can see: it dives on the animal's attack target with
// its voice, but not while the animal hides.

#include "engine/object/object.h"
#include "engine/object/type_info.h"
#include "game/bird/flight/brain/bored_bird_activity_base.h"

namespace game {

class GroundEnemyPrey;
class PetAttackFlyTo;

class BoredBirdActivityHunt : public BoredBirdActivityBase {
  AERIE_COMPONENT(BoredBirdActivityHunt, BoredBirdActivityBase)

 public:
  static void Describe(engine::TypeBuilder<BoredBirdActivityHunt>& t);

  bool isValid() const override;
  void DoActivity() override;

  engine::Ref<GroundEnemyPrey> prey;
  engine::Ref<PetAttackFlyTo> flyTo;
};

}  // namespace game
