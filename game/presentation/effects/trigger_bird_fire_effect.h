#pragma once
// TriggerBirdFireEffect: on the bird's head equipment, plays its fire particles for 2 s when
// the bird breathes fire (the breathe-fire trigger calls TriggerNow 3 s after its own call).

#include <vector>

#include "engine/object/behaviour.h"
#include "engine/render/particle_system.h"
#include "game/core/timers/simple_timer.h"

namespace game {

class TriggerBirdFireEffect : public engine::Behaviour {
  AERIE_COMPONENT(TriggerBirdFireEffect, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<TriggerBirdFireEffect>& t);

  // Enables the component and plays each particle system whose object is active.
  void TriggerNow();

  std::vector<engine::Ref<engine::ParticleSystem>> particles;
  SimpleTimer timer;

 protected:
  void Update() override;
};

}  // namespace game
