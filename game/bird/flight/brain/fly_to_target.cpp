/*
 * Answers where the bird should fly for a destination and passes this destination's commands on to
 * the active bird. The position queries build on the transform: the landing point adds an offset,
 * and the planning goal adds a height to that. When a flight ends, Reached can chain to a further
 * target through the same request calls that the brain offers to others. The commands look up the
 * active bird at the moment of the call and keep no reference to it.
 */
#include "game/bird/flight/brain/fly_to_target.h"

#include <algorithm>

#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "game/bird/flight/brain/flying_pet_brain.h"

namespace game {

// The strings are the names under which the members are described, separate from the C++ names:
// guid_ appears as "guid". The forced-landing records are left out.
void FlyToTarget::Describe(engine::TypeBuilder<FlyToTarget>& t) {
  t.Field("circle", &FlyToTarget::circle);
  t.Field("circleRadius", &FlyToTarget::circleRadius);
  t.Field("landAt", &FlyToTarget::landAt);
  t.Field("noNav", &FlyToTarget::noNav);
  t.Field("bindToLand", &FlyToTarget::bindToLand);
  t.Field("lockLandedRotation", &FlyToTarget::lockLandedRotation);
  t.Field("noHandLaunch", &FlyToTarget::noHandLaunch);
  t.Field("landTrigger", &FlyToTarget::landTrigger);
  t.Field("turnToFaceOnLanding", &FlyToTarget::turnToFaceOnLanding);
  t.Field("reachTolerance", &FlyToTarget::reachTolerance);
  t.Field("landingRange", &FlyToTarget::landingRange);
  t.Field("extraTargetHeight", &FlyToTarget::extraTargetHeight);
  t.Field("extraOffset", &FlyToTarget::extraOffset);
  t.Field("landedIgnoreAcceleration", &FlyToTarget::landedIgnoreAcceleration);
  t.Field("landedLeashDist", &FlyToTarget::landedLeashDist);
  t.Field("leash", &FlyToTarget::leash);
  t.Field("flightLeashDist", &FlyToTarget::flightLeashDist);
  t.Field("boredomTime", &FlyToTarget::boredomTime);
  t.Field("flyToAfterReach", &FlyToTarget::flyToAfterReach);
  t.Field("suppressDisruptFrames", &FlyToTarget::suppressDisruptFrames);
  t.Field("reachOnCollision", &FlyToTarget::reachOnCollision);
  t.Field("slowToReach", &FlyToTarget::slowToReach);
  t.Field("skipTakeoff", &FlyToTarget::skipTakeoff);
  t.Field("skipTakeoffOnce", &FlyToTarget::skipTakeoffOnce);
  t.Field("validWhenExhausted", &FlyToTarget::validWhenExhausted);
  t.Field("reorientDuringTakeoff", &FlyToTarget::reorientDuringTakeoff);
  t.Field("forceLandLockout", &FlyToTarget::forceLandLockout);
  t.Field("lockoutIgnoresAll", &FlyToTarget::lockoutIgnoresAll);
  t.Field("dropTarget", &FlyToTarget::dropTarget);
  t.Field("guid", &FlyToTarget::guid_);
  t.Method("RequestFlyTo", &FlyToTarget::RequestFlyTo);
  t.Method("ForceLandHere", &FlyToTarget::ForceLandHere);
}

void FlyToTarget::Awake() { GlobalReference::ReferenceExtensions::Init(*this); }

// The offset is added along world axes, so turning the target does not swing the landing point
// round it.
engine::Vector3 FlyToTarget::GetActualTargetPosition(engine::Rigidbody* /*body*/) {
  return transform()->position() + extraOffset;
}

// Goes through the virtual query, so an override of the actual position moves the planning goal
// too. A landing point at height 2 with extraTargetHeight 3 gives a goal at height 5.
engine::Vector3 FlyToTarget::GetTargetNavPosition(engine::Rigidbody* body) {
  return GetActualTargetPosition(body) + engine::Vector3(0.0f, extraTargetHeight, 0.0f);
}

// Leaves extraOffset out, unlike the landing point.
engine::Vector3 FlyToTarget::OverrideAccelTrackingPosition() { return transform()->position(); }

void FlyToTarget::Reached() {
  FlyToTarget* next = flyToAfterReach.Get();
  if (next == nullptr) return;
  FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  if (bird == nullptr) return;
  // The brain takes an absolute frame number: at frame 1000 with 30 frames to suppress it gets
  // 1030. Zero or a negative count gives 0.
  const int until = suppressDisruptFrames <= 0 ? 0 : engine::Time::frameCount() + suppressDisruptFrames;
  bird->SuppressDisruptUntil(until);
  // A hand goes by its own call, which has no refusal for an exhausted bird.
  if (FlyingPetBrain::IsHandTarget(next)) {
    bird->RequestFlyToHand(next);
  } else {
    bird->RequestFlyToTarget(next, false);
  }
}

void FlyToTarget::RequestFlyTo() {
  if (FlyingPetBrain* bird = FlyingPetBrain::pet.Get()) bird->RequestFlyToTarget(this, false);
}

void FlyToTarget::DebugFlyToThis() {
  if (FlyingPetBrain* bird = FlyingPetBrain::pet.Get()) bird->RequestFlyToHand(this);
}

void FlyToTarget::ForceLandHere(const std::string& animTrigger) {
  // Recorded before the bird is looked up, so a call counts even while there is no active bird.
  ++forcedLandings;
  lastForcedLandTrigger = animTrigger;
  if (FlyingPetBrain* bird = FlyingPetBrain::pet.Get()) {
    // The false means a bird already on this perch is left alone; the true keeps the extra
    // "pretakeoff" trigger from being set.
    bird->ForceLandImmediate(this, animTrigger, forceLandLockout, false, true, lockoutIgnoresAll);
  }
}

}  // namespace game
