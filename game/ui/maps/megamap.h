#pragma once
// The minimal hand-held map: the component that marks the map's pickup, which the global
// input step looks for on the object a grab tool holds, and the landmark the player stands
// at, which the drawing surface records. The user-interface subsystem replaces it with the
// map.

#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"

namespace game {

class Megamap : public engine::Behaviour {
  AERIE_COMPONENT(Megamap, engine::Behaviour)

 public:
  // Records (activates) the landmark at which the player stands, if there is one; afterwards
  // there is nothing more to record there. Each landmark recorded is counted.
  void DrawCurrentLandmark() {
    engine::GameObject* landmark = currentLandmark.Get();
    if (landmark == nullptr) return;
    landmark->SetActive(true);
    currentLandmark.Reset();
    ++landmarksDrawn;
  }

  // The landmark at which the player stands and that is not yet recorded, or none.
  engine::Ref<engine::GameObject> currentLandmark;
  int landmarksDrawn = 0;
};

}  // namespace game
