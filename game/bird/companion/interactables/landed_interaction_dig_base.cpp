/*
 * Runs a timed dig from landing to finish. Landing computes the dig's length and uses it for both
 * the FinishDig timer and the loop effect; FinishDig sets the finished flag, which decides what a
 * take-off does. Derived kinds call SpawnDugUpObject from their own FinishDig to place what was
 * found.
 */
#include "game/bird/companion/interactables/landed_interaction_dig_base.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/render/particle_system.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/pools/prefab_pools.h"

namespace game {

void LandedInteractionDigBase::Describe(engine::TypeBuilder<LandedInteractionDigBase>& t) {
  t.Field("digTime", &LandedInteractionDigBase::digTime);
  t.Field("autoLeave", &LandedInteractionDigBase::autoLeave);
  t.Field("digLoopEffectPrefab", &LandedInteractionDigBase::digLoopEffectPrefab);
  t.Field("digCompleteEffectPrefab", &LandedInteractionDigBase::digCompleteEffectPrefab);
}

void LandedInteractionDigBase::OnPetLanded(LandedInteractionMessenger* /*lim*/) {
  FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  float time = digTime;
  if (bird != nullptr) {
    bird->StartDig();
    // A digTime of 6 at speed 2 takes 3 seconds. A speed of zero or less leaves the time as
    // authored, which also avoids dividing by zero.
    if (bird->DigSpeed() > 0.0f) time /= bird->DigSpeed();
  }
  if (!FinishDigAction) FinishDigAction = TimerManager::Callback(this, &LandedInteractionDigBase::FinishDig);
  TimerManager::AddTimer(time, FinishDigAction, this);
  StartLoopEffect(time);
}

void LandedInteractionDigBase::OnPetTakeoff(LandedInteractionMessenger* /*lim*/) {
  if (finishedDig_) {
    OnFinishedDigTakeoff();
    return;
  }
  // Leaving early must drop the timer as well as the effect, or FinishDig would still run with the
  // bird gone.
  StopLoopEffect();
  if (FinishDigAction) TimerManager::RemoveTimer(FinishDigAction);
}

void LandedInteractionDigBase::StartLoopEffect(float time) {
  PooledPrefab* prefab = digLoopEffectPrefab.Get();
  if (prefab == nullptr) return;
  PooledPrefab* effect = digLoopEffect.Get();
  // An instance back in its pool is no longer this dig's to restart, so a new one is taken. One
  // still out, as after a quick second landing, is played again instead.
  if (effect == nullptr || effect->IsInPool) {
    PrefabPools* pools = PrefabPools::instance();
    effect = pools != nullptr ? pools->GetInstance(prefab, transform(), false, true) : nullptr;
    digLoopEffect = effect;
  } else if (auto* particles = effect->GetComponentInChildren<engine::ParticleSystem>()) {
    particles->Play();
  }
  // The effect outlasts the dig by its own lifetime: a 3 second dig with a lifetime of 2 returns
  // it after 5.
  if (effect != nullptr) effect->SetReturnTimer(time + effect->lifetime);
}

void LandedInteractionDigBase::StopLoopEffect() {
  PooledPrefab* effect = digLoopEffect.Get();
  if (effect == nullptr || effect->IsInPool) return;
  if (auto* particles = effect->GetComponentInChildren<engine::ParticleSystem>()) particles->Stop();
  // Once stopped, the effect no longer waits for the rest of the dig; its lifetime alone is left
  // for particles already in the air.
  effect->SetReturnTimer(effect->lifetime);
}

void LandedInteractionDigBase::FinishDig() {
  // Marked before the bird is asked to circle, so the take-off that follows counts as one after a
  // finished dig.
  finishedDig_ = true;
  if (autoLeave) {
    if (FlyingPetBrain* bird = FlyingPetBrain::pet.Get()) bird->RequestCircleOver(transform()->position(), false);
  }
  PooledPrefab* complete = digCompleteEffectPrefab.Get();
  PrefabPools* pools = PrefabPools::instance();
  if (complete != nullptr && pools != nullptr) pools->GetInstance(complete, transform(), false, true);
}

PooledPrefab* LandedInteractionDigBase::SpawnDugUpObject(PooledPrefab* prefab, engine::Transform* spawnLoc,
                                                         bool autoPickup) {
  // Checked first, so a dig with nothing to uncover stays silent even when spawnLoc is missing
  // too.
  if (prefab == nullptr) return nullptr;
  if (spawnLoc == nullptr) {
    engine::Debug::LogError(
        fmt::format("{} {}: no spawnLoc to put what the dig uncovers under", GetType().name(), name()), this);
    return nullptr;
  }
  PrefabPools* pools = PrefabPools::instance();
  PooledPrefab* found = pools != nullptr ? pools->GetInstance(prefab, spawnLoc, false, false) : nullptr;
  if (found == nullptr) return nullptr;
  engine::Transform* t = found->transform();
  // The local pose is reset while still under spawnLoc, which puts the object exactly there. After
  // the move to the root the same zero position would mean the root's origin.
  t->SetLocalPosition(engine::Vector3::zero);
  t->SetLocalRotation(engine::Quaternion::identity);
  t->SetLocalScale(engine::Vector3::one);
  t->SetParent(spawnLoc->root(), true);
  if (autoPickup) {
    BirdPickupableObject* pickup = found->GetComponent<BirdPickupableObject>();
    FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
    // An item that cannot be carried, or a missing bird, just leaves the item lying at the spot;
    // it is returned either way.
    if (pickup != nullptr && bird != nullptr) bird->FinishPickup(pickup, true);
  }
  return found;
}

}  // namespace game
