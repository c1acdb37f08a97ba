#pragma once
// The height above which an item held in the hand counts as held up for the bird to take:
// only the height of this component's transform matters. One per scene.

#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"

namespace game {

class BirdPickupObjectArea : public engine::Behaviour {
  AERIE_COMPONENT(BirdPickupObjectArea, engine::Behaviour)

 public:
  // Set when an area is created and never cleared (a destroyed area reads as none).
  static inline engine::Ref<BirdPickupObjectArea> instance;
  static inline const int resetHook = engine::World::AddResetHook([] { instance.Reset(); });

  // Strictly above the area's height.
  bool InArea(const engine::Vector3& pos) const { return pos.y > transform()->position().y; }

 protected:
  void Awake() override { instance = this; }
};

}  // namespace game
