#pragma once
// BirdAutoDamage: puts the bird's health (1 - damage) into a range, for scene parts that start
// with the bird hurt (or no worse than some health). Health above the range is taken away as
// damage without needles; health below it is healed, down to what the stuck needles allow.

#include "engine/object/behaviour.h"

namespace game {

class BirdAutoDamage : public engine::Behaviour {
  AERIE_COMPONENT(BirdAutoDamage, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<BirdAutoDamage>& t);

  // Moves the current bird's health into [minHealth, maxHealth]; nothing without a bird.
  void SetHealthToRange();

  float minHealth = 0.0f;
  float maxHealth = 1.0f;
  // Applied each time the component is enabled while a bird exists.
  bool setHealthOnEnable = false;

 protected:
  void OnEnable() override;
};

}  // namespace game
