/*
 * Takes an instance from the pools, places it and tracks it until it goes back. GetPooledPrefab
 * stores the instance and subscribes to its return event; OnInstanceReturned undoes both, whoever
 * caused the return. The getter holds at most one instance, and a second take is ignored while the
 * first is still out.
 */
#include "game/core/pools/get_pooled_prefab_base.h"

#include "engine/log/log.h"
#include "game/core/pools/prefab_pools.h"

namespace game {

namespace {
using Returned = engine::Delegate<void()>;
}  // namespace

void GetPooledPrefabBase::Describe(engine::TypeBuilder<GetPooledPrefabBase>& t) {
  t.Field("prefab", &GetPooledPrefabBase::prefab);
  t.Field("target", &GetPooledPrefabBase::target);
  t.Field("spawnOnce", &GetPooledPrefabBase::spawnOnce);
  t.Field("resetLocalTransform", &GetPooledPrefabBase::resetLocalTransform);
  t.Field("stealInstance", &GetPooledPrefabBase::stealInstance);
  t.Field("despawnMode", &GetPooledPrefabBase::despawnMode);
  t.Field("despawnTime", &GetPooledPrefabBase::despawnTime);
  t.Field("spawnAtRoot", &GetPooledPrefabBase::spawnAtRoot);
}

void GetPooledPrefabBase::GetPooledPrefab() {
  if (target.Get() == nullptr) target = transform();
  if (instance.Get() != nullptr) return;
  PrefabPools* pools = PrefabPools::instance();
  if (pools == nullptr) {
    engine::Debug::LogError("A pooled object was asked for, but there are no object pools", this);
    return;
  }
  engine::Transform* to = target.Get();
  PooledPrefab* got = pools->GetInstance(prefab.Get(), spawnAtRoot ? to->root() : to, stealInstance, false);
  if (got == nullptr) return;
  instance = got;
  Listen(got);
  if (resetLocalTransform) {
    engine::Transform* t = got->transform();
    // Under the root, a zero local pose would land at the root and not at the target, so the
    // target's world pose is copied instead.
    if (spawnAtRoot) {
      t->SetPositionAndRotation(to->position(), to->rotation());
    } else {
      t->SetLocalPositionAndRotation(engine::Vector3::zero, engine::Quaternion::identity);
    }
    t->SetLocalScale(engine::Vector3::one);
  }
  if (despawnMode == DespawnMode::TIMED && despawnTime > 0.0f) {
    // The template's own lifetime wins when it is the shorter one.
    const PooledPrefab* templ = prefab.Get();
    // With despawnTime 5 a lifetime of 2 is kept, while despawnTime 1 replaces it. A lifetime of
    // zero or less does not count as shorter.
    const float life = templ != nullptr ? templ->lifetime : -1.0f;
    if (life <= 0.0f || life > despawnTime) got->SetReturnTimer(despawnTime);
  }
  const bool staysForDisable =
      despawnMode == DespawnMode::ONDISABLE || despawnMode == DespawnMode::ONDISABLEWITHINACTIVECHECK;
  // Under TIMEDONDISABLE this removal is itself what runs the disable step that arms the timer.
  if (!staysForDisable && spawnOnce) RemoveSelf();
}

void GetPooledPrefabBase::Listen(PooledPrefab* p) {
  // Add and Remove build equal delegates from the same object and method, which is how the removal
  // finds its entry.
  p->OnReturnToPool.Add(Returned(this, &GetPooledPrefabBase::OnInstanceReturned));
}

void GetPooledPrefabBase::OnInstanceReturned() {
  if (PooledPrefab* p = instance.Get())
    p->OnReturnToPool.Remove(Returned(this, &GetPooledPrefabBase::OnInstanceReturned));
  instance.Reset();
}

void GetPooledPrefabBase::ReturnToPool() {
  PooledPrefab* p = instance.Get();
  if (p == nullptr) return;
  p->ReturnToPool();
  // An instance that was parked already raised no return event.
  if (instance.Get() != nullptr) OnInstanceReturned();
}

void GetPooledPrefabBase::RemoveSelf() {
  // The disable step run by a removal may call this again; the check keeps it from asking twice.
  if (!IsDestroyRequested()) engine::Object::Destroy(this);
}

void GetPooledPrefabBase::OnDestroy() {
  // Unsubscribes so that a later return does not call into a destroyed getter. The instance itself
  // is not returned here.
  if (instance.Get() != nullptr) OnInstanceReturned();
}

}  // namespace game
