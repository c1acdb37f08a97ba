#pragma once
// The ten states of the flight model's machine, in the order of FlyManeuverStates. Wait does
// nothing: the bird coasts under gravity until StartNextManeuver picks a maneuver. The pursuit
// states (Recover, GainAltitude, Circle, FlyDirect and DiveAttack) are declared here and run in
// pursuit_states.cpp; the perch states (LandOn, Landed, TakeOff and Falling) are in
// perch_states.h and perch_states.cpp.

#include "engine/math/vector3.h"
#include "engine/object/transform.h"
#include "engine/physics/collision.h"
#include "engine/routine/routine.h"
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

// Dives or strikes at an attack target: approaches level, strikes when close and level with
// it, and dives (the only maneuver in which the bird pitches) when it lies steeply below. A
// hit sends "OnPetAttack" to the target's object and ends the visit at the next step.
class PhysicsFlyManeuvers::DiveAttackState final : public fly_states::Bound, public IGetTarget {
 public:
  explicit DiveAttackState(PhysicsFlyManeuvers* owner) : fly_states::Bound(FlyManeuverStates::DiveAttack, owner) {}
  engine::Vector3 target() const override { return fly_states::PointOf(diveTarget.Get(), myBehavior); }
  void OnStateEnter() override;
  void OnStateExit(FlyManeuverStates next) override;
  void OnFixedTick() override;

  // The attack fly target dived on.
  engine::Ref<PetAttackFlyTo> diveTarget;
  bool setAttackTrigger = false;
  bool wasDiving = false;

 private:
  void OnCollide(const engine::Collision& collision);
  // Sets "flyattack01" and opens the short cheat window, once per visit until re-armed.
  void AttackTrigger();
};

// Levels the bird out: brakes and holds the steering point's height for `recoveryDelay`
// (or until a cheat window is open), then starts the still-pending target.
class PhysicsFlyManeuvers::RecoverState final : public fly_states::Resumable, public IGetTarget {
 public:
  explicit RecoverState(PhysicsFlyManeuvers* owner) : fly_states::Resumable(FlyManeuverStates::Recover, owner) {}
  engine::Vector3 target() const override { return fly_states::PointOf(flyTarget.Get(), myBehavior); }
  void OnStateEnter() override;
  engine::Routine Coroutine() override;

  engine::Ref<FlyToTarget> flyTarget;
};

// Climbs before approaching a target too high to reach at cruise climb: brakes into the
// climb, then climbs at low speed towards it. A close attack target turns it into a dive.
class PhysicsFlyManeuvers::GainAltitudeState final : public fly_states::Resumable, public IGetTarget {
 public:
  explicit GainAltitudeState(PhysicsFlyManeuvers* owner)
      : fly_states::Resumable(FlyManeuverStates::GainAltitude, owner) {}
  engine::Vector3 target() const override { return fly_states::PointOf(flyTarget.Get(), myBehavior); }
  void OnStateEnter() override;
  void OnFixedTick() override;
  engine::Routine Coroutine() override;

  engine::Ref<PetAttackFlyTo> paft;
  engine::Ref<FlyToTarget> flyTarget;

 private:
  // No target, a new one pending, or no more climb needed.
  bool Done() const;
};

// Circles a target at its `circleRadius`: heads for the circle's tangent point from outside
// and flies on ahead inside it, climbing over obstacles close to the circle.
class PhysicsFlyManeuvers::CircleState final : public fly_states::Resumable, public IGetTarget {
 public:
  explicit CircleState(PhysicsFlyManeuvers* owner) : fly_states::Resumable(FlyManeuverStates::Circle, owner) {}
  // The current waypoint.
  engine::Vector3 target() const override { return targetPoint; }
  void OnStateEnter() override;
  engine::Routine Coroutine() override;
  // Whether an obstacle ahead is nearer than 8 m; when the bird is within 1 m of the circle
  // (`dispSqrMag` is its squared horizontal distance from the centre) and `destPoint` lies
  // below the obstacle's hit point, `extraCircleHeight` grows to clear it.
  bool CheckExtraCircleHeight(float dispSqrMag, engine::Vector3 destPoint);

  engine::Ref<FlyToTarget> flyTarget;
  engine::Vector3 targetPoint;
  float extraCircleHeight = 0.0f;

 private:
  // The exit test; when it holds, the circle is over (a valid attack target is pended first).
  bool Done() const;
  void End();
};

// Flies straight at the target: slows and hovers onto a landing target, and ends when the
// target is reached, an item is lost, an attack may start or a new target is pending.
class PhysicsFlyManeuvers::FlyDirectState final : public fly_states::Resumable, public IGetTarget {
 public:
  explicit FlyDirectState(PhysicsFlyManeuvers* owner) : fly_states::Resumable(FlyManeuverStates::FlyDirect, owner) {}
  engine::Vector3 target() const override { return fly_states::PointOf(flyTarget.Get(), myBehavior); }
  void OnStateEnter() override;
  void OnStateExit(FlyManeuverStates next) override;
  engine::Routine Coroutine() override;

  engine::Ref<FlyToTarget> flyTarget;

 private:
  void OnCollide(const engine::Collision& collision);
  // One step of steering towards `point` (`disp` from the bird, raised by any extra height;
  // `dist` its horizontal length).
  void Steer(engine::Vector3 point, engine::Vector3 disp, float dist);
};

}  // namespace game

// The perch states (LandOn, Landed, TakeOff, Falling).
#include "game/bird/flight/flight_model/perch_states.h"
