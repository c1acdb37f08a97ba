#pragma once
// The minimal perch animation: a perch that plays an animation while the bird sits on it,
// started on request (the pump starts it when it is worked). The companionship subsystem
// replaces it with the perch that turns the bird and plays the animation.

#include "engine/object/behaviour.h"

namespace game {

class LandedInteractionAnimate : public engine::Behaviour {
  AERIE_COMPONENT(LandedInteractionAnimate, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<LandedInteractionAnimate>& t) {
    t.Field("ignoreLanding", &LandedInteractionAnimate::ignoreLanding);
  }

  // Turns the perched bird to its default heading and enables the animation. Each call is
  // counted.
  void DoAnimation() {
    animating = true;
    ++animations;
  }

  // The landing alone does not start the animation.
  bool ignoreLanding = false;
  bool animating = false;
  int animations = 0;
};

}  // namespace game
