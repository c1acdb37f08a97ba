/*
 * Eases two head angles towards whatever currentLook points at, feeds them to the animator, and
 * starts a peck once the head has arrived and a peck target is in reach. DoUpdate gates the work
 * on feeding and stroking, then hands over to Look, which may call PeckNow. A peck with a grab
 * time is parked in peckingTarget with grabTimer running, and it advances only through CheckPeck
 * on later DoUpdate calls. The two are set and cleared together, and a second peck is refused
 * while one is parked.
 */
#include "game/bird/companion/perching/pet_look_at.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/math/random.h"
#include "engine/object/game_object.h"
#include "game/bird/companion/interactables/stroke_pet.h"
#include "game/bird/companion/stroking/player_stroke_tool.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/brain/i_perch.h"
#include "game/bird/flight/flight_model/fly_behaviour_base.h"
#include "game/core/timers/game_clock.h"

namespace game {

namespace {
// Moves `current` towards `goal` by at most `step`, landing on it exactly when closer.
float Approach(float current, float goal, float step) {
  // Returning the goal itself lets Look test arrival with an exact float comparison. From 10 to 30
  // by steps of 12 the results are 22, then 30.
  if (std::fabs(goal - current) <= step) return goal;
  return current + (goal > current ? step : -step);
}
}  // namespace

void PetLookAt::Describe(engine::TypeBuilder<PetLookAt>& t) {
  t.Field("anim", &PetLookAt::anim);
  t.Field("minPeckInterval", &PetLookAt::minPeckInterval);
  t.Field("peckRangeBone", &PetLookAt::peckRangeBone);
  t.Field("lookSpeed", &PetLookAt::lookSpeed);
  t.Field("peckRangeMult", &PetLookAt::peckRangeMult);
  t.Field("maxAllowedPeckAngles", &PetLookAt::maxAllowedPeckAngles);
  t.Field("fallbackAnims", &PetLookAt::fallbackAnims);
}

void PetLookAt::Awake() {
  if (FlyingPetBrain* brain = GetComponentInParent<FlyingPetBrain>()) {
    // Only empty references are filled, so ones assigned beforehand keep their value.
    if (!eye) eye = brain->VisionBone();
    if (!anim) anim = brain->Anim();
    if (!strokePet) strokePet = brain->strokePet;
  }
  // A kind without fallback triggers cannot play a peck for targets lacking their own: say so
  // now rather than at the first peck.
  for (int kind = 0; kind < PeckTarget::MAX; ++kind) {
    const size_t i = static_cast<size_t>(kind);
    if (i >= fallbackAnims.size() || fallbackAnims[i].triggers.empty()) {
      engine::Debug::LogError(
          fmt::format("PetLookAt on '{}': fallbackAnims[{}] has no triggers; targets of that kind without their "
                      "own animTrigger are pecked without an animation",
                      gameObject()->name(), kind),
          this);
    }
  }
}

void PetLookAt::DoUpdate() {
  ++updates;
  const StrokePet* stroke = strokePet.Get();
  // Feeding is tested before stroking, so a parked peck can still finish or cancel while the bird
  // is both fed and stroked; stroking alone leaves it untouched.
  if (PlayerStrokeTool::feeding) {
    if (peckingTarget) CheckPeck();
    return;
  }
  if (stroke != nullptr && stroke->stroking()) return;
  engine::Transform* target = currentLook.Get();
  engine::Vector3 direction = transform()->forward();
  if (target != nullptr) {
    const engine::Transform* from = eye ? eye.Get() : transform();
    direction = (target->position() - from->position()).normalized();
  }
  Look(direction, target);
}

void PetLookAt::Look(engine::Vector3 direction, engine::Transform* target) {
  if (peckingTarget && !CheckPeck()) return;
  const engine::Vector3 v = transform()->InverseTransformDirection(direction);
  const engine::Vector3 fwd = engine::Vector3::forward;
  // Angle gives an unsigned value, so the sign comes from v.x and v.y below. A local direction of
  // (-0.5, 0, 0.866) has a horizontal angle of 30 and a vertical one of 0, hence goalX is -30 and
  // goalY 0.
  const float vertical = engine::Vector3::Angle(engine::Vector3(0.0f, v.y, v.z).normalized(), fwd);
  const float horizontal = engine::Vector3::Angle(engine::Vector3(v.x, 0.0f, v.z).normalized(), fwd);
  const float goalX = v.x < 0.0f ? -horizontal : horizontal;
  const float goalY = v.y < 0.0f ? -vertical : vertical;
  const float step = engine::Time::deltaTime() * lookSpeed;
  currentLookX = Approach(currentLookX, goalX, step);
  currentLookY = Approach(currentLookY, goalY, step);
  if (engine::Animator* a = anim.Get()) {
    a->SetFloat("headupdownblend", currentLookY / 90.0f);
    a->SetFloat("headleftrightblend", currentLookX / 90.0f);
  }

  if (currentLookX != goalX || currentLookY != goalY || target == nullptr) return;
  if (horizontal >= maxAllowedPeckAngles || vertical >= maxAllowedPeckAngles) return;
  if (clock::LevelTime() - lastPeckTime <= minPeckInterval || Busy()) return;
  PeckTarget* pt = target->GetComponent<PeckTarget>();
  if (pt == nullptr || !pt->CanPeck() || DistanceTo(pt) > pt->PeckRange() * peckRangeMult) return;
  PeckNow(pt, false, false);
}

void PetLookAt::PeckNow(PeckTarget* pt, bool ignoreRange, bool instantPeck) {
  if (pt == nullptr || peckingTarget) return;
  ignoreRangeCurrentPeck = ignoreRange;
  // The interval counts from the start of the peck, so a peck that is cancelled later still holds
  // back the next one from Look.
  lastPeckTime = clock::LevelTime();
  if (!instantPeck) {
    PlayPeckAnim(pt);
    if (pt->peckTime > 0.0f) {
      peckingTarget = pt;
      grabTimer.Set(pt->peckTime);
      return;
    }
  }
  pt->OnPeck(instantPeck);
}

// With a 1 s interval and a 0.3 s grab this stays true until 1 s after the start; a longer grab
// extends it through the timer.
bool PetLookAt::Pecking() const { return grabTimer.IsSet() || clock::LevelTime() - lastPeckTime < minPeckInterval; }

bool PetLookAt::CheckPeck() {
  PeckTarget* pt = peckingTarget.Get();
  // A parked peck tolerates 1.5 times the starting reach, so a small movement at the edge does not
  // cancel it: with PeckRange and peckRangeMult at 1 it starts up to 1.0 and holds up to 1.5. The
  // null test must come first because the others dereference pt.
  if (pt == nullptr || !pt->gameObject()->activeInHierarchy() || !pt->CanPeck() || Busy() ||
      (!ignoreRangeCurrentPeck && DistanceTo(pt) > pt->PeckRange() * 1.5f * peckRangeMult)) {
    CancelPeck();
    return false;
  }
  if (grabTimer.SetAndFinished()) {
    // Cleared before OnPeck, so a peck started from inside that call is accepted and not wiped
    // afterwards.
    grabTimer.Clear();
    peckingTarget.Reset();
    pt->OnPeck(false);
  }
  return true;
}

void PetLookAt::CancelPeck() {
  grabTimer.Clear();
  peckingTarget.Reset();
}

bool PetLookAt::Busy() const {
  const FlyingPetBrain* brain = GetComponentInParent<FlyingPetBrain>();
  if (brain == nullptr) return false;
  if (const IPerch* perch = brain->Perch(); perch != nullptr && perch->IsFixedTurning()) return true;
  const FlyBehaviourBase* fly = brain->flyTo.Get();
  return fly != nullptr && (fly->IsPreTakeoff() || fly->TakingOff());
}

engine::Transform* PetLookAt::RangeBone() const { return peckRangeBone ? peckRangeBone.Get() : transform(); }

float PetLookAt::DistanceTo(const PeckTarget* pt) const {
  return engine::Vector3::Distance(RangeBone()->position(), pt->transform()->position());
}

void PetLookAt::PlayPeckAnim(const PeckTarget* pt) {
  engine::Animator* a = anim.Get();
  if (a == nullptr) return;
  if (!pt->AnimTrigger().empty()) {
    a->SetTrigger(pt->AnimTrigger());
    return;
  }
  const size_t kind = static_cast<size_t>(pt->PeckAnimType());
  // PeckNow carries on after this return, so the target is still told of its peck.
  if (kind >= fallbackAnims.size() || fallbackAnims[kind].triggers.empty()) return;
  const std::vector<std::string>& triggers = fallbackAnims[kind].triggers;
  a->SetTrigger(triggers[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(triggers.size())))]);
}

}  // namespace game
