/*
 * Moves a pooled instance between its taker's parent and its pool, and times its automatic return.
 * IsInPool is the state both directions check first: a take needs it set, a return needs it clear.
 * The take undoes what the return did to the animators, using the parents recorded at the first
 * return. A return ends by handing the instance to the pools in use, which stop tracking it and
 * reparent it.
 */
#include "game/core/pools/pooled_prefab.h"

#include <stdexcept>

#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "game/core/pools/prefab_pools.h"

namespace game {

void PooledPrefab::Describe(engine::TypeBuilder<PooledPrefab>& t) {
  t.Field("animators", &PooledPrefab::animators);
  t.Field("animatorRootBones", &PooledPrefab::animatorRootBones);
  t.Field("animatorRenderers", &PooledPrefab::animatorRenderers);
  t.Field("lifetime", &PooledPrefab::lifetime);
}

void PooledPrefab::TakeFromPool(engine::Transform* newParent, bool forceWorldPosition) {
  if (!IsInPool) throw std::logic_error("Prefab not in pool");
  engine::Transform* t = transform();
  t->SetLocalScale(engine::Vector3::one);
  CameFromPool = true;
  IsInPool = false;
  if (forceWorldPosition && newParent != nullptr) {
    // Placed before the reparenting, which is told to keep the world placement.
    t->SetPositionAndRotation(newParent->position(), newParent->rotation());
    t->SetParent(newParent, true);
  } else {
    t->SetParent(newParent, false);
  }
  // Empty until the first return, so a fresh copy, whose animators were not moved, skips this.
  if (!animatorParents.empty()) {
    for (const auto& r : animatorRenderers) {
      if (engine::Renderer* renderer = r.Get()) renderer->SetEnabled(true);
    }
    for (const auto& bone : animatorRootBones) {
      if (engine::Transform* b = bone.Get()) b->gameObject()->SetActive(true);
    }
    for (size_t i = 0; i < animators.size(); ++i) {
      engine::Animator* animator = animators[i].Get();
      if (animator == nullptr) continue;
      animator->SetEnabled(true);
      engine::Transform* parent = i < animatorParents.size() ? animatorParents[i].Get() : nullptr;
      animator->transform()->SetParent(parent, false);
    }
  }
  UnpooledFrame = engine::Time::frameCount();
  // A timer left from an earlier take would otherwise end this one early.
  CancelReturnTimer();
  OnTakeFromPool.Invoke();
  if (lifetime > 0.0f) SetReturnTimer(lifetime);
}

void PooledPrefab::ReturnToPool() {
  if (IsInPool) return;
  if (!animators.empty()) {
    if (animatorParents.empty()) {
      animatorParents.reserve(animators.size());
      // A null animator still gets an entry, so both lists share their indices.
      for (const auto& a : animators) animatorParents.emplace_back(a ? a->transform()->parent() : nullptr);
    }
    for (const auto& r : animatorRenderers) {
      if (engine::Renderer* renderer = r.Get()) renderer->SetEnabled(false);
    }
    for (const auto& bone : animatorRootBones) {
      if (engine::Transform* b = bone.Get()) b->gameObject()->SetActive(false);
    }
    PrefabPools* pools = PrefabPools::instance();
    engine::Transform* parked = pools != nullptr ? pools->AnimatorParent() : nullptr;
    for (const auto& a : animators) {
      if (engine::Animator* animator = a.Get()) {
        animator->SetEnabled(false);
        animator->transform()->SetParent(parked, false);
      }
    }
  }
  // Set before the callbacks, so one that returns the instance again finds nothing to do.
  IsInPool = true;
  OnReturnToPool.Invoke();
  if (PrefabPools* pools = PrefabPools::instance()) pools->ReturnToPool(this);
}

void PooledPrefab::SetReturnTimer(float seconds) {
  // One timer per instance: arming again replaces the pending one.
  CancelReturnTimer();
  TimerManager::AddTimer(seconds, static_cast<TimerManager::ITimerAction*>(this), this);
  returnTimerSet = true;
}

void PooledPrefab::CancelReturnTimer() {
  if (!returnTimerSet) return;
  TimerManager::RemoveTimer(static_cast<const TimerManager::ITimerAction*>(this));
  returnTimerSet = false;
}

void PooledPrefab::OnTimer() {
  returnTimerSet = false;
  ReturnToPool();
}

void PooledPrefab::OnDestroy() { CancelReturnTimer(); }

}  // namespace game
