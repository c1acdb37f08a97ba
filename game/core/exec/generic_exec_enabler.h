#pragma once
// Switches components when executed: first turns off every present component of `disable`,
// then turns on every present one of `enable`. Behaviours (colliders among them) and renderers
// are switched through their enabled flag; other components have none and are left alone.

#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/component.h"
#include "game/core/scene_wiring/i_exec.h"

namespace game {

class GenericExecEnabler : public engine::Behaviour, public IExec {
  AERIE_COMPONENT(GenericExecEnabler, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<GenericExecEnabler>& t);

  // Sets the enabled flag of a behaviour or a renderer; false for any other component.
  static bool SetComponentEnabled(engine::Component* component, bool value);

  std::vector<engine::Ref<engine::Component>> enable;
  std::vector<engine::Ref<engine::Component>> disable;

 private:
  void Execute() override;
};

}  // namespace game
