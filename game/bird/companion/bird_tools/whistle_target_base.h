#pragma once
// The minimal whistle target: something the whistle can send the bird to, whose requirements
// (what the bird must carry or be able to do) change with the bird's state. The whistle tool
// finishes it; until then the calls to re-check every target are counted.

#include "engine/object/behaviour.h"
#include "engine/object/world.h"

namespace game {

class WhistleTargetBase : public engine::Behaviour {
  AERIE_COMPONENT(WhistleTargetBase, engine::Behaviour)

 public:
  // Re-checks every whistle target's requirements against the bird's state.
  static void UpdateAllRequirements() { ++requirementUpdates; }
  static inline int requirementUpdates = 0;

 private:
  static inline const int requirementsResetHook = engine::World::AddResetHook([] { requirementUpdates = 0; });
};

}  // namespace game
