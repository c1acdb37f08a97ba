#pragma once
// Executes a list of other components: every present entry that offers IExec, in list order.
// With executeOnEnable it also runs each time it is enabled, including when its scene content
// is first activated. Components that fire on game events derive from it.

#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/object.h"
#include "game/core/scene_wiring/i_exec.h"

namespace game {

class GenericExecDispatcher : public engine::Behaviour, public IExec {
  AERIE_COMPONENT(GenericExecDispatcher, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<GenericExecDispatcher>& t);

  void Execute() override;

  std::vector<engine::Ref<engine::Object>> execs;
  bool executeOnEnable = false;

 protected:
  void OnEnable() override;
};

}  // namespace game
