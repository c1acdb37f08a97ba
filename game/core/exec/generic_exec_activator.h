#pragma once
// Switches scene objects when executed: first deactivates every present object of
// `deactivate`, then activates every present object of `activate`, so an object named in both
// ends up active.

#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "game/core/scene_wiring/i_exec.h"

namespace game {

class GenericExecActivator : public engine::Behaviour, public IExec {
  AERIE_COMPONENT(GenericExecActivator, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<GenericExecActivator>& t);

  std::vector<engine::Ref<engine::GameObject>> activate;
  std::vector<engine::Ref<engine::GameObject>> deactivate;

  // Also callable by name from scene events ("Execute").
  void Execute() override;
};

}  // namespace game
