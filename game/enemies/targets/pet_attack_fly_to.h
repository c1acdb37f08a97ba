#pragma once
// The minimal fly target the bird dives on when it attacks: a fly target with the dive
// parameters the flight model's attack reads, and the attack target it belongs to. The
// enemies subsystem replaces it with the defeat handling.

#include "engine/object/type_info.h"
#include "game/bird/flight/brain/fly_to_target.h"

namespace game {

class PetAttackTarget;

class PetAttackFlyTo : public FlyToTarget {
  AERIE_COMPONENT(PetAttackFlyTo, FlyToTarget)

 public:
  static void Describe(engine::TypeBuilder<PetAttackFlyTo>& t) {
    t.Field("minDiveAngle", &PetAttackFlyTo::minDiveAngle);
    t.Field("abortDiveAngle", &PetAttackFlyTo::abortDiveAngle);
    t.Field("minDiveDist", &PetAttackFlyTo::minDiveDist);
    t.Field("alwaysDirectRange", &PetAttackFlyTo::alwaysDirectRange);
    t.Field("attackTarget", &PetAttackFlyTo::attackTarget);
    t.Field("attackAnimDist", &PetAttackFlyTo::attackAnimDist);
    t.Field("extraDefeatedCircleHeight", &PetAttackFlyTo::extraDefeatedCircleHeight);
  }

  // Degrees: elevation below the bird from which an attack dives, and the start cone of a dive
  // around straight down.
  float minDiveAngle = 0.0f;
  // Degrees: cone around straight down within which a begun dive goes on.
  float abortDiveAngle = 0.0f;
  // Metres: least height below the bird for a dive.
  float minDiveDist = 0.0f;
  // Metres: within this distance the bird attacks at once.
  float alwaysDirectRange = 0.0f;
  engine::Ref<PetAttackTarget> attackTarget;
  // Metres: a level strike closer than this plays the attack animation.
  float attackAnimDist = 0.0f;
  // Metres: circling height above a defeated or invalid target.
  float extraDefeatedCircleHeight = 0.0f;
};

}  // namespace game
