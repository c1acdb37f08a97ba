#pragma once
// Invokes an authored event list when executed and, with ExecuteOnEnable, each time it is
// enabled.

#include "engine/events/scene_event.h"
#include "engine/object/behaviour.h"
#include "game/core/scene_wiring/i_exec.h"

namespace game {

class GenericEventDispatcher : public engine::Behaviour, public IExec {
  AERIE_COMPONENT(GenericEventDispatcher, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<GenericEventDispatcher>& t);

  void Execute() override { events.Invoke(); }

  engine::SceneEvent events;
  bool ExecuteOnEnable = false;

 protected:
  void OnEnable() override {
    if (ExecuteOnEnable) Execute();
  }
};

}  // namespace game
