#pragma once
// LandedInteractionAnimate: a perch that plays an animation on the bird once it has turned to
// face the perch's default direction. On landing (unless `ignoreLanding`) the bird quick-turns
// to that direction and this component is enabled; each frame while enabled, once the perch's
// signed default angle is below 1 degree, it switches itself off, sets `animTrigger` on the
// bird's animator and, with a positive `duration`, blocks the perch's fixed turns that long.
// A perch whose default direction lies to the bird's left gives a negative angle and so plays
// at once. Something else (the water pump) can start it with DoAnimation while the bird sits
// here. Take-off switches it off.

#include <string>

#include "game/bird/companion/interactables/landed_interaction.h"

namespace game {

class LandedInteractionAnimate : public LandedInteraction {
  AERIE_COMPONENT(LandedInteractionAnimate, LandedInteraction)

 public:
  static void Describe(engine::TypeBuilder<LandedInteractionAnimate>& t);

  void OnPetLanded(LandedInteractionMessenger* lim) override;
  void OnPetTakeoff(LandedInteractionMessenger* lim) override;
  // While the bird is perched on this object: what a landing does, even with `ignoreLanding`.
  void DoAnimation();
  void SetIgnoreLanding(bool ignore) { ignoreLanding = ignore; }

  std::string animTrigger;
  float duration = 0.0f;
  // The landing alone does not start the animation (set while the pump is not yet worked).
  bool ignoreLanding = false;

 protected:
  void Update() override;

 private:
  void StartTurn();
};

}  // namespace game
