#pragma once
// The scene-authored getters of pooled instances. A getter takes an instance when executed
// (and its variants when enabled), places it under its target and gives it back by its despawn
// rule. It forgets the instance however it returns (by its rule, by a timer, by a steal or by
// a scene teardown), since it listens to the instance's return event.
//
// Despawn rules: ONDISABLE returns the instance when the getter is disabled; TIMED arms the
// instance's return timer at the take; TIMEDONDISABLE arms it when the getter is disabled;
// NONE leaves the instance out; ONDISABLEWITHINACTIVECHECK returns it at once when only the
// getter is disabled, and arms a short timer and deactivates the instance when the getter's
// object is being deactivated. A spawnOnce getter removes itself once it has no further duty.

#include <cstdint>

#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/core/scene_wiring/i_exec.h"

namespace game {

class GetPooledPrefabBase : public engine::Behaviour, public IExec {
  AERIE_COMPONENT(GetPooledPrefabBase, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<GetPooledPrefabBase>& t);

  enum class DespawnMode : int32_t {
    ONDISABLE = 0,
    TIMED = 1,
    TIMEDONDISABLE = 2,
    NONE = 3,
    ONDISABLEWITHINACTIVECHECK = 4
  };

  void Execute() override { GetPooledPrefab(); }
  // Takes an instance unless one is held.
  void GetPooledPrefab();
  // Returns the held instance, if any, and forgets it.
  void ReturnToPool();
  // Forgets the held instance (and stops listening to it).
  virtual void OnInstanceReturned();

  engine::Ref<PooledPrefab> prefab;
  engine::Ref<engine::Transform> target;
  bool spawnOnce = true;
  bool resetLocalTransform = true;
  bool stealInstance = false;
  DespawnMode despawnMode = DespawnMode::ONDISABLE;
  float despawnTime = 0.0f;
  bool spawnAtRoot = false;
  engine::Ref<PooledPrefab> instance;

 protected:
  void OnDestroy() override;
  // Removes this getter (its disable step runs first when it is enabled).
  void RemoveSelf();
  void Listen(PooledPrefab* p);
};

}  // namespace game
