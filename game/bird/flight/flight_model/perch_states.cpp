#include "game/bird/flight/flight_model/perch_states.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/math/mathf.h"
#include "engine/object/game_object.h"
#include "engine/physics/physics.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/flight_model/fly_stats.h"
#include "game/bird/flight/fly_to/fly_to.h"
#include "game/player/player_state/player_spawning.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"

namespace game {

using engine::Vector3;
using States = PhysicsFlyManeuvers::FlyManeuverStates;

namespace {

constexpr float kLargestFloat = std::numeric_limits<float>::max();
// Touch-down distance, and the range within which a bird that flew past the perch is measured
// by how close its last step's path came instead.
constexpr float kTouchDownDistance = 0.02f;
constexpr float kOvershootRange = 0.5f;
// A bird slower than 0.01 m/s vertically is at rest; it must stay so this long to be landed.
constexpr float kRestSpeedSq = 0.0001f;
constexpr float kRestTime = 0.5f;

Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }

// Ends the maneuver: Wait, then the next one in the same step.
void Finish(PhysicsFlyManeuvers* fly) {
  fly->stateMachine.SetState(States::Wait);
  fly->StartNextManeuver();
}

// A leashed perch far from the player calls the bird back over the player's head, once the
// player has spawned and while the path follower is on. Without a rig there is no head.
void LeashCheck(const FlyToTarget& target) {
  if (!target.leash || !PlayerSpawning::SpawnSucceeded()) return;
  FlyingPetBrain* brain = FlyingPetBrain::pet.Get();
  if (brain == nullptr) return;
  const auto* follower = dynamic_cast<const FlyTo*>(brain->flyTo.Get());
  if (follower == nullptr || !follower->enabled()) return;
  if (!VRModeManager::available()) return;
  const VRModeManager* rig = VRModeManager::instance();
  const engine::Transform* head = rig != nullptr ? rig->ActiveConfig().head.Get() : nullptr;
  if (head == nullptr) return;
  const Vector3 headPosition = head->position();
  if (Flat(target.transform()->position() - headPosition).magnitude() > target.flightLeashDist)
    brain->RequestCircleOver(headPosition, false);
}

// The launch off a perch or out of a fall (see the header).
void Launch(PhysicsFlyManeuvers* fly) {
  engine::Rigidbody* body = fly->body.Get();
  if (body == nullptr) return;
  body->SetIsKinematic(false);
  body->SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
  if (fly->startingVelocity.sqrMagnitude() < 0.2f) {
    if (const FlyStats* s = fly->stats.Get()) fly->startingVelocity.y += s->jumpSpeed;
  }
  // The push is counted in the effort without being applied a second time.
  const Vector3 before = body->velocity();
  body->AddForce(fly->startingVelocity, engine::ForceMode::VelocityChange);
  fly->AddAcceleration((before - fly->startingVelocity) / engine::Time::fixedDeltaTime(), false);
}

// Puts the body onto the perch: no more collisions to sweep for, moved only by the perch.
void HoldStill(PhysicsFlyManeuvers* fly) {
  if (engine::Rigidbody* body = fly->body.Get()) {
    body->SetCollisionDetectionMode(engine::CollisionDetectionMode::Discrete);
    body->SetIsKinematic(true);
  }
}

}  // namespace

// --- LandOn -----------------------------------------------------------------------------------

void PhysicsFlyManeuvers::LandOnState::OnStateEnter() {
  fly_states::Resumable::OnStateEnter();
  flyTarget = myBehavior->nextManeuverTarget;
  myBehavior->nextManeuverTarget = nullptr;
}

void PhysicsFlyManeuvers::LandOnState::OnStateExit(FlyManeuverStates nextState) {
  fly_states::Resumable::OnStateExit(nextState);
  if (!myBehavior->landed) myBehavior->CancelLanding(true);
}

engine::Routine PhysicsFlyManeuvers::LandOnState::Coroutine() {
  PhysicsFlyManeuvers* fly = myBehavior;
  fly->currentManeuverName = "LandOnTarget";
  FlyToTarget* perch = flyTarget.Get();
  Vector3 point = fly_states::PointOf(perch, fly);
  Vector3 disp = point - fly->Position();
  float dist = disp.magnitude();
  fly->SetLanding(perch);
  for (;;) {
    Steer(point, disp);
    const Vector3 lastPosition = fly->Position();
    co_yield fixedWait;

    perch = flyTarget.Get();
    if (perch != nullptr) {
      point = fly_states::PointOf(perch, fly);
      const Vector3 position = fly->Position();
      disp = point - position;
      dist = disp.magnitude();
      // A step that carried the bird past the perch counts by how close its path came.
      if (dist > kTouchDownDistance && dist < kOvershootRange) {
        const Vector3 n = (position - lastPosition).normalized();
        if (Vector3::Dot(disp, n) < 0.0f) {
          const Vector3 fromLast = point - lastPosition;
          dist = (fromLast - n * Vector3::Dot(fromLast, n)).magnitude();
        }
      }
      LeashCheck(*perch);
    }
    const bool pending = fly->nextManeuverTarget.Get() != nullptr;
    if (perch == nullptr || !perch->landAt || pending) {
      Finish(fly);
      co_return;
    }
    if (dist <= kTouchDownDistance) {
      HoldStill(fly);
      // "OnLanded" reaches the flight model too, which enters Landed.
      fly->FinishLanding(perch);
      if (!fly->InState(States::Landed)) fly->OnLanded(perch);
      co_return;
    }
  }
}

void PhysicsFlyManeuvers::LandOnState::Steer(Vector3 point, Vector3 disp) {
  PhysicsFlyManeuvers* fly = myBehavior;
  const FlyStats* s = fly->S();
  if (s == nullptr) return;
  const Vector3 velocity = fly->Velocity();
  const float fs = Flat(velocity).magnitude();
  const float fd = Flat(disp).magnitude();
  const float vy = velocity.y;
  const float dy = disp.y;
  const float approachSpeed = s->landingSpeedPercent * s->maxSpeedBuffed();

  // When the height would be reached later than the spot, slow down to arrive together. A
  // level flight (vy = 0) or a hover (fs = 0) makes these quotients infinite or not a number;
  // the comparison then decides as IEEE arithmetic says: a level bird below its perch brakes
  // to a stop and climbs, and a hovering one moves on at the approach speed.
  float targetSpeed = approachSpeed;
  if (dy / vy > fd / fs) targetSpeed = engine::Mathf::Min(fd / (dy / vy), approachSpeed);
  // A perch well off the flight direction is crept up to.
  const float offCourse = Vector3::Angle(disp, Flat(velocity));
  if (offCourse > 20.0f && offCourse < 120.0f) targetSpeed = engine::Mathf::Min(targetSpeed, 0.2f);

  fly->ClimbTowardsAltitude(point.y, point, fd / engine::Mathf::Max(approachSpeed, fs), kLargestFloat, true);
  const bool hover =
      s->vtolMaxHeight > std::fabs(dy) && (Vector3::Angle(disp, Vector3::up) < s->vtolAngle || fd < s->vtolRadius ||
                                           disp.magnitude() < s->physicsLandHoverRange);
  if (hover) {
    fly->VTOLTowardsPoint(point);
  } else {
    fly->AccelToSpeed(targetSpeed, 1.0f);
    fly->TurnTowardsPoint(point);
  }
}

// --- Landed -----------------------------------------------------------------------------------

void PhysicsFlyManeuvers::LandedState::OnStateEnter() {
  HoldStill(myBehavior);
  myBehavior->startingVelocity = Vector3::zero;
}

void PhysicsFlyManeuvers::LandedState::OnStateExit(FlyManeuverStates nextState) {
  if (nextState != States::TakeOff) Launch(myBehavior);
}

// --- TakeOff ----------------------------------------------------------------------------------

void PhysicsFlyManeuvers::TakeOffState::OnStateEnter() {
  PhysicsFlyManeuvers* fly = myBehavior;
  flyTarget = fly->nextManeuverTarget;
  HoldStill(fly);
  fly->startingVelocity = Vector3::zero;
  const FlyStats* s = fly->S();
  takeOffTimer.Set(s != nullptr ? s->takeOffTime : 0.0f);
  fly->PreTakeoff();
}

void PhysicsFlyManeuvers::TakeOffState::OnStateExit(FlyManeuverStates nextState) {
  if (nextState != States::Landed) Launch(myBehavior);
}

void PhysicsFlyManeuvers::TakeOffState::OnFixedTick() {
  if (!takeOffTimer.finished()) return;
  myBehavior->FinishTakeoff();
  myBehavior->StartNextManeuver();
}

// --- Falling ----------------------------------------------------------------------------------

void PhysicsFlyManeuvers::FallingState::OnStateEnter() {
  myBehavior->nextManeuverTarget = nullptr;
  vertVelTimer.Clear();
  reportedNoPerch = false;
}

void PhysicsFlyManeuvers::FallingState::OnStateExit(FlyManeuverStates nextState) {
  if (nextState != States::Landed) Launch(myBehavior);
}

void PhysicsFlyManeuvers::FallingState::OnFixedTick() {
  PhysicsFlyManeuvers* fly = myBehavior;
  const FlyStats* s = fly->S();
  engine::Rigidbody* body = fly->body.Get();
  if (s == nullptr || body == nullptr) return;
  // The heading stays, levelled, and sideways drift is cancelled; forward speed bleeds off
  // with a tenth of the braking.
  fly->TurnTowardsPoint(fly->Position() + fly->Rotation() * Vector3::forward);
  fly->AccelToSpeed(0.0f, 0.1f);
  const float vy = body->velocity().y;
  // Past the lowest vertical rate a little more than gravity holds the fall speed there.
  if (vy < s->minDesiredVerticalRate) fly->Apply(engine::Physics::gravity() * -1.05f);

  if (vertVelTimer.SetAndFinished()) {
    FlyToTarget* perch = fly->fallLandingtarget.Get();
    if (perch == nullptr) {
      if (!reportedNoPerch)
        engine::Debug::LogError(
            fmt::format("PhysicsFlyManeuvers on '{}': no fallLandingtarget; the fallen bird stays where it lies",
                        fly->name()),
            fly);
      reportedNoPerch = true;
      return;
    }
    perch->transform()->SetPosition(body->position());
    // The brain lands the bird there, dropping whatever was sent meanwhile; a bird that is not
    // the active one is put there by its own flight model.
    FlyingPetBrain* brain = FlyingPetBrain::pet.Get();
    if (brain != nullptr && brain->gameObject() == fly->gameObject()) {
      brain->ForceLandImmediate(perch, "", 0.0f, true, false, false);
    } else {
      fly->ForceLanding(perch);
    }
    return;
  }
  const float restSq = vy * vy;
  if (restSq < kRestSpeedSq && !vertVelTimer.IsSet()) {
    vertVelTimer.Set(kRestTime);
  } else if (restSq > kRestSpeedSq && vertVelTimer.IsSet()) {
    vertVelTimer.Clear();
  }
}

}  // namespace game
