#pragma once
// The minimal explosive: marks an object (a bomb) that explodes. The bird's attack activity
// asks whether the object it carries is one. The world's interactables replace it with the
// explosion, its targets and reactions.

#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"

namespace game {

class ExploderBase : public engine::Behaviour {
  AERIE_COMPONENT(ExploderBase, engine::Behaviour)
};

}  // namespace game
