#pragma once
// A marker component with no fields and no behaviour of its own.

#include "engine/object/behaviour.h"

namespace game {

class FlyReturn : public engine::Behaviour {
  AERIE_COMPONENT(FlyReturn, engine::Behaviour)
};

}  // namespace game
