#pragma once
// The bird's flight model: a rigid body with gravity that is moved only by the accelerations
// and velocity changes added here each physics step, while its heading is set directly (no
// torque). The path follower and the brain talk to it through FlyManeuversBase; it decides
// how to reach the target it was handed with a ten-state machine, senses obstacles ahead and
// towards the steering point, tracks the bird's effort for the animator, banks the body
// visually, colours the speed trails, bounces off terrain, and tells the bird's other
// components when it touches down ("OnLanded", with the perch) and takes off ("OnTakeOff").
//
// The steering controllers the states use (turn, forward speed, climb, hover-translate, the
// wobble, the circle waypoint) are operations of this class too.
//
// Arithmetic stays IEEE (the build uses no fast-math): a degenerate controller output that is
// not a number reaches AddAcceleration's check, which reports and ignores it.
//
//   - type: PhysicsFlyManeuvers
//     fields: {anim: {ref: 1, component: Animator}, fallLandingtarget: {ref: 7, component: FlyToTarget},
//              trailMinSpeed: 4, trailMaxSpeed: 14, trails: [{ref: 8, component: TrailRenderer}]}

#include <memory>  // before the callback list, which uses std::shared_ptr
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/math/gradient.h"
#include "engine/math/vector3.h"
#include "engine/physics/collision.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/trail_renderer.h"
#include "engine/routine/routine.h"
#include "game/bird/flight/flight_model/fly_maneuvers_base.h"
#include "game/core/containers/circular_buffer.h"
#include "game/core/state_machine/dk_state_machine.h"
#include "game/core/timers/simple_timer.h"

namespace game {

class FlyStats;
class FlyToTarget;

class PhysicsFlyManeuvers : public FlyManeuversBase {
  AERIE_COMPONENT(PhysicsFlyManeuvers, FlyManeuversBase)

 public:
  static void Describe(engine::TypeBuilder<PhysicsFlyManeuvers>& t);

  enum class FlyManeuverStates : int32_t {
    Wait = 0,
    DiveAttack = 1,
    Recover = 2,
    GainAltitude = 3,
    Circle = 4,
    FlyDirect = 5,
    LandOn = 6,
    Landed = 7,
    TakeOff = 8,
    Falling = 9,
  };
  using States = FlyManeuverStates;

  // A state that steers towards a point: obstacle sensing casts towards it and disregards a
  // trigger volume that contains it.
  class IGetTarget {
   public:
    virtual ~IGetTarget() = default;
    virtual engine::Vector3 target() const = 0;
  };

  // The states, in the order of the enumeration (defined in flight_states.h and
  // landing_states.h).
  class WaitState;
  class DiveAttackState;
  class RecoverState;
  class GainAltitudeState;
  class CircleState;
  class FlyDirectState;
  class LandOnState;
  class LandedState;
  class TakeOffState;
  class FallingState;

  PhysicsFlyManeuvers();
  ~PhysicsFlyManeuvers() override;

  // --- FlyManeuversBase ---
  bool IsPreTakeoff() const override { return InState(States::TakeOff); }
  bool flying() const override;
  void ManeuverTo(FlyToTarget* target, bool noCheat) override;
  void ManeuverTo(FlyToTarget* target, engine::Vector3 velocity, bool noCheat) override;
  void ForceLanding(FlyToTarget* target) override;
  bool TakingOff() const override { return InState(States::TakeOff); }
  void SetHandLaunch(engine::Vector3 handLaunch) override;
  void Fall() override;
  void UpdateStats(FlyTo* flyto) override;

  // A development launch off the perch towards `testLaunchTarget`; only while landed.
  void TestLaunch();
  bool CanCheatNow() const;
  // The current state's value (Wait before creation).
  FlyManeuverStates state() const { return stateMachine.currentState() ? stateMachine.state() : States::Wait; }
  bool InState(FlyManeuverStates s) const {
    return stateMachine.currentState() != nullptr && stateMachine.state() == s;
  }

  // --- Used by the states ---
  void StartNextManeuver();
  void StartAttackManeuver();
  bool NeedsExtraClimb(FlyToTarget* target) const;
  bool WithinLandingRange(FlyToTarget* target) const;
  // The two checks that end a direct flight (defined with the pursuit states): whether an
  // attack target may be attacked now, and whether an item target is still worth flying at
  // (`distSq`: the squared distance to it).
  bool AttackCheck(FlyToTarget* target);
  bool ItemCheck(FlyToTarget* target, float distSq);
  // Adds `accel` to this step's effort and, with `applyForce`, to the body as an acceleration.
  // A component that is not a number (or is infinite) is reported and the call ignored.
  void AddAcceleration(engine::Vector3 accel, bool applyForce);
  void SetLanding(FlyToTarget* target);
  void CancelLanding(bool force);
  void FinishLanding(FlyToTarget* target);
  void FinishTakeoff();
  void PreTakeoff();
  // Message handlers.
  void OnLanded(FlyToTarget* landTarget);
  void OnTakeOff();

  // --- Steering controllers ---
  // Turns the heading towards the point (level, never pitched or rolled) at most by the turn
  // rate of the speed, cancels sideways drift and sets the bank. A point that is not finite
  // is logged and the heading kept.
  void TurnTowardsPoint(engine::Vector3 point);
  // Forward-speed control along the bird's forward axis.
  void AccelToSpeed(float targetSpeed, float maxAccelPercent);
  void AccelToSpeedPercent(float percent);
  void AccelerateToPercent(float val);
  void AccelerateToDesiredSpeedForAngle(engine::Vector3 point);
  void ClimbTowardsAltitude(float y, engine::Vector3 pointDest, float maxObstacleDistSq);
  void ClimbTowardsAltitude(float y, engine::Vector3 pointDest, float timeToDest, float maxObstacleDistSq,
                            bool directObstacleOnly);
  // Turn, climb and speed towards the point; whether the bird is within `tolerance` of it.
  bool FlyTowardsPoint(engine::Vector3 point, float tolerance);
  // The waypoint that starts a circle round the target: 5 m ahead inside the circle, else the
  // tangent point seen from the bird, clockwise.
  engine::Vector3 CalculateCircleStartPos(FlyToTarget* target);
  void PhysicsTranslateTo(engine::Vector3 goal, float maxSpeed);
  void VTOLTowardsPoint(engine::Vector3 point);
  bool isDirectObstacleCloser(engine::Vector3 target) const;
  void UpdateWobble();

  // --- Authored ---
  engine::Ref<FlyToTarget> fallLandingtarget;
  engine::Gradient trailColorBySpeed;
  float trailMinSpeed = 0.0f;
  float trailMaxSpeed = 1.0f;
  std::vector<engine::Ref<engine::TrailRenderer>> trails;
  engine::Ref<engine::Transform> trailVelocityTransform;

  // --- Run time ---
  engine::Ref<FlyStats> stats;
  engine::Ref<engine::Rigidbody> body;
  engine::Ref<engine::SphereCollider> coll;
  engine::Ref<FlyToTarget> nextManeuverTarget;
  bool landing = false;
  // The token the states' routines yield to wait for the next physics step.
  static inline engine::WaitForFixedUpdate fixedWait;
  float cheatFinishTime = 0.0f;
  float cheatAnimDuration = 1.0f;
  float desiredBank = 0.0f;
  float currentBank = 0.0f;
  engine::Vector3 startingVelocity;
  engine::Ref<engine::Collider> obstacleSentinel;
  engine::Ref<engine::Collider> directObstacleSentinel;
  bool hasObstacle = false;
  engine::RaycastHit currentObstacle;
  bool hasDirectObstacle = false;
  engine::RaycastHit currentDirectObstacle;
  bool lastCastForward = false;
  int lastObstacleCheckFrame = -1;
  float endClimbObstacleTime = 0.0f;
  engine::RaycastHit climbObstacle;
  SimpleTimer cancelLandingTimer;
  engine::Ref<FlyToTarget> landTarget;
  float diveAttackPause = 0.0f;
  engine::Vector3 trailTransformLastPosition;
  float currentWobbleVertVel = 0.0f;
  float currentWobbleAngVel = 0.0f;
  float currentVertWobble = 0.0f;
  float currentTurnWobble = 0.0f;
  SimpleTimer currentWobbleTimer;
  engine::CallbackList<const engine::Collision&> OnCollision;
  int bounceLayers = 0;
  DkStateMachine<FlyManeuverStates> stateMachine{10};
  CircularBuffer<engine::Vector3> recentAppliedAcceleration{10, engine::Vector3::zero};
  engine::Vector3 thisFrameTotalAccel;
  engine::Vector3 totalEffort;
  engine::Ref<FlyToTarget> testLaunchTarget;
  engine::Vector3 testLaunchVel;

  // The state objects, by value (also held by the machine).
  std::shared_ptr<WaitState> waitState;
  std::shared_ptr<DiveAttackState> diveAttackState;
  std::shared_ptr<RecoverState> recoverState;
  std::shared_ptr<GainAltitudeState> gainAltitudeState;
  std::shared_ptr<CircleState> circleState;
  std::shared_ptr<FlyDirectState> flyDirectState;
  std::shared_ptr<LandOnState> landOnState;
  std::shared_ptr<LandedState> landedState;
  std::shared_ptr<TakeOffState> takeOffState;
  std::shared_ptr<FallingState> fallingState;

  // The wobble's fade near a destination at this horizontal distance (1 when far, 0 close).
  float WobbleFactor(float horizontalDistance) const;
  // Runs obstacle sensing now (at most once per odd frame, as each physics step does).
  void ObstacleCheck();

 protected:
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;

 private:
  FlyStats* S() const { return stats.Get(); }
  float Step() const;
  engine::Vector3 Position() const;
  engine::Vector3 Velocity() const;
  engine::Quaternion Rotation() const;
  // Sets the heading along a level forward with world up, without spin.
  void SetHeading(engine::Vector3 flatForward);
  // The flight-disruption animation, and the cheat window for `duration` seconds.
  void Disrupt(float duration);
  // Applies a mass-independent acceleration to the body without recording it.
  void Apply(engine::Vector3 accel);
  void SetGlovePreland(bool value);
  bool WobbleOn() const;
  void DropDestroyedObstacles();
  void ClearObstacles();
  void TerrainBounce(const engine::Collision& collision);
  void SetTrails();
  // The sphere casts of sensing from `start` along `dir` over `distance`; true with the
  // nearer of the counting hits.
  bool SenseCast(engine::Vector3 start, engine::Vector3 dir, float distance, const IGetTarget* steering,
                 engine::RaycastHit& hit);
  bool TriggerContainsSteeringPoint(const engine::Collider* trigger, const IGetTarget* steering) const;
  IGetTarget* Steering() const;
};

}  // namespace game
