#pragma once
// The minimal camera controller of the hand-held map: where the player stands in the map
// camera's view, which the glove's map close-up follows. The user-interface subsystem replaces
// it with the map camera.

#include "engine/math/vector2.h"
#include "engine/object/behaviour.h"
#include "engine/object/world.h"

namespace game {

class MegamapCameraController : public engine::Behaviour {
  AERIE_COMPONENT(MegamapCameraController, engine::Behaviour)

 public:
  // The controller; none before one is created.
  static MegamapCameraController* instance() { return current.Get(); }

  // The player's rig position in the map camera's viewport (0 to 1 on both axes); the middle
  // of the view while there is no map camera.
  static engine::Vector2 GetPlayerPoint() {
    const MegamapCameraController* controller = instance();
    return controller != nullptr ? controller->playerPoint : engine::Vector2(0.5f, 0.5f);
  }

  engine::Vector2 playerPoint{0.5f, 0.5f};

 protected:
  void Awake() override { current = this; }

 private:
  static inline engine::Ref<MegamapCameraController> current;
  static inline const int resetHook = engine::World::AddResetHook([] { current.Reset(); });
};

}  // namespace game
