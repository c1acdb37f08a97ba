#pragma once
// The base of the flight behaviours that drive a bird's flight model (the path follower is the
// one there is): it finds the flight model on its object when created and tells listeners when
// it is stopped. The brain commands its bird's behaviour through the virtual calls below, so it
// reaches the follower without linking it (the follower's targets live in the brain's module).
//
// Header only, like the flight-model interface it holds.

#include <memory>  // before the callback list, which uses std::shared_ptr

#include <limits>

#include "engine/events/callback_list.h"
#include "engine/loop/time.h"
#include "engine/object/behaviour.h"
#include "game/bird/flight/flight_model/fly_maneuvers_base.h"

namespace game {

class FlyToTarget;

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

  // Where the bird should go (none: stop). With `restart`, a new flight starts even towards the
  // target already acted on.
  virtual void SetFollowTarget(FlyToTarget* /*target*/, bool /*restart*/) {}
  virtual FlyToTarget* FollowTarget() const { return nullptr; }
  // Puts the bird onto `perch` at once, as the target already acted on.
  virtual void ForceLanding(FlyToTarget* /*perch*/) {}
  // The flight model is about to take off; false without one.
  virtual bool IsPreTakeoff() const {
    const FlyManeuversBase* m = maneuvers.Get();
    return m != nullptr && m->IsPreTakeoff();
  }
  // The lowest or highest flight-stats set becomes the active one.
  virtual void SetLowestStats() {}
  virtual void SetHighestStats() {}
  // Up to this frame number a new maneuver plays no flight-disruption animation.
  virtual void SuppressDisruptUntil(int /*frame*/) {}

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
