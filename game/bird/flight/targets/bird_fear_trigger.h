#pragma once
// A trigger volume the bird flees from: when the bird enters it, the active bird is sent to
// `fearFlyTarget`. Leaving it does nothing.

#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"
#include "game/bird/flight/brain/fly_to_target.h"

namespace engine {
class Collider;
}  // namespace engine

namespace game {

class BirdFearTrigger : public engine::Behaviour {
  AERIE_COMPONENT(BirdFearTrigger, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<BirdFearTrigger>& t) {
    t.Field("fearFlyTarget", &BirdFearTrigger::fearFlyTarget);
  }

  engine::Ref<FlyToTarget> fearFlyTarget;

 protected:
  void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace game
