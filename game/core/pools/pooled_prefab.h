#pragma once
// The component on every pooled instance (and on its template): it knows how to leave and
// re-enter its pool. A parked instance lives under the pools' instance parent and is free to
// take; a taken one lives under its caller's parent. Animators of an instance are moved out
// to the pools' animator parent while it is parked, with their bone roots and renderers off.
//
// Taking an instance that is out fails with "Prefab not in pool"; returning one that is in
// does nothing. With a positive lifetime the instance returns itself that long after each take.

#include <cstdint>
#include <memory>  // before the delegate header, which uses std::shared_ptr
#include <vector>

#include "engine/anim/animator.h"
#include "engine/events/callback_list.h"
#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/render/renderer.h"
#include "game/core/timers/timer_manager.h"

namespace game {

class PooledPrefab : public engine::Behaviour, public TimerManager::ITimerAction {
  AERIE_COMPONENT(PooledPrefab, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<PooledPrefab>& t);

  // Leaves the pool for `newParent`: with `forceWorldPosition` the instance takes the parent's
  // world position and rotation, otherwise it keeps its local placement. Its own active state
  // is not changed. Throws std::logic_error("Prefab not in pool") when it is out already.
  void TakeFromPool(engine::Transform* newParent, bool forceWorldPosition);
  // Parks the instance again; nothing when it is in its pool. A pending return timer is left
  // to run out: it then finds the instance parked and does nothing.
  void ReturnToPool();
  // (Re)arms the return timer on game time; it is dropped if the instance is destroyed.
  void SetReturnTimer(float seconds);
  void SetPrefab(PooledPrefab* prefab) { MyPrefab = prefab; }
  // Raised before a stealing taker takes the instance back.
  void StealFromPool() { OnStealFromPool.Invoke(); }

  // The return timer.
  void OnTimer() override;

  std::vector<engine::Ref<engine::Animator>> animators;
  std::vector<engine::Ref<engine::Transform>> animatorRootBones;
  std::vector<engine::Ref<engine::Renderer>> animatorRenderers;
  // Each animator's parent as it was at the instance's first return.
  std::vector<engine::Ref<engine::Transform>> animatorParents;
  float lifetime = -1.0f;

  bool IsInPool = true;
  int32_t UnpooledFrame = 0;
  bool CameFromPool = false;
  int32_t SceneBuildIndex = -1;
  engine::Ref<PooledPrefab> MyPrefab;

  engine::CallbackList<> OnTakeFromPool;
  engine::CallbackList<> OnReturnToPool;
  engine::CallbackList<> OnStealFromPool;

  bool returnTimerSet = false;

 protected:
  void OnDestroy() override;

 private:
  void CancelReturnTimer();
};

}  // namespace game
