#pragma once
// The perch states of the flight model's machine: LandOn (the final approach and touch-down),
// Landed (perched, the body kinematic), TakeOff (the take-off before the launch) and Falling
// (a bird made to drop out of the sky). Included at the end of fly_maneuver_states.h, which
// declares the shared helpers they use.

#include "game/bird/flight/flight_model/fly_maneuver_states.h"

namespace game {

class PhysicsFlyManeuvers::LandOnState final : public fly_states::Resumable, public IGetTarget {
 public:
  explicit LandOnState(PhysicsFlyManeuvers* owner) : fly_states::Resumable(FlyManeuverStates::LandOn, owner) {}
  engine::Vector3 target() const override { return fly_states::PointOf(flyTarget.Get(), myBehavior); }

  engine::Ref<FlyToTarget> flyTarget;
};

class PhysicsFlyManeuvers::LandedState final : public fly_states::Bound {
 public:
  explicit LandedState(PhysicsFlyManeuvers* owner) : fly_states::Bound(FlyManeuverStates::Landed, owner) {}
};

class PhysicsFlyManeuvers::TakeOffState final : public fly_states::Bound {
 public:
  explicit TakeOffState(PhysicsFlyManeuvers* owner) : fly_states::Bound(FlyManeuverStates::TakeOff, owner) {}

  SimpleTimer takeOffTimer;
  engine::Ref<FlyToTarget> flyTarget;
};

class PhysicsFlyManeuvers::FallingState final : public fly_states::Bound {
 public:
  explicit FallingState(PhysicsFlyManeuvers* owner) : fly_states::Bound(FlyManeuverStates::Falling, owner) {}

  // The rest timer.
  SimpleTimer vertVelTimer;
};

}  // namespace game
