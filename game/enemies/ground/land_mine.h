#pragma once
// The minimal land mine: what the bird's digging does to a mine it uncovers. The enemies
// subsystem replaces it with the warning, arming and explosion.

#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/type_info.h"

namespace game {

class LandMine : public engine::Behaviour {
  AERIE_COMPONENT(LandMine, engine::Behaviour)

 public:
  // The mine is dug out: its scene object is switched off for good.
  void Deactivate() { gameObject()->SetActive(false); }
};

}  // namespace game
