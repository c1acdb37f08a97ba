#pragma once
// The minimal map icon: the bird's marker on the map, whose object the perched bird hides
// while it sits on the hand. `shown` follows the object's activation. The user-interface
// subsystem replaces it with the icons of the world map, minimap and radar.

#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/type_info.h"

namespace game {

class MegamapIcon : public engine::Behaviour {
  AERIE_COMPONENT(MegamapIcon, engine::Behaviour)

 public:
  // Shows or hides the icon's object.
  void SetShown(bool show) { gameObject()->SetActive(show); }
  bool shown() const { return gameObject()->activeInHierarchy(); }
};

}  // namespace game
