#include "game/bird/flight/brain/flying_pet_brain.h"

#include <algorithm>
#include <limits>

#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/type_info.h"
#include "engine/physics/rigidbody.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/flight_model/fly_behaviour_base.h"
#include "game/bird/flight/targets/fly_to_drop_target.h"
#include "game/enemies/targets/pet_attack_fly_to.h"
#include "game/enemies/targets/pet_attack_target.h"
#include "game/player/damage/buffable_local_timers.h"
#include "game/player/player_state/player_inventory.h"

namespace game {

namespace {

template <size_t N>
void FillFamily(std::array<int32_t, N>& family, const char* baseName) {
  if (family[0] != 0) return;
  family[0] = engine::Animator::StringToHash(baseName);
  for (size_t i = 1; i < N; ++i) {
    family[i] = engine::Animator::StringToHash(std::string(baseName) + std::to_string(i));
  }
}

}  // namespace

void FlyingPetBrain::Describe(engine::TypeBuilder<FlyingPetBrain>& t) {
  t.Field("circleTarget", &FlyingPetBrain::circleTarget);
  t.Field("defaultCircleAlt", &FlyingPetBrain::defaultCircleAlt);
  t.Field("handLaunchBoredTime", &FlyingPetBrain::handLaunchBoredTime);
  t.Field("animator", &FlyingPetBrain::animator);
  t.Field("buffable", &FlyingPetBrain::buffable);
  t.Field("birdHandTrigger", &FlyingPetBrain::birdHandTrigger);
  t.Field("birdHandStance", &FlyingPetBrain::birdHandStance);
  t.Method("OnTakeOff", &FlyingPetBrain::OnTakeOff);
  DescribeBody(t);
}

void FlyingPetBrain::FillTriggerFamilies() {
  FillFamily(prelandTriggers, "preland");
  FillFamily(takeoffTriggers, "takeoff");
  FillFamily(landEndTriggers, "landend");
  FillFamily(landEndHandTriggers, "landend_hand");
}

void FlyingPetBrain::Awake() {
  FillTriggerFamilies();
  flyTo = GetComponent<FlyBehaviourBase>();
  if (!body) body = GetComponent<engine::Rigidbody>();
  pet = this;
  if (FlyToTarget* circle = circleTarget.Get()) circle->transform()->SetParent(nullptr, true);
  if (!landedBehaviour) landedBehaviour = GetComponent<LandedBehaviour>();
  if (!animator) animator = GetComponentInChildren<engine::Animator>();
  if (!buffable) buffable = GetComponent<BuffableLocalTimers>();
  // Finished from the start: the first command is never stored.
  commandLockout.finishTime = std::numeric_limits<float>::lowest();
}

void FlyingPetBrain::Update() { ReplayStoredCommand(); }

bool FlyingPetBrain::IsHandTarget(const FlyToTarget* target) {
  if (target == nullptr) return false;
  // By name: the glove's perch lives with the targets that know the hands, which code reading
  // the brain need not link.
  static const engine::TypeInfo* handType = engine::TypeRegistry::Find("FlyToTargetHand");
  return handType != nullptr && target->IsA(*handType);
}

bool FlyingPetBrain::LeadsToHand(const FlyToTarget* target) {
  return target != nullptr && (IsHandTarget(target) || IsHandTarget(target->flyToAfterReach.Get()));
}

void FlyingPetBrain::SetAnimTriggers(const int32_t* hashes, size_t count, bool set) {
  engine::Animator* anim = animator.Get();
  if (anim == nullptr) return;
  for (size_t i = 0; i < count; ++i) {
    if (set) {
      anim->SetTrigger(hashes[i]);
    } else {
      anim->ResetTrigger(hashes[i]);
    }
  }
}

void FlyingPetBrain::RequestFlyToHand(FlyToTarget* hand) {
  if (LockedOut()) {
    savedLockoutTarget = engine::Ref<FlyToTarget>(hand);
    return;
  }
  SendToHand(hand);
}
void FlyingPetBrain::RequestFlyToHandNoAnim(FlyToTarget* hand) { RequestFlyToHand(hand); }
void FlyingPetBrain::ForceFlyToHand(FlyToTarget* hand) { RequestFlyToHand(hand); }
void FlyingPetBrain::ForceFlyToHandNoAnim(FlyToTarget* hand) { RequestFlyToHand(hand); }

void FlyingPetBrain::SendToHand(FlyToTarget* hand) {
  SetFollowerTarget(hand, false);
  onFlyTargetChanged.Invoke(hand);
  boredomTimer.Clear();
  hunting = false;
}

void FlyingPetBrain::RequestFlyToTarget(FlyToTarget* target, bool /*silent*/) {
  if (LockedOut()) {
    savedLockoutTarget = engine::Ref<FlyToTarget>(target);
    return;
  }
  hunting = false;
  boredomTimer.Clear();
  SetFollowerTarget(target, false);
  onFlyTargetChanged.Invoke(target);
  if (target != nullptr && target->boredomTime > 0.0f) boredomTimer.Set(target->boredomTime);
}

void FlyingPetBrain::RequestCircleOver(const engine::Vector3& pos, bool silent) {
  if (LockedOut()) {
    savedLockoutTarget = pos;
    return;
  }
  hunting = false;
  FlyToTarget* circle = circleTarget.Get();
  if (circle == nullptr) {
    engine::Debug::LogErrorFormat("FlyingPetBrain {}: told to circle without a circle target", name());
    return;
  }
  circle->transform()->SetPosition(pos);
  circle->extraTargetHeight = defaultCircleAlt;
  RequestFlyToTarget(circle, silent);
}

void FlyingPetBrain::RequestAttack(PetAttackTarget* target) {
  if (LockedOut()) {
    savedLockoutTarget = engine::Ref<PetAttackTarget>(target);
    return;
  }
  if (target == nullptr) return;
  hunting = target->isHunt;
  FlyToTarget* flyTarget = target->FlyTo();
  SetFollowerTarget(flyTarget, false);
  onFlyTargetChanged.Invoke(flyTarget);
}

void FlyingPetBrain::NotifyPlayerAttacked(PetAttackTarget* attacker) {
  if (LandedOnHand()) RequestAttack(attacker);
}

void FlyingPetBrain::ForceLandImmediate(FlyToTarget* target, const std::string& anim, float lockoutDuration,
                                        bool allowSameTarget, bool setLandend, bool ignoresAll) {
  engine::Transform* perch = target != nullptr ? target->transform() : nullptr;
  if (perch != nullptr && LandedAt() == perch && !allowSameTarget) return;
  lockoutIgnoresAll = ignoresAll;
  if (ignoresAll) savedLockoutTarget = std::monostate{};
  if (LandedAt() != nullptr && LandedAt() != perch) gameObject()->SendMessage("OnTakeOff");
  ForceFollowerLanding(target);
  landedAt = perch;
  if (!anim.empty()) {
    if (engine::Animator* a = animator.Get()) {
      a->SetTrigger(anim);
      if (!setLandend) a->SetTrigger("pretakeoff");
    }
  }
  commandLockout.Set(lockoutDuration);
  savedLockoutTarget = std::monostate{};
}

void FlyingPetBrain::AbortLinkup() { commandLockout.Finish(); }

void FlyingPetBrain::OnHandLaunch(const engine::Vector3& launchVec, FlyToTarget* /*flytarget*/) {
  if (!FollowerHandLaunch(launchVec)) return;
  RequestCircleOver(transform()->position(), false);
  boredomTimer.Set(handLaunchBoredTime);
}

void FlyingPetBrain::ReplayStoredCommand() {
  if (LockedOut()) return;
  if (lockoutIgnoresAll) {
    savedLockoutTarget = std::monostate{};
    lockoutIgnoresAll = false;
  }
  SavedCommand stored = std::move(savedLockoutTarget);
  savedLockoutTarget = std::monostate{};
  if (const auto* point = std::get_if<engine::Vector3>(&stored)) {
    RequestCircleOver(*point, false);
  } else if (const auto* attack = std::get_if<engine::Ref<PetAttackTarget>>(&stored)) {
    if (PetAttackTarget* a = attack->Get()) RequestAttack(a);
  } else if (const auto* target = std::get_if<engine::Ref<FlyToTarget>>(&stored)) {
    if (FlyToTarget* t = target->Get()) {
      if (IsHandTarget(t)) {
        RequestFlyToHand(t);
      } else {
        RequestFlyToTarget(t, false);
      }
    }
  }
}

void FlyingPetBrain::OnPetAttack(PetAttackFlyTo* target) {
  ++petAttacks;
  lastPetAttack = target;
}

void FlyingPetBrain::OnTakeOff() {
  landedAt.Reset();
  takeoffPickupObject.Reset();
  onTakeOff.Invoke();
}

// The path follower's side of the commands. A bird without one is left where it is.
void FlyingPetBrain::SetFollowerTarget(FlyToTarget* target, bool restart) {
  if (FlyBehaviourBase* follower = flyTo.Get()) follower->SetFollowTarget(target, restart);
}

void FlyingPetBrain::ForceFollowerLanding(FlyToTarget* target) {
  if (FlyBehaviourBase* follower = flyTo.Get()) follower->ForceLanding(target);
}

bool FlyingPetBrain::FollowerHandLaunch(const engine::Vector3& launchVec) {
  FlyBehaviourBase* follower = flyTo.Get();
  if (follower == nullptr || !follower->IsPreTakeoff()) return true;
  follower->maneuvers->SetHandLaunch(launchVec);
  return false;
}

void FlyingPetBrain::SetFollowerStats(bool highest) {
  FlyBehaviourBase* follower = flyTo.Get();
  if (follower == nullptr) return;
  if (highest) {
    follower->SetHighestStats();
  } else {
    follower->SetLowestStats();
  }
}

void FlyingPetBrain::SuppressDisruptUntil(int frame) {
  if (FlyBehaviourBase* follower = flyTo.Get()) follower->SuppressDisruptUntil(frame);
}

}  // namespace game
