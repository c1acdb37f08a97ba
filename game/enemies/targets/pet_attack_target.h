#pragma once
// The minimal attack target: something the bird can be sent to attack, whether it is still
// worth a strike, whether attacking it is a hunt, and the fly target the bird dives on. The
// enemies subsystem replaces it with the whistle target, the strike and the damage.

#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"
#include "game/enemies/targets/pet_attack_fly_to.h"

namespace game {

class PetAttackTarget : public engine::Behaviour {
  AERIE_COMPONENT(PetAttackTarget, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<PetAttackTarget>& t) {
    t.Field("flyTo", &PetAttackTarget::flyTo);
    t.Field("isHunt", &PetAttackTarget::isHunt);
  }

  // Whether a strike would still do something.
  virtual bool IsValidTarget() const { return isActiveAndEnabled(); }
  bool IsHunt() const { return isHunt; }
  PetAttackFlyTo* FlyTo() const { return flyTo.Get(); }

  engine::Ref<PetAttackFlyTo> flyTo;
  // Attacking it is a hunt: the brain switches the hunting music on.
  bool isHunt = false;
};

}  // namespace game
