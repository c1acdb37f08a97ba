// The airborne states that pursue a target: Recover, GainAltitude, FlyDirect, Circle and
// DiveAttack, and the two checks that end a direct flight. Each takes over the pending target
// when entered, steers once per physics step, watches for a newly pending target, and when
// its maneuver is over enters Wait and starts the next maneuver in the same step.
//
// The resumable states' routines take their first step at the frame update after entry and
// then one step per physics step. A routine that finishes its state returns at once: the
// state may already have been entered again, with a fresh routine.

#include <cmath>
#include <limits>

#include "engine/anim/animator.h"
#include "engine/loop/time.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/type_info.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/bird/companion/interactables/peck_target.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/flight_model/fly_maneuver_states.h"
#include "game/bird/flight/flight_model/fly_stats.h"
#include "game/bird/flight/fly_to/fly_to.h"
#include "game/bird/flight/targets/fly_to_drop_target.h"
#include "game/bird/flight/targets/fly_to_target_item.h"
#include "game/core/scenes/preallocations.h"
#include "game/core/timers/game_clock.h"
#include "game/core/vr_services/vr_services.h"
#include "game/enemies/targets/pet_attack_fly_to.h"
#include "game/enemies/targets/pet_attack_target.h"
#include "game/player/player_state/player_spawning.h"
#include "game/story/trophies/trophy_manager.h"
#include "game/world/items/player_pickupable_object.h"

namespace game {

using engine::Vector3;
using States = PhysicsFlyManeuvers::FlyManeuverStates;

namespace {

constexpr float kLargestFloat = std::numeric_limits<float>::max();
// Seconds the cheat window stays open after the attack trigger.
constexpr float kAttackCheatTime = 0.2f;
// A circle leash of this length or more never pulls the bird back.
constexpr float kNoCircleLeash = 100000.0f;

Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }
float Now() { return clock::LevelTime(); }

Vector3 PositionOf(const PhysicsFlyManeuvers* fly) {
  const engine::Rigidbody* b = fly->body.Get();
  return b != nullptr ? b->position() : fly->transform()->position();
}
Vector3 VelocityOf(const PhysicsFlyManeuvers* fly) {
  const engine::Rigidbody* b = fly->body.Get();
  return b != nullptr ? b->velocity() : Vector3::zero;
}

// Ends the maneuver: Wait, then the next maneuver is chosen in the same step.
void Finish(PhysicsFlyManeuvers* fly) {
  fly->stateMachine.SetState(States::Wait);
  fly->StartNextManeuver();
}

// The player's head in the active rig, or none without a rig.
engine::Transform* Head() {
  const IVRModeManager* rig = IVRModeManager::instance();
  return rig != nullptr ? rig->ActiveConfig().head.Get() : nullptr;
}

// A leashed target too far from the player (horizontally, by its `flightLeashDist`) makes the
// bird circle over the player's head instead; nothing before the player has spawned, while
// the path follower is off, or without a rig.
void LeashCheck(const FlyToTarget* target) {
  if (target == nullptr || !target->leash || !PlayerSpawning::SpawnSucceeded()) return;
  FlyingPetBrain* brain = FlyingPetBrain::pet.Get();
  const auto* follower = brain != nullptr ? dynamic_cast<const FlyTo*>(brain->flyTo.Get()) : nullptr;
  if (follower == nullptr || !follower->enabled()) return;
  const engine::Transform* head = Head();
  if (head == nullptr) return;
  const Vector3 apart = Flat(head->position() - target->transform()->position());
  if (apart.sqrMagnitude() > target->flightLeashDist * target->flightLeashDist)
    brain->RequestCircleOver(head->position(), false);
}

void CircleOverBird(const PhysicsFlyManeuvers* fly) {
  if (FlyingPetBrain* brain = FlyingPetBrain::pet.Get()) brain->RequestCircleOver(PositionOf(fly), false);
}

// Whether the contact is with `object` itself or with a collider of its rigid body.
bool Touches(const engine::Collision& collision, const engine::GameObject* object) {
  if (object == nullptr) return false;
  if (collision.gameObject() == object) return true;
  const engine::Rigidbody* rb = collision.rigidbody;
  return rb != nullptr && rb->gameObject() == object;
}

// Whether a sensing hit belongs to `object` (the prey is no obstacle to its own attack).
bool HitBelongsTo(const engine::RaycastHit& hit, const engine::GameObject* object) {
  if (object == nullptr) return false;
  const engine::Collider* c = hit.collider();
  if (c != nullptr && c->gameObject() == object) return true;
  const engine::Rigidbody* rb = hit.rigidbody();
  return rb != nullptr && rb->gameObject() == object;
}

bool ValidPrey(const PetAttackFlyTo* attack) {
  const PetAttackTarget* prey = attack != nullptr ? attack->attackTarget.Get() : nullptr;
  return prey != nullptr && prey->IsValidTarget();
}

}  // namespace

// --- The checks that end a direct flight ------------------------------------------------------

bool PhysicsFlyManeuvers::AttackCheck(FlyToTarget* target) {
  auto* attack = dynamic_cast<PetAttackFlyTo*>(target);
  if (attack == nullptr) return false;
  const Vector3 d = attack->transform()->position() - PositionOf(this);
  if (d.magnitude() < attack->alwaysDirectRange) {
    Disrupt(cheatAnimDuration);
    return true;
  }
  if (d.y > 0.0f) return false;
  if (d.magnitude() < attack->minDiveDist) return false;
  return Vector3::Angle(d, Flat(d)) >= attack->minDiveAngle;
}

bool PhysicsFlyManeuvers::ItemCheck(FlyToTarget* target, float distSq) {
  auto* item = dynamic_cast<FlyToTargetItem*>(target);
  if (item == nullptr) return true;
  if (!item->gameObject()->activeInHierarchy()) return false;
  const FlyToTarget* pending = nextManeuverTarget.Get();
  const bool otherPending = pending != nullptr && pending != target;
  if (distSq <= item->reachTolerance * item->reachTolerance) {
    // Taken straight out of the player's hand.
    if (const auto* pickup = item->GetComponent<PlayerPickupableObject>(); pickup != nullptr && pickup->Held())
      TrophyManager::AwardTrophy(TrophyManager::BIRDGRABFROMHAND);
    if (PeckTarget* peck = item->GetComponent<PeckTarget>()) peck->OnPeck(false);
    const FlyingPetBrain* brain = FlyingPetBrain::pet.Get();
    if (otherPending || (brain != nullptr && brain->FetchingThisFrame())) return false;
    CircleOverBird(this);
    return false;
  }
  if (item->CheckValid()) return true;
  if (otherPending) return false;
  CircleOverBird(this);
  return false;
}

// --- Recover ----------------------------------------------------------------------------------

void PhysicsFlyManeuvers::RecoverState::OnStateEnter() {
  fly_states::Resumable::OnStateEnter();
  // The target stays pending: it is started when the bird has levelled out.
  flyTarget = myBehavior->nextManeuverTarget;
}

engine::Routine PhysicsFlyManeuvers::RecoverState::Coroutine() {
  PhysicsFlyManeuvers* fly = myBehavior;
  fly->currentManeuverName = "RecoverOrientation";
  const float start = Now();
  while (true) {
    const FlyStats* s = fly->stats.Get();
    const float delay = s != nullptr ? s->recoveryDelay : 0.0f;
    if (Now() >= start + delay || fly->CanCheatNow()) {
      Finish(fly);
      co_return;
    }
    const Vector3 p = fly_states::PointOf(flyTarget.Get(), fly);
    fly->TurnTowardsPoint(p);
    fly->AccelerateToPercent(0.0f);
    fly->ClimbTowardsAltitude(p.y, p, kLargestFloat);
    co_yield PhysicsFlyManeuvers::fixedWait;
  }
}

// --- GainAltitude -----------------------------------------------------------------------------

void PhysicsFlyManeuvers::GainAltitudeState::OnStateEnter() {
  fly_states::Resumable::OnStateEnter();
  flyTarget = myBehavior->nextManeuverTarget;
  myBehavior->nextManeuverTarget = nullptr;
  // Known from the entry on, so that a close attack target pending before the first step
  // already turns the climb into a dive.
  paft = dynamic_cast<PetAttackFlyTo*>(flyTarget.Get());
}

bool PhysicsFlyManeuvers::GainAltitudeState::Done() const {
  FlyToTarget* t = flyTarget.Get();
  return t == nullptr || myBehavior->nextManeuverTarget || !myBehavior->NeedsExtraClimb(t);
}

engine::Routine PhysicsFlyManeuvers::GainAltitudeState::Coroutine() {
  PhysicsFlyManeuvers* fly = myBehavior;
  fly->currentManeuverName = "GainAltitude";
  const float extra = paft ? paft->extraTargetHeight : 0.0f;
  co_yield PhysicsFlyManeuvers::fixedWait;

  // Braking into the climb, then climbing at low speed.
  while (!Done()) {
    const FlyStats* s = fly->stats.Get();
    if (s == nullptr || VelocityOf(fly).magnitude() <= s->MinCruiseSpeed()) break;
    const Vector3 p = fly_states::PointOf(flyTarget.Get(), fly);
    fly->ClimbTowardsAltitude(p.y + extra, p, kLargestFloat);
    fly->AccelerateToPercent(s->lowSpeedAccelPercent);
    fly->AddAcceleration(Vector3(0.0f, s->physicsDecelIntoClimbExtraUpAccel, 0.0f), true);
    co_yield PhysicsFlyManeuvers::fixedWait;
  }
  while (!Done()) {
    const FlyStats* s = fly->stats.Get();
    const Vector3 p = fly_states::PointOf(flyTarget.Get(), fly);
    if (s != nullptr) fly->AccelToSpeedPercent(s->lowSpeedAccelPercent);
    fly->ClimbTowardsAltitude(p.y + extra, p, kLargestFloat);
    fly->TurnTowardsPoint(p);
    co_yield PhysicsFlyManeuvers::fixedWait;
  }
  // A target that needs no more climbing is flown to next.
  if (!fly->nextManeuverTarget) fly->nextManeuverTarget = flyTarget;
  Finish(fly);
}

void PhysicsFlyManeuvers::GainAltitudeState::OnFixedTick() {
  fly_states::Resumable::OnFixedTick();
  PhysicsFlyManeuvers* fly = myBehavior;
  if (!fly->InState(States::GainAltitude)) return;
  PetAttackFlyTo* attack = paft.Get();
  if (attack != nullptr && fly->nextManeuverTarget) {
    const PetAttackTarget* prey = attack->attackTarget.Get();
    const engine::Transform* at = prey != nullptr ? prey->transform() : attack->transform();
    if (Vector3::Distance(at->position(), PositionOf(fly)) < attack->alwaysDirectRange) {
      fly->Disrupt(fly->cheatAnimDuration);
      fly->nextManeuverTarget = attack;
      fly->stateMachine.SetState(States::DiveAttack);
      return;
    }
  }
  LeashCheck(flyTarget.Get());
}

// --- FlyDirect --------------------------------------------------------------------------------

void PhysicsFlyManeuvers::FlyDirectState::OnStateEnter() {
  fly_states::Resumable::OnStateEnter();
  myBehavior->OnCollision.Add({this, &FlyDirectState::OnCollide});
  flyTarget = myBehavior->nextManeuverTarget;
  myBehavior->nextManeuverTarget = nullptr;
}

void PhysicsFlyManeuvers::FlyDirectState::OnStateExit(FlyManeuverStates next) {
  fly_states::Resumable::OnStateExit(next);
  myBehavior->OnCollision.Remove({this, &FlyDirectState::OnCollide});
  // The pre-landing pose carries over into a landing only.
  if (next != States::LandOn && myBehavior->landing) myBehavior->CancelLanding(true);
}

void PhysicsFlyManeuvers::FlyDirectState::OnCollide(const engine::Collision& collision) {
  auto* item = dynamic_cast<FlyToTargetItem*>(flyTarget.Get());
  if (item == nullptr || !Touches(collision, item->gameObject())) return;
  if (PeckTarget* peck = item->GetComponent<PeckTarget>()) peck->OnPeck(false);
  // As when the item is reached: a fetch the peck began (the bird took it and brings it to the
  // hand) goes ahead instead of a circle over the bird.
  const FlyingPetBrain* brain = FlyingPetBrain::pet.Get();
  if (brain != nullptr && brain->FetchingThisFrame()) return;
  const FlyToTarget* pending = myBehavior->nextManeuverTarget.Get();
  if (pending == nullptr || pending == item) CircleOverBird(myBehavior);
}

engine::Routine PhysicsFlyManeuvers::FlyDirectState::Coroutine() {
  PhysicsFlyManeuvers* fly = myBehavior;
  fly->currentManeuverName = "FlyDirectToTarget";
  float extra = 0.0f;
  if (const auto* attack = dynamic_cast<const PetAttackFlyTo*>(flyTarget.Get()))
    extra = attack->minDiveDist + attack->extraTargetHeight;
  Vector3 p = fly_states::PointOf(flyTarget.Get(), fly);
  Vector3 disp = p - PositionOf(fly) + Vector3(0.0f, extra, 0.0f);
  float dispSq = disp.sqrMagnitude();
  float dist = Flat(disp).magnitude();
  bool forceReach = false;
  Steer(p, disp, dist);
  co_yield PhysicsFlyManeuvers::fixedWait;

  while (true) {
    FlyToTarget* t = flyTarget.Get();
    const FlyStats* s = fly->stats.Get();
    if (t != nullptr) {
      p = fly_states::PointOf(t, fly);
      disp = p - PositionOf(fly) + Vector3(0.0f, extra, 0.0f);
      dispSq = disp.sqrMagnitude();
      dist = Flat(disp).magnitude();
      // A target inside something solid is reached by touching that.
      if (t->reachOnCollision && s != nullptr &&
          engine::Physics::CheckSphere(p, 0.1f, s->obstacleLayers, engine::QueryTriggerInteraction::Ignore))
        forceReach = true;
      LeashCheck(t);
    }
    const float tolSq = t != nullptr ? t->reachTolerance * t->reachTolerance : 0.0f;
    const bool over = forceReach || t == nullptr || fly->nextManeuverTarget || !fly->ItemCheck(t, dispSq) ||
                      dispSq <= tolSq || fly->AttackCheck(t);
    if (!over) {
      Steer(p, disp, dist);
      co_yield PhysicsFlyManeuvers::fixedWait;
      continue;
    }
    if (t != nullptr && (forceReach || dispSq <= tolSq)) t->Reached();
    // Reached() may have destroyed the target or made the brain send the bird elsewhere.
    t = flyTarget.Get();
    auto* drop = dynamic_cast<FlyToDropTarget*>(t);
    if (!fly->nextManeuverTarget && drop != nullptr) {
      engine::Rigidbody* b = fly->body.Get();
      if (FlyingPetBrain* brain = FlyingPetBrain::pet.Get())
        brain->TryDropOn(drop,
                         drop->AdjustVelocityToHit(PositionOf(fly), b != nullptr ? b->velocity() : Vector3::zero));
      if (const FlyStats* st = fly->stats.Get()) fly->diveAttackPause = Now() + st->dropItemAttackPauseTime;
      fly->nextManeuverTarget = drop->linkedTarget;
    }
    if (!fly->nextManeuverTarget && t != nullptr && !fly->landed) {
      fly->nextManeuverTarget = t;
      if (t->landAt && fly->WithinLandingRange(t)) {
        // Straight into the landing, keeping the pre-landing pose.
        fly->stateMachine.SetState(States::LandOn);
        co_return;
      }
    }
    Finish(fly);
    co_return;
  }
}

void PhysicsFlyManeuvers::FlyDirectState::Steer(Vector3 p, Vector3 disp, float dist) {
  PhysicsFlyManeuvers* fly = myBehavior;
  const FlyStats* s = fly->stats.Get();
  if (s == nullptr) return;
  FlyToTarget* t = flyTarget.Get();
  const bool landTarget = t != nullptr && t->landAt;
  const float tolerance = t != nullptr ? t->reachTolerance : 0.0f;
  const Vector3 pos = PositionOf(fly);
  const Vector3 velocity = VelocityOf(fly);
  const float fs = Flat(velocity).magnitude();
  const bool lowEnough = s->vtolMaxHeight > std::fabs(disp.y);
  bool slow = false;
  // Close in time and heading towards it: the landing approach begins.
  if (lowEnough && fs > 0.0f && (dist - tolerance) / fs < s->beginLandingTimeToTarget &&
      Vector3::Angle(velocity, disp) < s->prelandAngle) {
    if (landTarget) fly->SetLanding(t);
    slow = landTarget || (t != nullptr && t->slowToReach);
  }
  bool hover = false;
  if (landTarget && lowEnough &&
      (Vector3::Angle(disp, Vector3::up) < s->vtolAngle || Flat(disp).magnitude() < s->vtolRadius)) {
    fly->SetLanding(t);
    fly->VTOLTowardsPoint(p);
    hover = true;
  } else if (slow) {
    fly->AccelToSpeedPercent(s->landingSpeedPercent);
  } else {
    if (fly->landing) fly->CancelLanding(false);
    if (disp.y / s->maxCruiseClimb < dist / s->maxSpeedBuffed() || disp.y < 0.0f) {
      fly->AccelerateToDesiredSpeedForAngle(p);
    } else {
      // Slow enough that the climb ends before the distance is covered, a tenth to spare.
      fly->AccelToSpeed(dist / (disp.y / s->maxCruiseClimb) * 0.9f, 1.0f);
    }
  }
  const float maxObstacleDistSq = landTarget ? Flat(p - pos).sqrMagnitude() : kLargestFloat;
  fly->ClimbTowardsAltitude(p.y, p, maxObstacleDistSq);
  if (!hover) fly->TurnTowardsPoint(p);
}

// --- Circle -----------------------------------------------------------------------------------

void PhysicsFlyManeuvers::CircleState::OnStateEnter() {
  fly_states::Resumable::OnStateEnter();
  flyTarget = myBehavior->nextManeuverTarget;
  myBehavior->nextManeuverTarget = nullptr;
  targetPoint = fly_states::PointOf(flyTarget.Get(), myBehavior);
  extraCircleHeight = 0.0f;
}

bool PhysicsFlyManeuvers::CircleState::Done() const {
  FlyToTarget* t = flyTarget.Get();
  return t == nullptr || myBehavior->nextManeuverTarget || ValidPrey(dynamic_cast<PetAttackFlyTo*>(t));
}

void PhysicsFlyManeuvers::CircleState::End() {
  // A prey that is worth a strike again is attacked next.
  auto* attack = dynamic_cast<PetAttackFlyTo*>(flyTarget.Get());
  if (!myBehavior->nextManeuverTarget && ValidPrey(attack)) myBehavior->nextManeuverTarget = attack;
  Finish(myBehavior);
}

bool PhysicsFlyManeuvers::CircleState::CheckExtraCircleHeight(float dispSqrMag, Vector3 destPoint) {
  const PhysicsFlyManeuvers* fly = myBehavior;
  const bool near = fly->hasObstacle && (fly->currentObstacle.point - PositionOf(fly)).sqrMagnitude() < 8.0f * 8.0f;
  const FlyToTarget* t = flyTarget.Get();
  const float r = t != nullptr ? t->circleRadius : 0.0f;
  const float hitY = fly->currentObstacle.point.y;
  if ((r - 1.0f) * (r - 1.0f) < dispSqrMag && dispSqrMag < (r + 1.0f) * (r + 1.0f) && near && destPoint.y < hitY)
    extraCircleHeight = engine::Mathf::Max(extraCircleHeight, hitY - destPoint.y - extraCircleHeight) + 1.5f;
  return near;
}

engine::Routine PhysicsFlyManeuvers::CircleState::Coroutine() {
  PhysicsFlyManeuvers* fly = myBehavior;
  const auto* attack = dynamic_cast<const PetAttackFlyTo*>(flyTarget.Get());
  fly->currentManeuverName = "CircleTarget";
  const FlyToTarget* first = flyTarget.Get();
  const float extra =
      attack != nullptr ? attack->extraDefeatedCircleHeight : (first != nullptr ? first->extraTargetHeight : 0.0f);
  co_yield PhysicsFlyManeuvers::fixedWait;

  while (true) {
    if (Done()) {
      End();
      co_return;
    }
    FlyToTarget* t = flyTarget.Get();
    const Vector3 centre = fly_states::PointOf(t, fly);
    Vector3 pos = PositionOf(fly);
    const Vector3 off = Flat(pos - centre);
    const float r = t->circleRadius;
    if (off.sqrMagnitude() <= r * r) {
      // Inside the circle: on ahead, level with the circling height.
      Vector3 ahead = Flat(fly->transform()->forward());
      ahead = ahead.sqrMagnitude() > 1e-12f ? ahead.normalized() : Vector3::forward;
      targetPoint = pos + ahead * 5.0f;
      targetPoint.y = centre.y + extra + extraCircleHeight;
      if (CheckExtraCircleHeight(off.sqrMagnitude(), targetPoint)) {
        targetPoint = pos + ahead * 15.0f;
        targetPoint.y = centre.y + extra + extraCircleHeight;
      }
      fly->FlyTowardsPoint(targetPoint, 0.5f);
      co_yield PhysicsFlyManeuvers::fixedWait;
      continue;
    }
    // Outside: towards the tangent point until it is reached or the leash pulls the bird back.
    while (true) {
      if (Done()) {
        End();
        co_return;
      }
      t = flyTarget.Get();
      pos = PositionOf(fly);
      Vector3 dest = fly->CalculateCircleStartPos(t) + Vector3(0.0f, extraCircleHeight, 0.0f);
      const Vector3 targetPos = t->transform()->position();
      const Vector3 offT = Flat(pos - targetPos);
      const engine::Transform* head = Head();
      const Vector3 headToTarget = head != nullptr ? Flat(targetPos - head->position()) : Vector3::zero;
      if (CheckExtraCircleHeight(offT.sqrMagnitude(), dest) && offT.sqrMagnitude() > 0.0f)
        dest += offT.normalized() * 15.0f;
      targetPoint = dest;
      const bool reached = fly->FlyTowardsPoint(dest, 0.5f);
      const float leash = engine::Mathf::Max(fly->stats ? fly->stats->circleLeashDistance : 0.0f, t->flightLeashDist);
      // Beyond the target as the player sees it (or at the tangent point) and too far away.
      if (head != nullptr && (Vector3::Dot(offT, headToTarget) > 0.0f || reached) &&
          headToTarget.sqrMagnitude() > leash * leash && t->flightLeashDist < kNoCircleLeash &&
          PlayerSpawning::SpawnSucceeded()) {
        if (FlyingPetBrain* brain = FlyingPetBrain::pet.Get()) brain->RequestCircleOver(head->position(), true);
        co_yield PhysicsFlyManeuvers::fixedWait;
        break;
      }
      co_yield PhysicsFlyManeuvers::fixedWait;
      if (reached) break;
    }
  }
}

// --- DiveAttack -------------------------------------------------------------------------------

void PhysicsFlyManeuvers::DiveAttackState::OnStateEnter() {
  fly_states::Bound::OnStateEnter();
  diveTarget = dynamic_cast<PetAttackFlyTo*>(myBehavior->nextManeuverTarget.Get());
  myBehavior->nextManeuverTarget = nullptr;
  setAttackTrigger = false;
  wasDiving = false;
  myBehavior->OnCollision.Add({this, &DiveAttackState::OnCollide});
}

void PhysicsFlyManeuvers::DiveAttackState::OnStateExit(FlyManeuverStates next) {
  fly_states::Bound::OnStateExit(next);
  diveTarget = nullptr;
  myBehavior->OnCollision.Remove({this, &DiveAttackState::OnCollide});
}

void PhysicsFlyManeuvers::DiveAttackState::OnCollide(const engine::Collision& collision) {
  PetAttackFlyTo* t = diveTarget.Get();
  if (t == nullptr || !Touches(collision, t->gameObject())) return;
  PhysicsFlyManeuvers* fly = myBehavior;
  const engine::Rigidbody* b = fly->body.Get();
  const float mass = b != nullptr ? b->mass() : 1.0f;
  // The strike: half the bird's momentum, and where it struck from.
  t->gameObject()->SendMessage("OnPetAttack", engine::VectorPair{VelocityOf(fly) / 2.0f * mass, PositionOf(fly)});
  if (FlyingPetBrain* brain = FlyingPetBrain::pet.Get()) brain->OnPetAttack(t);
  if (!fly->nextManeuverTarget) fly->nextManeuverTarget = t;
  // The next step finishes: a prey still valid is attacked again, a defeated one circled.
  diveTarget = nullptr;
}

void PhysicsFlyManeuvers::DiveAttackState::AttackTrigger() {
  if (setAttackTrigger) return;
  PhysicsFlyManeuvers* fly = myBehavior;
  if (engine::Animator* a = fly->anim.Get()) a->SetTrigger("flyattack01");
  setAttackTrigger = true;
  fly->cheatFinishTime = Now() + kAttackCheatTime;
}

void PhysicsFlyManeuvers::DiveAttackState::OnFixedTick() {
  fly_states::Bound::OnFixedTick();
  PhysicsFlyManeuvers* fly = myBehavior;
  PetAttackFlyTo* t = diveTarget.Get();
  if (t == nullptr || fly->nextManeuverTarget) {
    if (engine::Animator* a = fly->anim.Get()) a->ResetTrigger("flyattack01");
    Finish(fly);
    return;
  }
  if (!ValidPrey(t)) {
    fly->nextManeuverTarget = t;
    if (engine::Animator* a = fly->anim.Get()) a->ResetTrigger("flyattack01");
    Finish(fly);
    return;
  }
  const FlyStats* s = fly->stats.Get();
  if (s == nullptr) return;
  // The prey is no obstacle to its own attack.
  const engine::GameObject* preyObject = t->gameObject();
  if (fly->hasObstacle && HitBelongsTo(fly->currentObstacle, preyObject)) {
    fly->hasObstacle = false;
    fly->currentObstacle = {};
    fly->obstacleSentinel = nullptr;
  }
  if (fly->hasDirectObstacle && HitBelongsTo(fly->currentDirectObstacle, preyObject)) {
    fly->hasDirectObstacle = false;
    fly->currentDirectObstacle = {};
    fly->directObstacleSentinel = nullptr;
  }

  const Vector3 pos = PositionOf(fly);
  const Vector3 velocity = VelocityOf(fly);
  const Vector3 p = fly_states::PointOf(t, fly);
  const Vector3 d = p - pos;
  const float dist = d.magnitude();
  const float flatDist = Flat(d).magnitude();
  const float speed = velocity.magnitude();
  const Vector3 hv = Flat(velocity);

  bool strike = dist < t->attackAnimDist && Vector3::Angle(hv, d) < 15.0f && Vector3::Dot(hv, d) > 0.0f;
  const float cone = wasDiving ? t->abortDiveAngle : t->minDiveAngle;
  bool dive = (wasDiving || (pos.y - p.y > t->minDiveDist && Vector3::Dot(Flat(d), hv) > 0.0f)) &&
              Vector3::Angle(d, Vector3::up) > 180.0f - cone && fly->diveAttackPause < Now();
  if ((strike || dive) && fly->isDirectObstacleCloser(p)) strike = dive = false;

  const float step = engine::Time::fixedDeltaTime();
  if (dive) {
    wasDiving = true;
    AttackTrigger();
    const Vector3 along = d.normalized();
    Vector3 c = (along * speed - velocity) / step;
    if (c.magnitude() > s->maxDiveCorrectionAccel) c = c.normalized() * s->maxDiveCorrectionAccel;
    fly->AddAcceleration(c, true);
    if (speed < s->maxDiveSpeed) fly->AddAcceleration(along * s->maxPhysicsAccel, true);
    // The heading follows the velocity, pitching with it.
    const engine::Quaternion rot = fly->body ? fly->body->rotation() : fly->transform()->rotation();
    const Vector3 forward = rot * Vector3::forward;
    const Vector3 up = rot * Vector3::up;
    if (speed > 0.0f) {
      const Vector3 heading =
          Vector3::RotateTowards(forward, velocity / speed, s->maxDiveRotationRate * step, 0.0f).normalized();
      const engine::Quaternion next = engine::Quaternion::LookRotation(heading, up);
      if (engine::Rigidbody* b = fly->body.Get()) {
        b->SetRotation(next);
      } else {
        fly->transform()->SetRotation(next);
      }
    }
  } else if (strike) {
    wasDiving = false;
    AttackTrigger();
    const float boosted = s->maxSpeedBuffed() + s->attackSpeedBoost;
    if (speed < boosted) fly->AccelToSpeed(boosted, 1.0f);
    fly->TurnTowardsPoint(p);
    fly->ClimbTowardsAltitude(p.y, p, kLargestFloat);
  } else {
    wasDiving = false;
    if (speed < s->maxSpeedBuffed()) fly->AccelerateToPercent(1.0f);
    fly->TurnTowardsPoint(p);
    // Close and below: straight at it; otherwise keep above it while approaching.
    const float h = flatDist / speed < 2.0f && p.y < pos.y ? 0.0f : engine::Mathf::Min(t->extraTargetHeight, flatDist);
    fly->ClimbTowardsAltitude(p.y + h, p, kLargestFloat);
    setAttackTrigger = false;
  }
}

}  // namespace game
