#pragma once
// The perch states of the flight model's machine: LandOn (the final approach and touch-down),
// Landed (perched, the body kinematic), TakeOff (the take-off before the launch) and Falling
// (a bird made to drop out of the sky, which lands where it comes to rest). Included at the end
// of fly_maneuver_states.h, which declares the shared helpers they use.
//
// The launch: leaving Landed for anything but TakeOff, TakeOff for anything but Landed, or
// Falling for anything but Landed makes the body dynamic again and gives it the flight model's
// `startingVelocity`, with a hop of `jumpSpeed` straight up added when that velocity is weaker
// than about 0.45 m/s (|v|^2 < 0.2).

#include "game/bird/flight/flight_model/fly_maneuver_states.h"

namespace game {

class PhysicsFlyManeuvers::LandOnState final : public fly_states::Resumable, public IGetTarget {
 public:
  explicit LandOnState(PhysicsFlyManeuvers* owner) : fly_states::Resumable(FlyManeuverStates::LandOn, owner) {}
  engine::Vector3 target() const override { return fly_states::PointOf(flyTarget.Get(), myBehavior); }

  // Takes over the pending target.
  void OnStateEnter() override;
  // Leaving without touching down ends the landing approach (pre-landing animation and the
  // glove's pre-landing pose) at once.
  void OnStateExit(FlyManeuverStates nextState) override;
  // The final approach: steers each physics step until the bird is within 2 cm of the perch
  // (or its last step carried it past within 2 cm), then touches down.
  engine::Routine Coroutine() override;

  // The perch it lands on.
  engine::Ref<FlyToTarget> flyTarget;

 private:
  // One step of the approach towards `point`, `disp` away.
  void Steer(engine::Vector3 point, engine::Vector3 disp);
};

class PhysicsFlyManeuvers::LandedState final : public fly_states::Bound {
 public:
  explicit LandedState(PhysicsFlyManeuvers* owner) : fly_states::Bound(FlyManeuverStates::Landed, owner) {}
  // The body sits kinematic on the perch; no launch velocity is kept.
  void OnStateEnter() override;
  void OnStateExit(FlyManeuverStates nextState) override;
};

class PhysicsFlyManeuvers::TakeOffState final : public fly_states::Bound {
 public:
  explicit TakeOffState(PhysicsFlyManeuvers* owner) : fly_states::Bound(FlyManeuverStates::TakeOff, owner) {}
  // Keeps the pending target pending, holds the body still and tells the brain.
  void OnStateEnter() override;
  void OnStateExit(FlyManeuverStates nextState) override;
  // Once `takeOffTime` has run out: the take-off ends and the next maneuver starts.
  void OnFixedTick() override;

  SimpleTimer takeOffTimer;
  // The target the bird takes off towards.
  engine::Ref<FlyToTarget> flyTarget;
};

class PhysicsFlyManeuvers::FallingState final : public fly_states::Bound {
 public:
  explicit FallingState(PhysicsFlyManeuvers* owner) : fly_states::Bound(FlyManeuverStates::Falling, owner) {}
  // Drops the pending target.
  void OnStateEnter() override;
  void OnStateExit(FlyManeuverStates nextState) override;
  // Keeps the heading level, brakes gently, caps the fall speed, and once the bird has been
  // at rest for 0.5 s lands it where it lies on `fallLandingtarget`.
  void OnFixedTick() override;

  // The rest timer.
  SimpleTimer vertVelTimer;

 private:
  // The missing fall perch is reported once per fall.
  bool reportedNoPerch = false;
};

}  // namespace game
