#pragma once
// TriggerBirdBreatheFire: scene wiring that makes the bird breathe fire: when the active bird
// wears head gear with a fire effect, the effect plays 3 s later (the bird's breath builds up
// first).

#include "engine/object/behaviour.h"
#include "game/core/scene_wiring/i_exec.h"

namespace game {

class TriggerBirdBreatheFire : public engine::Behaviour, public IExec {
  AERIE_COMPONENT(TriggerBirdBreatheFire, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<TriggerBirdBreatheFire>&) {}

  static constexpr float kBreatheDelay = 3.0f;

  void Execute() override;
};

}  // namespace game
