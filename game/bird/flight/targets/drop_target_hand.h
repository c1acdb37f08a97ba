#pragma once
// The fly target at the player's hand where the bird hands over what it carries. One per
// scene.

#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"
#include "engine/object/world.h"
#include "game/bird/flight/brain/fly_to_target.h"

namespace game {

class DropTargetHand : public engine::Behaviour {
  AERIE_COMPONENT(DropTargetHand, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<DropTargetHand>& t) { t.Field("flyTarget", &DropTargetHand::flyTarget); }

  // Set when the component is created and never cleared (a destroyed one reads as none).
  static inline engine::Ref<DropTargetHand> instance;
  static inline const int resetHook = engine::World::AddResetHook([] { instance.Reset(); });

  FlyToTarget* FlyTarget() const { return flyTarget.Get(); }

  engine::Ref<FlyToTarget> flyTarget;

 protected:
  void Awake() override { instance = this; }
};

}  // namespace game
