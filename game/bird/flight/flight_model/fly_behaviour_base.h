#pragma once
// The base of the flight behaviours that drive a bird's flight model (the path follower is the
// one there is): it finds the flight model on its object when created and tells listeners when
// it is stopped.
//
// Header only, like the flight-model interface it holds.

#include <memory>  // before the callback list, which uses std::shared_ptr

#include "engine/events/callback_list.h"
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

  engine::CallbackList<> OnStopped;
  // The flight model on the same object, found when the component is created.
  engine::Ref<FlyManeuversBase> maneuvers;

 protected:
  // Kinds that override it call it first.
  void Awake() override { maneuvers = GetComponent<FlyManeuversBase>(); }
};

}  // namespace game
