#pragma once
// The ten states of the flight model's machine, in the order of FlyManeuverStates. Wait does
// nothing: the bird coasts under gravity until StartNextManeuver picks a maneuver. The others
// hold what they steer towards and the fields they keep; their maneuvers (the pursuit states
// Recover, GainAltitude, Circle, FlyDirect and DiveAttack, and the perch states LandOn,
// Landed, TakeOff and Falling) are still to be written and do nothing yet.

#include "engine/math/vector3.h"
#include "engine/object/transform.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/flight_model/physics_fly_maneuvers.h"
#include "game/core/state_machine/dk_coroutine_state.h"
#include "game/core/state_machine/dk_state.h"
#include "game/core/timers/simple_timer.h"
#include "game/enemies/targets/pet_attack_fly_to.h"
#include "game/enemies/targets/pet_attack_target.h"

namespace game {

namespace fly_states {
using States = PhysicsFlyManeuvers::FlyManeuverStates;
using Bound = DkBehaviorState<States, PhysicsFlyManeuvers*>;
using Resumable = DkCoroutineState<States, PhysicsFlyManeuvers*>;

// The target's position for the bird's body, or without a target the bird's own position.
inline engine::Vector3 PointOf(FlyToTarget* target, PhysicsFlyManeuvers* owner) {
  engine::Rigidbody* body = owner->body.Get();
  if (target != nullptr) return target->GetActualTargetPosition(body);
  return body != nullptr ? body->position() : owner->transform()->position();
}
}  // namespace fly_states

class PhysicsFlyManeuvers::WaitState final : public DkState<FlyManeuverStates> {
 public:
  WaitState() : DkState(FlyManeuverStates::Wait) {}
};

class PhysicsFlyManeuvers::DiveAttackState final : public fly_states::Bound, public IGetTarget {
 public:
  explicit DiveAttackState(PhysicsFlyManeuvers* owner) : fly_states::Bound(FlyManeuverStates::DiveAttack, owner) {}
  engine::Vector3 target() const override { return fly_states::PointOf(diveTarget.Get(), myBehavior); }

  // The attack fly target dived on (the Part's `target`).
  engine::Ref<PetAttackFlyTo> diveTarget;
  bool setAttackTrigger = false;
  bool wasDiving = false;
};

class PhysicsFlyManeuvers::RecoverState final : public fly_states::Resumable, public IGetTarget {
 public:
  explicit RecoverState(PhysicsFlyManeuvers* owner) : fly_states::Resumable(FlyManeuverStates::Recover, owner) {}
  engine::Vector3 target() const override { return fly_states::PointOf(flyTarget.Get(), myBehavior); }

  engine::Ref<FlyToTarget> flyTarget;
};

class PhysicsFlyManeuvers::GainAltitudeState final : public fly_states::Resumable, public IGetTarget {
 public:
  explicit GainAltitudeState(PhysicsFlyManeuvers* owner)
      : fly_states::Resumable(FlyManeuverStates::GainAltitude, owner) {}
  engine::Vector3 target() const override { return fly_states::PointOf(flyTarget.Get(), myBehavior); }

  engine::Ref<PetAttackFlyTo> paft;
  engine::Ref<FlyToTarget> flyTarget;
};

class PhysicsFlyManeuvers::CircleState final : public fly_states::Resumable, public IGetTarget {
 public:
  explicit CircleState(PhysicsFlyManeuvers* owner) : fly_states::Resumable(FlyManeuverStates::Circle, owner) {}
  // The current waypoint.
  engine::Vector3 target() const override { return targetPoint; }

  engine::Ref<FlyToTarget> flyTarget;
  engine::Vector3 targetPoint;
  float extraCircleHeight = 0.0f;
};

class PhysicsFlyManeuvers::FlyDirectState final : public fly_states::Resumable, public IGetTarget {
 public:
  explicit FlyDirectState(PhysicsFlyManeuvers* owner) : fly_states::Resumable(FlyManeuverStates::FlyDirect, owner) {}
  engine::Vector3 target() const override { return fly_states::PointOf(flyTarget.Get(), myBehavior); }

  engine::Ref<FlyToTarget> flyTarget;
};

}  // namespace game

// The perch states (LandOn, Landed, TakeOff, Falling).
#include "game/bird/flight/flight_model/perch_states.h"
