#pragma once
// The minimal gaze cursor: the flags by which a head-aimed choice of the hand interaction asks
// for the highlighted look, and the whistle's aim asks for the cursor to be shown, in the
// current frame. The user-interface subsystem replaces it with the cursor that shows it.

#include "engine/object/behaviour.h"
#include "engine/object/world.h"

namespace game {

class EyeCursor : public engine::Behaviour {
  AERIE_COMPONENT(EyeCursor, engine::Behaviour)

 public:
  // Set for the current frame when a head-aimed choice found a trigger.
  static inline bool highlighted = false;
  // Set for the current frame to show the cursor (the whistle sets it while aiming).
  static inline bool visible = false;

 private:
  static inline const int resetHook = engine::World::AddResetHook([] {
    highlighted = false;
    visible = false;
  });
};

}  // namespace game
