/*
 * Flies a bird's rigidbody through a state machine of maneuvers, from perch to air and back. A
 * target given to ManeuverTo is stored, and StartNextManeuver picks the state that suits the
 * bird's pose and that target. Each physics step refreshes wobble and obstacle hits, ticks the
 * current state, then files the accelerations recorded in that step into a ten-step effort used
 * for animation. The steering methods turn a point into a heading and forces, using the flight
 * stats and the shared obstacle hits. Awake must run first, because it finds the components and
 * builds the states.
 */
#include "game/bird/flight/flight_model/physics_fly_maneuvers.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/math/random.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/physics/physics.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/flight_model/fly_maneuver_states.h"
#include "game/bird/flight/flight_model/fly_stats.h"
#include "game/bird/flight/fly_to/fly_to.h"
#include "game/bird/flight/targets/fly_to_target_hand.h"
#include "game/core/scenes/preallocations.h"
#include "game/core/scenes/write_console.h"
#include "game/core/timers/game_clock.h"
#include "game/enemies/targets/pet_attack_fly_to.h"
#include "game/enemies/targets/pet_attack_target.h"
#include "game/vr_input/hands/hand_animator.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;
using engine::Mathf::Clamp;
using engine::Mathf::Max;
using engine::Mathf::Min;

namespace {

// Passed as the obstacle distance limit where an obstacle ahead should count however far off it
// is.
constexpr float kLargestFloat = std::numeric_limits<float>::max();

Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }
float Now() { return clock::LevelTime(); }
// False for NaN as well as for infinity in x, y or z, so one test covers both kinds of bad vector.
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void PhysicsFlyManeuvers::Describe(engine::TypeBuilder<PhysicsFlyManeuvers>& t) {
  t.Field("fallLandingtarget", &PhysicsFlyManeuvers::fallLandingtarget);
  t.Field("trailColorBySpeed", &PhysicsFlyManeuvers::trailColorBySpeed);
  t.Field("trailMinSpeed", &PhysicsFlyManeuvers::trailMinSpeed);
  t.Field("trailMaxSpeed", &PhysicsFlyManeuvers::trailMaxSpeed);
  t.Field("trails", &PhysicsFlyManeuvers::trails);
  t.Field("trailVelocityTransform", &PhysicsFlyManeuvers::trailVelocityTransform);
  t.Field("testLaunchTarget", &PhysicsFlyManeuvers::testLaunchTarget);
  t.Field("testLaunchVel", &PhysicsFlyManeuvers::testLaunchVel);
  // These two names must match the strings sent by FinishLanding and FinishTakeoff; that is how
  // the messages find their handlers here.
  t.Method("OnLanded", &PhysicsFlyManeuvers::OnLanded);
  t.Method("OnTakeOff", &PhysicsFlyManeuvers::OnTakeOff);
}

PhysicsFlyManeuvers::PhysicsFlyManeuvers() = default;
PhysicsFlyManeuvers::~PhysicsFlyManeuvers() = default;

// --- Creation and the per-step work ---------------------------------------------------------

void PhysicsFlyManeuvers::Awake() {
  // The speed trails belong to one headset's look; elsewhere the bird flies without them.
  if (!VRModeManager::neoMode) {
    for (auto& trail : trails) {
      engine::TrailRenderer* r = trail.Get();
      if (r == nullptr) continue;
      // A trail on the bird's own object loses just its renderer, since destroying that object
      // would destroy the bird. A trail on a separate object goes together with its object.
      if (r->gameObject() == gameObject()) {
        engine::Object::Destroy(r);
      } else {
        engine::Object::Destroy(r->gameObject());
      }
    }
    // An empty list also makes Update skip SetTrails.
    trails.clear();
  }
  // Unparented so that the landing spot for a fall does not move along with the bird.
  if (FlyToTarget* fallen = fallLandingtarget.Get()) fallen->transform()->SetParent(nullptr, true);
  stats = GetComponent<FlyStats>();
  body = GetComponent<engine::Rigidbody>();
  coll = GetComponent<engine::SphereCollider>();
  // A missing component is reported but does not stop the setup. The methods below test for null
  // and fall back, for example to the transform's position or to a velocity of zero.
  if (!body)
    engine::Debug::LogError(fmt::format("PhysicsFlyManeuvers on '{}': no Rigidbody; the bird cannot fly", name()),
                            this);
  if (!coll)
    engine::Debug::LogError(
        fmt::format("PhysicsFlyManeuvers on '{}': no SphereCollider; obstacle sensing is off", name()), this);
  if (!stats)
    engine::Debug::LogError(fmt::format("PhysicsFlyManeuvers on '{}': no FlyStats; the bird does not steer", name()),
                            this);
  // Second way for a surface to qualify in TerrainBounce, next to the "Ground" tag.
  bounceLayers = engine::LayerMask::GetMask({"Ground", "OtherTerrain"});

  // The states are created and added before Startup, which needs Wait to be registered. Starting
  // in Wait means the first ManeuverTo begins its maneuver at once instead of leaving it to a
  // running one.
  waitState = std::make_shared<WaitState>();
  diveAttackState = std::make_shared<DiveAttackState>(this);
  recoverState = std::make_shared<RecoverState>(this);
  gainAltitudeState = std::make_shared<GainAltitudeState>(this);
  circleState = std::make_shared<CircleState>(this);
  flyDirectState = std::make_shared<FlyDirectState>(this);
  landOnState = std::make_shared<LandOnState>(this);
  landedState = std::make_shared<LandedState>(this);
  takeOffState = std::make_shared<TakeOffState>(this);
  fallingState = std::make_shared<FallingState>(this);
  stateMachine.AddState(waitState);
  stateMachine.AddState(diveAttackState);
  stateMachine.AddState(recoverState);
  stateMachine.AddState(gainAltitudeState);
  stateMachine.AddState(circleState);
  stateMachine.AddState(flyDirectState);
  stateMachine.AddState(landOnState);
  stateMachine.AddState(landedState);
  stateMachine.AddState(takeOffState);
  stateMachine.AddState(fallingState);
  stateMachine.Startup(States::Wait);
}

// Dividing a velocity difference by this gives the acceleration that closes it in one physics
// step. The controllers rely on that, so they belong in the fixed step, not in Update.
float PhysicsFlyManeuvers::Step() const { return engine::Time::fixedDeltaTime(); }

// The physics pose is preferred to the transform's, because forces and casts work on the body.
Vector3 PhysicsFlyManeuvers::Position() const {
  const engine::Rigidbody* b = body.Get();
  return b != nullptr ? b->position() : transform()->position();
}
Vector3 PhysicsFlyManeuvers::Velocity() const {
  const engine::Rigidbody* b = body.Get();
  return b != nullptr ? b->velocity() : Vector3::zero;
}
Quaternion PhysicsFlyManeuvers::Rotation() const {
  const engine::Rigidbody* b = body.Get();
  return b != nullptr ? b->rotation() : transform()->rotation();
}
// Expects a level vector that is not zero, so the resulting rotation has neither pitch nor roll.
// The spin is cleared too, or a knock from a collision would keep turning the bird off the heading
// just set.
void PhysicsFlyManeuvers::SetHeading(Vector3 flatForward) {
  const Quaternion rot = Quaternion::LookRotation(flatForward, Vector3::up);
  if (engine::Rigidbody* b = body.Get()) {
    b->SetRotation(rot);
    b->SetAngularVelocity(Vector3::zero);
  } else {
    transform()->SetRotation(rot);
  }
}

void PhysicsFlyManeuvers::FixedUpdate() {
  // The path follower hands over this step's target first.
  if (FlyBehaviourBase* follower = GetComponent<FlyBehaviourBase>()) follower->RunPhysicsStep();
  // A perched bird senses nothing, so old hits are wiped; otherwise they would still steer it
  // right after take-off.
  if (InState(States::Landed)) {
    ClearObstacles();
  } else {
    UpdateWobble();
    // Must come before the check, which skips many steps and renews just one of the two casts at a
    // time. A hit could otherwise outlive its collider.
    DropDestroyedObstacles();
    ObstacleCheck();
  }
  // Runs after sensing, so the state steers by the current hits, and before the insert below, so
  // its accelerations count in this step's effort.
  stateMachine.FixedTick();

  // The effort is the sum of the last ten steps' recorded accelerations. It is summed afresh
  // each step (ten additions) rather than kept as a running difference, so ten quiet steps
  // read exactly zero instead of a rounding remainder.
  recentAppliedAcceleration.Insert(thisFrameTotalAccel);
  // Emptied right after filing. Accelerations added from here on, such as a terrain bounce in a
  // collision callback, count towards the next step.
  thisFrameTotalAccel = Vector3::zero;
  Vector3 sum = Vector3::zero;
  for (int i = 0; i < recentAppliedAcceleration.Length(); ++i) sum += recentAppliedAcceleration.Get(i);
  totalEffort = sum;
  if (engine::Animator* a = anim.Get())
    a->SetFloat("effort", totalEffort.magnitude() / static_cast<float>(recentAppliedAcceleration.Length()), 0.1f,
                Step());
}

void PhysicsFlyManeuvers::Update() {
  DropDestroyedObstacles();
  const FlyStats* s = S();
  if (s != nullptr) {
    // The shown bank glides towards the wanted one at animBankSpeed degrees per second, so a
    // sudden change of turn does not snap the pose. The blend is a fraction of the range: a bank
    // of -20 with a range of 40 gives -0.5.
    currentBank = engine::Mathf::MoveTowards(currentBank, desiredBank, s->animBankSpeed * engine::Time::deltaTime());
    if (engine::Animator* a = anim.Get()) a->SetFloat("bankblend", currentBank / s->animBankRange);
  }
  stateMachine.Tick();
  // While the body is kinematic, as after ForceLanding, the animator keeps its last speed values.
  if (engine::Rigidbody* b = body.Get(); b != nullptr && !b->isKinematic()) {
    if (engine::Animator* a = anim.Get()) {
      const Vector3 v = b->velocity();
      a->SetFloat("speed", v.magnitude());
      a->SetFloat("horizontalspeed", Flat(v).magnitude());
      a->SetFloat("verticalvelocity", v.y);
    }
  }
  if (!trails.empty()) SetTrails();
}

void PhysicsFlyManeuvers::SetTrails() {
  float speed = 0.0f;
  if (engine::Transform* tracked = trailVelocityTransform.Get()) {
    const Vector3 p = tracked->position();
    const float moved = (p - trailTransformLastPosition).magnitude();
    const float dt = engine::Time::deltaTime();
    // A jump of 2 m or more in one frame is taken as a teleport and reads as standing still, as
    // does a frame of no length. Moving 0.1 m in 0.02 s reads as 5 m/s.
    speed = moved < 2.0f && dt > 0.0f ? moved / dt : 0.0f;
    const FlyingPetBrain* brain = FlyingPetBrain::pet.Get();
    // On the hand, the tracked point moves with the player's arm, which should not draw trails.
    if (brain != nullptr && brain->LandedOnHand()) speed = 0.0f;
    // Stored even when the speed was forced to zero, so the next frame measures just its own
    // movement.
    trailTransformLastPosition = p;
  } else {
    speed = Velocity().magnitude();
  }
  // Maps the speed range to 0..1 for the gradient: with a minimum of 5 and a maximum of 15, a
  // speed of 10 samples it at 0.5. The two limits must differ.
  const engine::Color colour = trailColorBySpeed.Evaluate((speed - trailMinSpeed) / (trailMaxSpeed - trailMinSpeed));
  for (auto& trail : trails) {
    engine::TrailRenderer* r = trail.Get();
    if (r == nullptr) continue;
    // A fully transparent colour stops the emission instead of drawing invisible trail.
    if (colour.a <= 0.0f) {
      r->SetEmitting(false);
    } else {
      r->SetEmitting(true);
      r->SetStartColor(colour);
    }
  }
}

// A falling bird does not bounce, but listeners of OnCollision still hear of the hit.
void PhysicsFlyManeuvers::OnCollisionEnter(const engine::Collision& collision) {
  if (!InState(States::Falling)) TerrainBounce(collision);
  OnCollision.Invoke(collision);
}

// Repeats the push for as long as the contact lasts, without telling the listeners again.
void PhysicsFlyManeuvers::OnCollisionStay(const engine::Collision& collision) {
  if (!InState(States::Falling)) TerrainBounce(collision);
}

void PhysicsFlyManeuvers::TerrainBounce(const engine::Collision& collision) {
  const engine::GameObject* other = collision.gameObject();
  engine::Rigidbody* b = body.Get();
  const FlyStats* s = S();
  if (other == nullptr || b == nullptr || s == nullptr || collision.contacts.empty()) return;
  // Either the tag or the layer is enough. The layer is an index, so it is shifted into a bit
  // before it is compared with the mask.
  if (!other->CompareTag("Ground") && (bounceLayers & (1 << other->layer())) == 0) return;
  // The push leaves along the first contact's normal, so jumpSpeed is a velocity away from the
  // surface, whatever the bird's mass.
  const Vector3 impulse = collision.contacts.front().normal * s->jumpSpeed;
  const Vector3 before = b->velocity();
  b->AddForce(impulse, engine::ForceMode::VelocityChange);
  // Recorded for the effort with no force applied, since AddForce has already given the push.
  AddAcceleration((before - impulse) / Step(), false);
  if (engine::Animator* a = anim.Get()) a->SetTrigger("terraincollision");
}

// --- The interface ----------------------------------------------------------------------------

bool PhysicsFlyManeuvers::flying() const {
  // Take-off, falling, waiting and being perched do not count as flying. Fall relies on this to
  // leave those states alone.
  switch (state()) {
    case States::DiveAttack:
    case States::Recover:
    case States::GainAltitude:
    case States::Circle:
    case States::FlyDirect:
    case States::LandOn: return stateMachine.currentState() != nullptr;
    default: return false;
  }
}

// While this holds, TurnTowardsPoint turns five times as fast and AccelToSpeed has three times its
// usual limits.
bool PhysicsFlyManeuvers::CanCheatNow() const { return Now() < cheatFinishTime; }

// The end time is replaced, not extended: 0.5 s asked for at time 10 ends at 10.5, even if an
// earlier call had set a later end.
void PhysicsFlyManeuvers::Disrupt(float duration) {
  if (engine::Animator* a = anim.Get()) a->SetTrigger("disruptflight");
  cheatFinishTime = Now() + duration;
}

void PhysicsFlyManeuvers::ManeuverTo(FlyToTarget* target, bool noCheat) { ManeuverTo(target, Vector3::zero, noCheat); }

void PhysicsFlyManeuvers::ManeuverTo(FlyToTarget* target, Vector3 velocity, bool noCheat) {
  // A perched bird gets no boost, and callers can decline it with noCheat.
  if (!landed && !noCheat) Disrupt(cheatAnimDuration);
  // A null target is allowed. StartNextManeuver then leaves a perched bird where it is and lets a
  // waiting one circle.
  nextManeuverTarget = target;
  startingVelocity = velocity;
  // A running maneuver notices the new target at its next step.
  if (InState(States::Wait) || InState(States::Landed)) StartNextManeuver();
}

void PhysicsFlyManeuvers::ForceLanding(FlyToTarget* target) {
  if (target == nullptr) {
    engine::Debug::LogError(fmt::format("PhysicsFlyManeuvers on '{}': ForceLanding without a perch; ignored", name()),
                            this);
    return;
  }
  StopAllCoroutines();
  // Forgets the pending target, so the StartNextManeuver at the end does not send the bird
  // straight off the perch.
  nextManeuverTarget = nullptr;
  const Vector3 p = target->transform()->position();
  const Quaternion q = target->transform()->rotation();
  if (engine::Rigidbody* b = body.Get()) {
    b->SetCollisionDetectionMode(engine::CollisionDetectionMode::Discrete);
    // A kinematic body ignores forces and gravity, so the bird stays at the perch's pose. Body and
    // transform are both set, so reads through either agree without waiting for a physics step.
    b->SetIsKinematic(true);
    b->SetPosition(p);
    b->SetRotation(q);
  }
  transform()->SetPositionAndRotation(p, q);
  // "OnLanded" reaches this component too, which enters Landed.
  FinishLanding(target);
  // Covers the case where the message did not lead to Landed, so the state and the flags are right
  // in the end either way.
  if (!InState(States::Landed)) OnLanded(target);
  // With the target cleared above, this just levels the bank and returns, unless a new target was
  // set during the landing.
  StartNextManeuver();
}

void PhysicsFlyManeuvers::Fall() {
  if (flying()) stateMachine.SetState(States::Falling);
}

// Accepted during take-off and ignored otherwise. The launch replaces the velocity given to
// ManeuverTo, and the take-off is finished first so that the bird counts as airborne when the next
// maneuver is chosen.
void PhysicsFlyManeuvers::SetHandLaunch(Vector3 handLaunch) {
  if (!InState(States::TakeOff)) return;
  FinishTakeoff();
  startingVelocity = handLaunch;
  StartNextManeuver();
}

void PhysicsFlyManeuvers::UpdateStats(FlyTo* flyto) {
  if (flyto == nullptr) {
    engine::Debug::LogError(fmt::format("PhysicsFlyManeuvers on '{}': UpdateStats without a path follower", name()),
                            this);
    return;
  }
  FlyStats* next = flyto->Stats();
  if (next == nullptr) {
    engine::Debug::LogError(
        fmt::format("PhysicsFlyManeuvers on '{}': the path follower has no active flight stats; the current ones stay",
                    name()),
        this);
    return;
  }
  // Swapped only once a valid replacement is known, so a failed call leaves the bird steering by
  // its present stats.
  stats = next;
}

void PhysicsFlyManeuvers::TestLaunch() {
  if (landed) ManeuverTo(testLaunchTarget.Get(), testLaunchVel, false);
}

// --- Choosing the next maneuver ---------------------------------------------------------------

void PhysicsFlyManeuvers::StartNextManeuver() {
  // The tests below run in order of precedence: no target, leaving the perch, levelling out, and
  // last the kind of target. The first that applies sets the state and returns. The bank target is
  // reset so that a new maneuver starts level.
  desiredBank = 0.0f;
  FlyToTarget* next = nextManeuverTarget.Get();
  if (next == nullptr) {
    if (InState(States::Landed)) return;
    // In Wait, and in any other state that asks without a target (a take-off whose target
    // was withdrawn): circle over where the bird is, after levelling out.
    if (FlyingPetBrain* brain = FlyingPetBrain::pet.Get()) brain->RequestCircleOver(Position(), false);
    stateMachine.SetState(States::Recover);
    return;
  }
  // The test for TakeOff keeps a take-off that asks for its next maneuver from starting over.
  if (landed && !InState(States::TakeOff)) {
    const FlyToTarget* perch = landTarget.Get();
    // A perch may let the bird leave without the take-off state. If the perch is gone, the normal
    // take-off is used.
    if (perch == nullptr || !perch->SkipTakeoff()) {
      stateMachine.SetState(States::TakeOff);
      return;
    }
    FinishTakeoff();
  }
  // More than 10 degrees off level: recover first. A rotation set to exactly 10 degrees reads
  // a few millionths of a degree either side; that much is taken as level.
  if (Vector3::Angle(Rotation() * Vector3::up, Vector3::up) > 10.0f + 1e-4f) {
    stateMachine.SetState(States::Recover);
    return;
  }
  // A circle target skips this block, and an attack without valid prey drops out of it; both end
  // in Circle below.
  if (!next->circle) {
    auto* attack = dynamic_cast<PetAttackFlyTo*>(next);
    if (attack == nullptr) {
      // Landing is tested before climbing, so a perch in range is approached directly even if it
      // is steeply above. Outside landingRange the bird first flies towards it like towards an
      // ordinary point.
      if (next->landAt && WithinLandingRange(next)) {
        stateMachine.SetState(States::LandOn);
      } else if (NeedsExtraClimb(next)) {
        stateMachine.SetState(States::GainAltitude);
      } else {
        stateMachine.SetState(States::FlyDirect);
      }
      return;
    }
    const PetAttackTarget* prey = attack->attackTarget.Get();
    if (prey != nullptr && prey->IsValidTarget()) {
      StartAttackManeuver();
      return;
    }
  }
  stateMachine.SetState(States::Circle);
}

void PhysicsFlyManeuvers::StartAttackManeuver() {
  auto* attack = dynamic_cast<PetAttackFlyTo*>(nextManeuverTarget.Get());
  const PetAttackTarget* prey = attack != nullptr ? attack->attackTarget.Get() : nullptr;
  if (prey == nullptr) {
    stateMachine.SetState(States::Circle);
    return;
  }
  const Vector3 d = prey->transform()->position() - Position();
  // The angle between the line to the prey and its own horizontal part, so above and below count
  // alike. Prey 3 m ahead and 4 m down is 5 m away at about 53 degrees.
  const float elevation = Vector3::Angle(d, Flat(d));
  // From far enough away the bird may climb first, or dive unaided if the line is shallow. Too
  // close or too steep, it gets the Disrupt boost below, because its normal turn rate and
  // acceleration may not bring it round.
  if (d.magnitude() >= attack->alwaysDirectRange) {
    if (NeedsExtraClimb(attack)) {
      stateMachine.SetState(States::GainAltitude);
      return;
    }
    if (elevation < attack->minDiveAngle) {
      stateMachine.SetState(States::DiveAttack);
      return;
    }
  }
  Disrupt(cheatAnimDuration);
  stateMachine.SetState(States::DiveAttack);
}

bool PhysicsFlyManeuvers::NeedsExtraClimb(FlyToTarget* target) const {
  const FlyStats* s = S();
  if (target == nullptr || s == nullptr) return false;
  const Vector3 pos = Position();
  const Vector3 a = target->GetActualTargetPosition(body.Get());
  float dy = a.y - pos.y;
  if (dynamic_cast<const PetAttackFlyTo*>(target) != nullptr) dy += target->extraTargetHeight;
  const float h = Flat(a - pos).magnitude();
  // Compares the time to climb with the time to get there. For 20 m up at 4 m/s (5 s) and 30 m
  // across at 10 m/s (3 s), the climb takes longer and extra height is needed. A target below the
  // bird gives false.
  return dy >= 0.0f && dy / s->maxCruiseClimb >= h / s->MinCruiseSpeed();
}

// Measured in a straight line, height included, and the range itself still counts as within.
bool PhysicsFlyManeuvers::WithinLandingRange(FlyToTarget* target) const {
  if (target == nullptr) return false;
  return Vector3::Distance(Position(), target->GetActualTargetPosition(body.Get())) <= target->landingRange;
}

// --- Accelerations, landing and take-off ------------------------------------------------------

void PhysicsFlyManeuvers::AddAcceleration(Vector3 accel, bool applyForce) {
  // A NaN let through would sit in the effort for ten steps and spread into the body's position.
  // It is tested apart from infinity so that it gets its own message.
  if (std::isnan(accel.x) || std::isnan(accel.y) || std::isnan(accel.z)) {
    WriteConsole::LogError("Bird AddAcceleration NaN", this);
    engine::Debug::LogWarning("Bird AddAcceleration NaN", this);
    return;
  }
  // An infinite one would make the effort infinite for ten steps and throw the body out of
  // the world: refused the same way.
  if (!Finite(accel)) {
    WriteConsole::LogError("Bird AddAcceleration not finite", this);
    engine::Debug::LogWarning("Bird AddAcceleration not finite", this);
    return;
  }
  // Recorded even when no force follows; applyForce false is for bookkeeping of effort alone.
  thisFrameTotalAccel += accel;
  if (applyForce) Apply(accel);
}

// Pushes the body without recording effort, which is how AccelToSpeed keeps forward thrust out of
// the effort. The acceleration mode makes the result independent of the body's mass.
void PhysicsFlyManeuvers::Apply(Vector3 accel) {
  engine::Rigidbody* b = body.Get();
  if (b == nullptr) return;
  // An infinite acceleration would throw the body out of the world: refused like a NaN.
  if (!Finite(accel)) {
    WriteConsole::LogError("Bird acceleration not finite", this);
    engine::Debug::LogWarning("Bird acceleration not finite", this);
    return;
  }
  b->AddForce(accel, engine::ForceMode::Acceleration);
}

void PhysicsFlyManeuvers::SetLanding(FlyToTarget* target) {
  // The timer restarts on each call, while the trigger and the glove below are handled once per
  // landing. A state that keeps calling this therefore holds off an unforced CancelLanding.
  if (const FlyStats* s = S()) cancelLandingTimer.Set(s->cancelLandingTime);
  if (landing) return;
  if (FlyingPetBrain* brain = FlyingPetBrain::pet.Get()) brain->SetAnimTrigger(FlyingPetBrain::prelandTriggers);
  landing = true;
  if (dynamic_cast<FlyToTargetHand*>(target) != nullptr) SetGlovePreland(true);
}

void PhysicsFlyManeuvers::SetGlovePreland(bool value) {
  const PlayerToolHand* left = PlayerToolHand::leftHand.Get();
  HandAnimator* glove = left != nullptr ? left->handAnim.Get() : nullptr;
  if (glove != nullptr) glove->SetPreland(value);
}

void PhysicsFlyManeuvers::CancelLanding(bool force) {
  // Unforced, the landing is dropped only after cancelLandingTime has passed since the last
  // SetLanding, so a brief interruption does not flip the pose back and forth.
  if (!force && !cancelLandingTimer.finished()) return;
  if (anim) {
    if (FlyingPetBrain* brain = FlyingPetBrain::pet.Get()) {
      brain->SetAnimTrigger(FlyingPetBrain::takeoffTriggers);
      // An animator trigger stays set until it is used, so a preland still pending would play
      // after the landing was given up.
      brain->ResetAnimTrigger(FlyingPetBrain::prelandTriggers);
    }
    SetGlovePreland(false);
  }
  // Also brings AccelToSpeed back to its normal lower limit.
  landing = false;
}

// Goes to the whole game object, so other components hear of the landing as well as this one's
// OnLanded.
void PhysicsFlyManeuvers::FinishLanding(FlyToTarget* target) { gameObject()->SendMessage("OnLanded", target); }

void PhysicsFlyManeuvers::OnLanded(FlyToTarget* perch) {
  landing = false;
  // The flag and the perch are set before the state changes, so they are already right when Landed
  // is entered.
  landed = true;
  landTarget = perch;
  stateMachine.SetState(States::Landed);
}

void PhysicsFlyManeuvers::FinishTakeoff() {
  gameObject()->SendMessage("OnTakeOff");
  // Cleared after the message, so its receivers still see the bird as landed. The state is left
  // alone; picking the next one is up to the caller.
  landed = false;
  landing = false;
}

void PhysicsFlyManeuvers::OnTakeOff() {
  if (FlyingPetBrain* brain = FlyingPetBrain::pet.Get()) {
    brain->SetAnimTrigger(FlyingPetBrain::takeoffTriggers);
    brain->ResetAnimTrigger(FlyingPetBrain::prelandTriggers);
  }
  landing = false;
}

void PhysicsFlyManeuvers::PreTakeoff() {
  if (FlyingPetBrain* brain = FlyingPetBrain::pet.Get()) brain->OnPreTakeoff();
}

// --- Obstacle sensing -------------------------------------------------------------------------

void PhysicsFlyManeuvers::ClearObstacles() {
  // The hit kept in climbObstacle is not touched here; it runs out by itself through
  // endClimbObstacleTime.
  hasObstacle = false;
  hasDirectObstacle = false;
  currentObstacle = {};
  currentDirectObstacle = {};
  obstacleSentinel = nullptr;
  directObstacleSentinel = nullptr;
}

void PhysicsFlyManeuvers::DropDestroyedObstacles() {
  // A hit record keeps its point and normal after its collider is destroyed. The sentinel refers
  // to the collider itself and tests false once that is gone, so the bird stops avoiding something
  // that no longer exists.
  if (hasObstacle && !obstacleSentinel) {
    hasObstacle = false;
    currentObstacle = {};
  }
  if (hasDirectObstacle && !directObstacleSentinel) {
    hasDirectObstacle = false;
    currentDirectObstacle = {};
  }
}

PhysicsFlyManeuvers::IGetTarget* PhysicsFlyManeuvers::Steering() const {
  // Null when the current state has no point to steer to; the direct cast is then skipped.
  return dynamic_cast<IGetTarget*>(stateMachine.currentState());
}

bool PhysicsFlyManeuvers::TriggerContainsSteeringPoint(const engine::Collider* trigger,
                                                       const IGetTarget* steering) const {
  if (steering == nullptr) return false;
  const Vector3 p = steering->target();
  // A trigger zone around the goal must not count as an obstacle, or the bird could not reach it.
  // Within 1 m of the collider is enough, and so is lying inside its axis-aligned box, which can
  // reach beyond the real shape.
  if ((trigger->ClosestPoint(p) - p).magnitude() < 1.0f) return true;
  const engine::PhysicsBounds b = trigger->bounds();
  const Vector3 lo = b.min(), hi = b.max();
  return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

// Casts once for triggers and once for solids, as they use different layers, and keeps the hit
// nearer to the start. Needs stats, which ObstacleCheck has tested, and a dir of unit length. When
// it returns false, hit is unchanged.
bool PhysicsFlyManeuvers::SenseCast(Vector3 start, Vector3 dir, float distance, const IGetTarget* steering,
                                    engine::RaycastHit& hit) {
  const FlyStats* s = S();
  using Q = engine::QueryTriggerInteraction;
  engine::RaycastHit triggerHit, solidHit;
  bool triggerCounts = engine::Physics::SphereCast(start, s->obstacleCastRadius, dir, triggerHit, distance,
                                                   s->triggerObstacleLayers, Q::Collide);
  if (triggerCounts) {
    const engine::Collider* c = triggerHit.collider();
    if (c != nullptr && c->isTrigger() && TriggerContainsSteeringPoint(c, steering)) triggerCounts = false;
  }
  const bool solidCounts =
      engine::Physics::SphereCast(start, s->obstacleCastRadius, dir, solidHit, distance, s->obstacleLayers, Q::Ignore);
  if (triggerCounts && solidCounts) {
    hit = (triggerHit.point - start).sqrMagnitude() < (solidHit.point - start).sqrMagnitude() ? triggerHit : solidHit;
    return true;
  }
  if (triggerCounts) hit = triggerHit;
  if (solidCounts) hit = solidHit;
  return triggerCounts || solidCounts;
}

void PhysicsFlyManeuvers::ObstacleCheck() {
  const int frame = engine::Time::frameCount();
  // Runs at most once per rendered frame, on odd frames, even if several physics steps share that
  // frame. The forward and direct casts take turns, for example on frames 1 and 3, so hits stay in
  // use between checks.
  if (frame == lastObstacleCheckFrame || frame % 2 == 0) return;
  lastObstacleCheckFrame = frame;
  const FlyStats* s = S();
  const engine::SphereCollider* own = coll.Get();
  if (s == nullptr || own == nullptr) return;

  const Vector3 centre = own->transform()->TransformPoint(own->center());
  const Vector3 forward = Rotation() * Vector3::forward;
  // Starts half a radius behind the centre, so that something close ahead is less often already
  // inside the sphere, where a cast would miss it.
  const Vector3 start =
      centre + Vector3(0.0f, s->obstacleCastVerticalOffset, 0.0f) - forward * (s->obstacleCastRadius / 2.0f);
  // Looks as far ahead as the bird flies in obstacleCastTime: 10 m/s and 1.5 s give 15 m. The
  // minimum keeps a slow bird from being blind.
  const float reach = Max(s->obstacleCastTime * Velocity().magnitude(), s->minObstacleDist);

  // Something the sphere already overlaps is not seen by the casts (they never report what
  // they start in): a collider close ahead becomes both obstacles at once.
  auto& buffer = Preallocations::instance().colliderArray;
  const int n = engine::Physics::OverlapSphereNonAlloc(start, s->obstacleCastRadius, buffer, s->obstacleLayers,
                                                       engine::QueryTriggerInteraction::Ignore);
  bool found = false;
  for (int i = 0; i < n && !found; ++i) {
    engine::Collider* c = buffer[static_cast<size_t>(i)];
    if (c == nullptr || c == own) continue;
    Vector3 p = c->ClosestPoint(centre);
    // The closest point is the centre itself when the centre is inside the collider. That gives no
    // direction, so the middle of the collider's bounds is used.
    if (p == centre) p = c->bounds().center;
    const Vector3 dir = p - centre;
    // What is touched behind the bird does not hinder it.
    if (Vector3::Dot(dir, forward) < 0.0f) continue;
    engine::RaycastHit hit;
    // The overlap names the collider only; this ray against that one collider supplies the point
    // and normal that the steering needs.
    if (!c->Raycast(centre, dir, hit, 2000.0f)) continue;
    hasObstacle = hasDirectObstacle = true;
    currentObstacle = currentDirectObstacle = hit;
    obstacleSentinel = directObstacleSentinel = c;
    found = true;
  }
  // The buffer is shared, so no pointers to colliders that may later be destroyed are left in it.
  for (int i = 0; i < n; ++i) buffer[static_cast<size_t>(i)] = nullptr;
  if (found) return;

  const IGetTarget* steering = Steering();
  // A forward cast renews the obstacle ahead and leaves the direct one as it was; the branch below
  // does the opposite.
  if (!lastCastForward) {
    lastCastForward = true;
    engine::RaycastHit hit;
    hasObstacle = SenseCast(start, forward, reach, steering, hit);
    currentObstacle = hasObstacle ? hit : engine::RaycastHit{};
    obstacleSentinel = hasObstacle ? hit.collider() : nullptr;
    return;
  }
  lastCastForward = false;
  hasDirectObstacle = false;
  currentDirectObstacle = {};
  directObstacleSentinel = nullptr;
  if (steering == nullptr) return;
  const Vector3 toPoint = steering->target() - start;
  const float distance = toPoint.magnitude();
  // Written as a negation so that NaN is refused too; either it or zero would spoil the division
  // below.
  if (!(distance > 0.0f)) return;
  engine::RaycastHit hit;
  if (SenseCast(start, toPoint / distance, distance, steering, hit)) {
    hasDirectObstacle = true;
    currentDirectObstacle = hit;
    directObstacleSentinel = hit.collider();
  }
}

// --- Steering controllers ---------------------------------------------------------------------

float PhysicsFlyManeuvers::WobbleFactor(float horizontalDistance) const {
  const FlyStats* s = S();
  return s != nullptr ? s->WobbleReduceFactor(horizontalDistance) : 0.0f;
}

// A change time of zero or less switches the wobble off, as do missing stats.
bool PhysicsFlyManeuvers::WobbleOn() const {
  const FlyStats* s = S();
  return s != nullptr && s->WobbleChangeTime > 0.0f;
}

void PhysicsFlyManeuvers::UpdateWobble() {
  if (!WobbleOn()) return;
  const FlyStats* s = S();
  // A random drift rate is drawn every WobbleChangeTime, and the offset follows it bit by bit: a
  // rate of 2 moves it 0.04 in a step of 0.02 s. The offset thus wanders smoothly within its
  // limits instead of jumping.
  if (currentWobbleTimer.UnsetOrFinished()) {
    currentWobbleTimer.Set(s->WobbleChangeTime);
    currentWobbleVertVel = engine::Random::Range(-s->MaxWobbleVerticalSpeed, s->MaxWobbleVerticalSpeed);
    currentWobbleAngVel = engine::Random::Range(-s->MaxWobbleHorizontalSpeed, s->MaxWobbleHorizontalSpeed);
  }
  currentVertWobble =
      Clamp(currentVertWobble + currentWobbleVertVel * Step(), -s->MaxWobbleVertical, s->MaxWobbleVertical);
  currentTurnWobble =
      Clamp(currentTurnWobble + currentWobbleAngVel * Step(), -s->MaxWobbleHorizontal, s->MaxWobbleHorizontal);
}

void PhysicsFlyManeuvers::TurnTowardsPoint(Vector3 point) {
  const FlyStats* s = S();
  if (s == nullptr) return;
  if (!Finite(point)) {
    engine::Debug::LogError(
        fmt::format("PhysicsFlyManeuvers on '{}': TurnTowardsPoint to a point that is not finite; the heading is kept",
                    name()),
        this);
    return;
  }
  const Vector3 pos = Position();
  // Detour round an obstacle ahead that also blocks the way to the target and is nearer than
  // the point, unless the point lies well clear on the obstacle's open side.
  if (hasObstacle && hasDirectObstacle && (currentObstacle.point - pos).sqrMagnitude() < (point - pos).sqrMagnitude()) {
    // With a wall at x = 10 facing -x and an avoidance distance of 3, the detour point is at x =
    // 7. A goal behind the wall at x = 20 gives along = -13, so the bird heads for the detour. A
    // goal off to the side at x = 2 gives 5, more than 3, and is kept.
    const Vector3 n = currentObstacle.normal;
    const Vector3 avoid = currentObstacle.point + n * s->obstacleAvoidanceDistance;
    const float along = Vector3::Dot(point - avoid, n);
    const bool clear = along > 0.0f && along * along > s->obstacleAvoidanceDistance * s->obstacleAvoidanceDistance;
    if (!clear) point = avoid;
  }
  Vector3 flatDisp = Flat(point - pos);
  // Turns the direction to the point by a few degrees and leaves the distance as it is.
  if (WobbleOn())
    flatDisp = Quaternion::AngleAxis(WobbleFactor(flatDisp.magnitude()) * currentTurnWobble, Vector3::up) * flatDisp;

  const Vector3 velocity = Velocity();
  const float maxTurn = s->GetMaxTurn(Flat(velocity).magnitude() / s->maxSpeedBuffed());
  // The turn allowed in this step: 90 degrees per second over 0.02 s is 1.8 degrees, or 9 with the
  // boost.
  const float degrees = maxTurn * Step() * (CanCheatNow() ? 5.0f : 1.0f);
  Vector3 forward = Flat(Rotation() * Vector3::forward);
  // A bird facing straight up or down has no level heading to turn from, so the direction to the
  // point stands in, and world forward if that is zero too.
  if (forward.sqrMagnitude() < 1e-12f) forward = flatDisp.sqrMagnitude() > 0.0f ? flatDisp : Vector3::forward;
  forward = forward.normalized();
  // The turn is about world up only, so the heading stays level (a point straight behind
  // turns it clockwise).
  Vector3 heading = forward;
  if (flatDisp.sqrMagnitude() > 0.0f) {
    float off = Vector3::SignedAngle(forward, flatDisp, Vector3::up);
    // Straight behind can read as -180 or 180; choosing one keeps the bird from switching sides
    // between steps.
    if (off <= -180.0f + 1e-3f) off = 180.0f;
    heading = (Quaternion::AngleAxis(Clamp(off, -degrees, degrees), Vector3::up) * forward).normalized();
  }
  SetHeading(heading);

  const Vector3 right = Quaternion::LookRotation(heading, Vector3::up) * Vector3::right;
  const float side = Vector3::Dot(velocity, right);
  // Cancels sideways drift at no more than 5 m/s², so the bird slides a little through a turn. A
  // drift of 0.05 m/s with a 0.02 s step needs 2.5 and is gone in one step; 1 m/s would need 50
  // and loses just 0.1 per step.
  if (side != 0.0f) AddAcceleration(right * -Clamp(side / Step(), -5.0f, 5.0f), true);
  desiredBank = Min(Vector3::Angle(Flat(velocity), heading), s->animBankRange);
  // Drift to the right means the heading has turned left of the motion, so a left turn banks
  // negative.
  if (side > 0.0f) desiredBank = -desiredBank;
}

void PhysicsFlyManeuvers::AccelToSpeed(float targetSpeed, float maxAccelPercent) {
  const FlyStats* s = S();
  if (s == nullptr) return;
  const Vector3 forward = Rotation() * Vector3::forward;
  const float current = Vector3::Dot(forward, Flat(Velocity()));
  const float k = CanCheatNow() ? 3.0f : 1.0f;
  // While landing, a different lower limit applies, so the bird can brake differently on its
  // approach.
  const float low = landing ? s->minPhysicsAccelLanding : s->minPhysicsAccel;
  // Asks for the whole speed difference in one step, then limits it. From 8 to 10 m/s in 0.02 s
  // would need 100, so the limit usually decides until the speed is nearly right.
  const float a =
      Clamp((targetSpeed - current) / Step(), low * maxAccelPercent * k, s->maxPhysicsAccel * maxAccelPercent * k);
  Apply(forward * a);
}

// The value is a fraction of the buffed top speed, so 0.5 means half; AccelerateToPercent takes it
// the same way.
void PhysicsFlyManeuvers::AccelToSpeedPercent(float percent) {
  if (const FlyStats* s = S()) AccelToSpeed(s->maxSpeedBuffed() * percent, 1.0f);
}

void PhysicsFlyManeuvers::AccelerateToPercent(float val) {
  if (const FlyStats* s = S()) AccelToSpeed(s->maxSpeedBuffed() * val, 1.0f);
}

void PhysicsFlyManeuvers::AccelerateToDesiredSpeedForAngle(Vector3 point) {
  const FlyStats* s = S();
  if (s == nullptr) return;
  // Measured from the level heading, so a point high above slows the bird just as one off to the
  // side does.
  const float angle = Vector3::Angle(point - Position(), Flat(Rotation() * Vector3::forward));
  if (angle <= s->maxFullSpeedFlyAngle) {
    AccelerateToPercent(1.0f);
    return;
  }
  // With lowSpeedAccelPercent at 0.6, a blend of 0.25 asks for 0.7 of top speed.
  AccelerateToPercent(engine::Mathf::Lerp(s->lowSpeedAccelPercent, 1.0f, s->FlyAngleSpeedBlend(angle)));
}

void PhysicsFlyManeuvers::ClimbTowardsAltitude(float y, Vector3 pointDest, float maxObstacleDistSq) {
  const FlyStats* s = S();
  if (s == nullptr) return;
  const float horizontalSpeed = Flat(Velocity()).magnitude();
  // The landing speed is the least speed assumed, so a hovering bird does not get an endless
  // travel time and hardly climb. For 50 m at 2 m/s with a floor of 5, the time is 10 s.
  const float timeToDest =
      Flat(pointDest - Position()).magnitude() / Max(horizontalSpeed, s->maxSpeedBuffed() * s->landingSpeedPercent);
  ClimbTowardsAltitude(y, pointDest, timeToDest, maxObstacleDistSq, false);
}

void PhysicsFlyManeuvers::ClimbTowardsAltitude(float y, Vector3 pointDest, float timeToDest, float maxObstacleDistSq,
                                               bool directObstacleOnly) {
  const FlyStats* s = S();
  if (s == nullptr) return;
  const Vector3 pos = Position();
  const Vector3 velocity = Velocity();
  float desiredY = y;
  if (WobbleOn()) desiredY += WobbleFactor(Flat(pointDest - pos).magnitude()) * currentVertWobble;

  if (hasObstacle && hasDirectObstacle) {
    const float d1 = (currentObstacle.point - pos).sqrMagnitude();
    // When the obstacle ahead is too far away, or is to be ignored, the one on the direct line
    // still counts if its hit point is higher than the destination.
    if (d1 > maxObstacleDistSq || directObstacleOnly) {
      if (currentDirectObstacle.point.y > pointDest.y) {
        climbObstacle = currentDirectObstacle;
        // The hit is held for 0.1 s, which bridges the steps between obstacle checks so that the
        // climb does not flicker.
        endClimbObstacleTime = Now() + 0.1f;
      }
    } else {
      const float d2 = (currentDirectObstacle.point - pos).sqrMagnitude();
      // Takes the nearer of the two hits, but prefers the one ahead when the destination is higher
      // than the direct hit.
      climbObstacle = d1 < d2 || pointDest.y > currentDirectObstacle.point.y ? currentObstacle : currentDirectObstacle;
      endClimbObstacleTime = Now() + 0.1f;
    }
  }
  // An obstacle beyond the destination does not matter. The 1000 below is large enough to drive
  // the rate to its limit. A wall's normal is 90 degrees from down and a floor's 180, so both mean
  // climb; a ceiling's is 0 and means dive.
  if (Now() < endClimbObstacleTime && (climbObstacle.point - pos).sqrMagnitude() < (pointDest - pos).sqrMagnitude()) {
    // A wall or slope is climbed over, an overhang dived under.
    desiredY += Vector3::Angle(Vector3::down, climbObstacle.normal) > 45.0f ? 1000.0f : -1000.0f;
  }

  const float horizontalSpeed = Flat(velocity).magnitude();
  // Above this speed the cruise limits for rate and acceleration apply, below it the low-speed
  // ones.
  const bool fast = horizontalSpeed > s->maxClimbRateBelowSpeed();
  // A point straight above or below is no time away: the climb goes at its limit that way, and
  // at the point's own height (0 / 0) it holds the height instead of asking for no number.
  const float dy = desiredY - pos.y;
  const float rate = Clamp(dy == 0.0f ? 0.0f : dy / timeToDest, s->minDesiredVerticalRate,
                           fast ? s->maxCruiseClimb : s->maxLowSpeedClimbRate);
  const float g = engine::Physics::gravity().y;
  // Taking g away adds lift against gravity. With g at -9.81, holding the present vertical speed
  // needs 9.81 upward, and gaining 3 m/s² needs 12.81 if the limit allows.
  const float limit = fast ? s->maxCruiseClimbAccel : s->maxLowSpeedClimbAccel;
  // Between 0 and the limit: the bird never pushes itself down, it sinks at most with gravity.
  const float a = Clamp((rate - velocity.y) / Step(), g, limit + g) - g;
  if (engine::Animator* animator = anim.Get()) animator->SetFloat("verticalacceleration", a, 0.2f, Step());
  AddAcceleration(Vector3(0.0f, a, 0.0f), true);
  if (fast && a > 0.0f) {
    // At speed, up to 80 percent of gravity is lift that costs no effort.
    const float f =
        Clamp((horizontalSpeed - s->MinCruiseSpeed()) / (s->maxSpeedBuffed() - s->MinCruiseSpeed()), 0.0f, 0.8f);
    // Entered as a negative record with no force. At half of the cruise range, 4.905 of the lift
    // is free; the Min keeps the credit from exceeding the climb just recorded.
    AddAcceleration(Vector3(0.0f, -Min(f * std::fabs(g), a), 0.0f), false);
  }
}

bool PhysicsFlyManeuvers::FlyTowardsPoint(Vector3 point, float tolerance) {
  TurnTowardsPoint(point);
  ClimbTowardsAltitude(point.y, point, kLargestFloat);
  AccelerateToDesiredSpeedForAngle(point);
  // The forces just added act in the coming physics step, so this judges the position before the
  // move. Height counts in the distance.
  return (point - Position()).sqrMagnitude() < tolerance * tolerance;
}

Vector3 PhysicsFlyManeuvers::CalculateCircleStartPos(FlyToTarget* target) {
  const Vector3 pos = Position();
  if (target == nullptr) {
    engine::Debug::LogError(fmt::format("PhysicsFlyManeuvers on '{}': a circle waypoint without a target", name()),
                            this);
    return pos;
  }
  const Vector3 a = target->GetActualTargetPosition(body.Get());
  const Vector3 off = Flat(pos - a);
  const float d = off.magnitude();
  // A negative radius is no circle: the tangent of a circle of radius 0 is the centre.
  const float r = Max(target->circleRadius, 0.0f);
  const auto* attack = dynamic_cast<const PetAttackFlyTo*>(target);
  // Prey that is circled has its own height setting, separate from the extra height used when
  // climbing to attack it.
  const float h = attack != nullptr ? attack->extraDefeatedCircleHeight : target->extraTargetHeight;
  // Inside the circle, and right over the centre of one with no radius (where the tangent
  // direction is undefined), the waypoint is 5 m ahead of the bird.
  if (d < r || d <= 0.0f) {
    Vector3 ahead = Flat(Rotation() * Vector3::forward);
    ahead = ahead.sqrMagnitude() > 1e-12f ? ahead.normalized() : Vector3::forward;
    Vector3 p = pos + ahead * 5.0f;
    p.y = a.y + h;
    return p;
  }
  // The line from the bird touches the circle where the cosine of the angle at the centre is r /
  // d. For a radius of 10 and a distance of 20 the angle is 60 degrees, and the waypoint lies 10 m
  // from the centre in that direction.
  const float turn = std::acos(r / d) * engine::Mathf::Rad2Deg;
  Vector3 p = a + Quaternion::AngleAxis(turn, Vector3::up) * (off / d * r);
  p.y = a.y + h;
  if (std::isnan(p.x)) engine::Debug::LogError("NaN", this);
  return p;
}

void PhysicsFlyManeuvers::PhysicsTranslateTo(Vector3 goal, float maxSpeed) {
  const FlyStats* s = S();
  if (s == nullptr) return;
  const Vector3 velocity = Velocity();
  const Vector3 disp = goal - Position();
  const float dist = disp.magnitude();
  // A goal at the bird's own position divides by zero here: the result is not a number and
  // AddAcceleration refuses it.
  Vector3 v = disp / dist * maxSpeed;
  const float g = engine::Physics::gravity().y;
  // The time to reach the goal at full speed, the same as dist / maxSpeed.
  const float t = disp.y / v.y;
  const float vy = disp.y > 0.0f ? Min(t * s->maxLowSpeedClimbRate, v.y) : Max(t * g, v.y);
  // The whole vector is scaled, so the path stays straight while the vertical part is limited. A
  // velocity of (8, 6) with an allowed climb of 3 becomes (4, 3). A level goal has no vertical
  // part and is not scaled.
  if (vy != 0.0f && v.y != 0.0f) v = v * (vy / v.y);
  const float accel = Vector3::Dot(v, velocity) < 0.0f ? std::fabs(s->minPhysicsAccelLanding) : s->maxPhysicsAccel;
  const float speed = Max(v.magnitude(), s->minLandingSpeed);
  // Slows the bird as it nears the goal: with accel 10, speed 8 and a minimum of 1, the limit at 2
  // m is 3.5 m/s. The floor in the next line keeps it moving until it arrives.
  const float limit = Min(accel * dist / speed + s->minLandingSpeed, maxSpeed);
  v = v / v.magnitude() * Max(Min(speed, limit), s->minLandingSpeed);
  const Vector3 a = (v - velocity) / Step();
  Vector3 horizontal = Flat(a);
  if (horizontal.magnitude() / Step() > accel) horizontal = Flat(a / a.magnitude() * accel);
  const float vertical = Clamp(a.y, -accel, accel);
  // Subtracting gravity makes the force carry the bird's weight as well, so hovering counts as
  // effort.
  AddAcceleration(Vector3(horizontal.x, vertical, horizontal.z) - engine::Physics::gravity(), true);
}

void PhysicsFlyManeuvers::VTOLTowardsPoint(Vector3 point) {
  const FlyStats* s = S();
  if (s == nullptr) return;
  PhysicsTranslateTo(point, s->maxSpeedBuffed());
  // The bird moves in whatever direction the goal lies but keeps its heading; setting it again
  // levels the body and stops any spin.
  const Vector3 forward = Flat(Rotation() * Vector3::forward);
  if (forward.sqrMagnitude() > 1e-12f) SetHeading(forward.normalized());
}

// Compares distances from the bird, both with height. Without a direct obstacle the answer is
// false.
bool PhysicsFlyManeuvers::isDirectObstacleCloser(Vector3 target) const {
  if (!hasDirectObstacle) return false;
  const Vector3 pos = Position();
  return (currentDirectObstacle.point - pos).sqrMagnitude() < (target - pos).sqrMagnitude();
}

}  // namespace game
