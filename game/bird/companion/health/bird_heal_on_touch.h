#pragma once
// BirdHealOnTouch: the healing salve. With motion controls it heals while it is rubbed over the
// bird, faster the faster it moves, but only while no needle is stuck in the bird. From a
// gamepad the grab tool heals by a steady rate each frame it holds the salve to the bird. It is
// enabled only while a bird is inside its trigger.

#include "engine/math/animation_curve.h"
#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"

namespace engine {
class Collider;
}  // namespace engine

namespace game {

class BirdHealOnTouch : public engine::Behaviour {
  AERIE_COMPONENT(BirdHealOnTouch, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<BirdHealOnTouch>& t);

  // One frame of gamepad healing: the active bird heals by the gamepad rate times the frame
  // time (its needles' floor still holds). Nothing without a bird.
  void ApplyHeal();

  // Healing (damage per second) by the salve's speed in metres per second.
  engine::AnimationCurve healRateCurve;
  // Damage healed per second from the gamepad.
  float gamepadHealRate = 0.5f;
  // The salve's position at the previous frame.
  engine::Vector3 lastPos;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace game
