#pragma once
// Sets a trigger parameter on each of a list of animators when executed: the animator at a
// position gets the trigger named at the same position of `triggers`. An animator without a
// name at its position (the name list is shorter) is skipped.

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/object/behaviour.h"
#include "game/core/scene_wiring/i_exec.h"

namespace game {

class GenericExecAnimTriggers : public engine::Behaviour, public IExec {
  AERIE_COMPONENT(GenericExecAnimTriggers, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<GenericExecAnimTriggers>& t);

  std::vector<engine::Ref<engine::Animator>> anims;
  std::vector<std::string> triggers;

 private:
  void Execute() override;
};

}  // namespace game
