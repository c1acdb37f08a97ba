#pragma once
// The object pools: fixed-size sets of instances of pooled templates, built once when the
// component is created (it lives in a scene that stays loaded while others stream) and reused
// for the rest of the run. A taker gets a parked instance, or nothing when the pool is
// exhausted; a taker that allows stealing takes back the instance handed out longest ago.
//
// Instances handed out under objects of a scene are tracked per scene build index, so that
// the scene teardown can return them to their pools, a few per call, before the scene goes.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/core/pools/prefab_pool_data.h"

namespace game {

class PrefabPools : public engine::Behaviour {
  AERIE_COMPONENT(PrefabPools, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<PrefabPools>& t);

  static constexpr size_t kSceneSlots = 64;
  static constexpr size_t kInstancesPerScene = 32;
  static constexpr size_t kUnloadBatchSize = 4;

  struct PoolDefinition {
    engine::Ref<PooledPrefab> Prefab;
    std::vector<engine::Ref<PooledPrefab>> instances;
    bool prewarm = false;
  };
  using SceneInstances = std::vector<engine::Ref<PooledPrefab>>;

  // The pools in use; null before any were created.
  static PrefabPools* instance();

  // A free instance of the template placed under `newParent`, or, with `stealInstance` and an
  // exhausted pool, the one taken longest ago; null when none is available, when the parent's
  // scene is being unloaded, or (with a logged error) when the template has no pool.
  PooledPrefab* GetInstance(PooledPrefab* prefab, engine::Transform* newParent, bool stealInstance,
                            bool forceWorldPosition);
  // Stops tracking the instance and parks it under `instanceParent`, keeping its local placement.
  void ReturnToPool(PooledPrefab* instance);

  void AddSceneInstance(PooledPrefab* instance, int32_t buildIndex);
  void RemoveSceneInstance(PooledPrefab* instance);
  // Gameplay moves an instance to index -1 when it is carried out of its scene.
  void MoveSceneInstance(int32_t prevIndex, int32_t newIndex, PooledPrefab* instance);
  // Returns up to four of the instances tracked under the scene, last first; true when none
  // are left afterwards.
  bool UnloadBatch(int32_t buildIndex);

  // The template's pool size; 0 for a template without a pool.
  int32_t CalculateMaxInstances(const PooledPrefab* prefab) const;
  // The first pooled template whose object name is exactly `name`.
  PooledPrefab* LookupPrefab(std::string_view name) const;

  engine::Transform* AnimatorParent() const { return animatorParent.Get(); }
  // Tracked instances of a scene (for inspection); null when the scene has no list.
  const SceneInstances* InstancesOfScene(int32_t buildIndex) const;

  engine::Ref<PrefabPoolData> poolData;
  engine::Ref<engine::Transform> instanceParent;
  engine::Ref<engine::Transform> animatorParent;

  std::vector<PoolDefinition> pools;
  std::vector<std::unique_ptr<SceneInstances>> instancesByScene;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  PoolDefinition* FindPool(const PooledPrefab* prefab);
  void BuildPools();
};

// Inspector mark on a position field: it has no run-time behaviour.
struct PositionHelper {};

}  // namespace game
