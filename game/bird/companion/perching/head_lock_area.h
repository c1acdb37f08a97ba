#pragma once
// HeadLockArea: the box in front of the player's face inside which the perched bird holds its
// head still relative to the player's eyes, with the eye point the head is held against. The
// last one created is the rig's area.

#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/object/type_info.h"
#include "engine/object/world.h"
#include "engine/physics/box_collider.h"

namespace game {

class HeadLockArea : public engine::Behaviour {
  AERIE_COMPONENT(HeadLockArea, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<HeadLockArea>& t) { t.Field("eyePoint", &HeadLockArea::eyePoint); }

  static inline engine::Ref<HeadLockArea> instance;
  static inline const int resetHook = engine::World::AddResetHook([] { instance.Reset(); });

  engine::Transform* EyePoint() const { return eyePoint.Get(); }
  // The area's box on the same object.
  engine::BoxCollider* Box() const { return GetComponent<engine::BoxCollider>(); }

  engine::Ref<engine::Transform> eyePoint;

 protected:
  void Awake() override { instance = this; }
};

}  // namespace game
