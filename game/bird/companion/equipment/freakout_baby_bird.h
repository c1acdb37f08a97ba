#pragma once
// FreakoutBabyBird: a prop chick that panics when something comes near it (any collider in its
// trigger) while neither of the player's hands holds food, and calms down when it leaves.

#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"

namespace engine {
class Animator;
class Collider;
}  // namespace engine

namespace game {

class PlayerPickupableObject;
class PlayerToolHand;

class FreakoutBabyBird : public engine::Behaviour {
  AERIE_COMPONENT(FreakoutBabyBird, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<FreakoutBabyBird>& t);

  // The hand's current tool is the grab tool and holds food (an object with BirdEatObject);
  // that pickup is then remembered in `food`.
  bool HasFoodInHand(PlayerToolHand* hand);

  engine::Ref<engine::Animator> anim;
  engine::Ref<PlayerPickupableObject> food;

 protected:
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

 private:
  void Trigger(const char* trigger) const;
};

}  // namespace game
