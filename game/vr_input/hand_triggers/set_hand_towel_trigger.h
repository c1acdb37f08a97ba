#pragma once
// SetHandTowelTrigger: what scene events call to hand the towel to the left glove. The glove
// has no towel pose, so the request changes nothing there.

#include "engine/object/behaviour.h"

namespace game {

class SetHandTowelTrigger : public engine::Behaviour {
  AERIE_COMPONENT(SetHandTowelTrigger, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<SetHandTowelTrigger>& t);

  void Execute();
};

}  // namespace game
