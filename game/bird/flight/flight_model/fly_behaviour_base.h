#pragma once
// The base of the flight behaviours that drive a bird's flight model (the path follower is the
// one there is): it finds the flight model on its object when created and tells listeners when
// it is stopped.
//
// Header only, like the flight-model interface it holds.

#include <memory>  // before the callback list, which uses std::shared_ptr

#include <limits>

#include "engine/events/callback_list.h"
#include "engine/loop/time.h"
#include "engine/object/behaviour.h"
#include "game/bird/flight/flight_model/fly_maneuvers_base.h"

namespace game {

class FlyBehaviourBase : public engine::Behaviour {
  AERIE_COMPONENT(FlyBehaviourBase, engine::Behaviour)

 public:
  // Raises OnStopped while the component is enabled; a disabled one stops nothing.
  virtual void Stop() {
    if (enabled()) OnStopped.Invoke();
  }
  // The flight model is taking off; false without one.
  virtual bool TakingOff() const {
    const FlyManeuversBase* m = maneuvers.Get();
    return m != nullptr && m->TakingOff();
  }

  // The behaviour's share of a physics step, once per step while it is active and enabled.
  // The flight model runs it at the start of its own step and the behaviour's FixedUpdate runs
  // it too: whichever comes first does the work. So the target handed over in a step is the one
  // the flight model steers towards in that same step, whatever order the two components have
  // on the object, and a run repeats exactly.
  void RunPhysicsStep() {
    const float step = engine::Time::fixedTime();
    if (step == lastPhysicsStep_ || !isActiveAndEnabled()) return;
    lastPhysicsStep_ = step;
    PhysicsStep();
  }

  engine::CallbackList<> OnStopped;
  // The flight model on the same object, found when the component is created.
  engine::Ref<FlyManeuversBase> maneuvers;

 protected:
  // Kinds that override it call it first.
  void Awake() override { maneuvers = GetComponent<FlyManeuversBase>(); }
  // What the behaviour does in a physics step (see RunPhysicsStep).
  virtual void PhysicsStep() {}

 private:
  float lastPhysicsStep_ = -std::numeric_limits<float>::infinity();
};

}  // namespace game
