#pragma once
// HandPrelandTarget: keeps the glove's pre-landing fly target (where the whistle may call the
// bird to before the glove) floating at head height in front of the player, turned at most
// `maxAngle` towards the approaching bird.

#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"

namespace game {

class FlyToTarget;

class HandPrelandTarget : public engine::Behaviour {
  AERIE_COMPONENT(HandPrelandTarget, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<HandPrelandTarget>& t);

  float distance = 0.0f;
  float maxAngle = 0.0f;
  engine::Ref<FlyToTarget> thisTarget;

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace game
