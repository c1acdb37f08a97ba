#pragma once
// Declares a single-frame expense of `cost` when its object is brought into the world, for
// objects that are costly to wake.

#include "engine/object/behaviour.h"

namespace game {

class ExpensiveAwake : public engine::Behaviour {
  AERIE_COMPONENT(ExpensiveAwake, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<ExpensiveAwake>& t) { t.Field("cost", &ExpensiveAwake::cost); }

  float cost = 5.0f;

 protected:
  void Awake() override;
};

}  // namespace game
