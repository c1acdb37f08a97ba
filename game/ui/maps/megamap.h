#pragma once
// The minimal hand-held map: the component that marks the map's pickup, which the global
// input step looks for on the object a grab tool holds. The user-interface subsystem
// replaces it with the map.

#include "engine/object/behaviour.h"

namespace game {

class Megamap : public engine::Behaviour {
  AERIE_COMPONENT(Megamap, engine::Behaviour)
};

}  // namespace game
