/*
 * Builds the pools from the asset, hands out and takes back their instances, and keeps a list per
 * scene of those that are out. GetInstance finds the pool, picks a parked instance or a victim to
 * steal, and lets PooledPrefab do the move; a return starts at the instance, which calls back into
 * ReturnToPool here. An instance's SceneBuildIndex says which list holds it, so the index and the
 * lists have to change together. Awake must set the pools in use before it builds them, since
 * prewarming already returns instances through that reference.
 */
#include "game/core/pools/prefab_pools.h"

#include <algorithm>
#include <limits>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene.h"
#include "game/core/containers/list_utility.h"
#include "game/core/scenes/dk_scene_manager.h"
#include "game/core/scenes/game_object_awake_manager.h"

namespace game {

using ExtensionMethods::ListUtility::RemoveSwapAt;

namespace {
engine::Ref<PrefabPools> current;
// Keeps a reset world from leaving the old pools in use.
const int resetHook = engine::World::AddResetHook([] { current.Reset(); });
}  // namespace

void PrefabPoolData::Describe(engine::TypeBuilder<PrefabPoolData>& t) { t.Field("prefabs", &PrefabPoolData::prefabs); }

void PrefabPoolData::PoolInfo::Describe(engine::TypeBuilder<PoolInfo>& t) {
  t.Field("prefab", &PoolInfo::prefab);
  t.Field("instanceCount", &PoolInfo::instanceCount);
  t.Field("prewarm", &PoolInfo::prewarm);
}

void PrefabPools::Describe(engine::TypeBuilder<PrefabPools>& t) {
  t.Field("poolData", &PrefabPools::poolData);
  t.Field("instanceParent", &PrefabPools::instanceParent);
  t.Field("animatorParent", &PrefabPools::animatorParent);
}

PrefabPools* PrefabPools::instance() { return current.Get(); }

void PrefabPools::Awake() {
  current = this;
  // Scene teardowns hand their pooled instances back through the pools in use.
  GameObjectAwakeManager::unloadBatch = [](int buildIndex) {
    // Looked up at the time of the call, so the hook outlives these pools; with none in use it
    // reports the scene as done.
    PrefabPools* pools = PrefabPools::instance();
    return pools == nullptr || pools->UnloadBatch(buildIndex);
  };
  instancesByScene.reserve(kSceneSlots);
  BuildPools();
}

void PrefabPools::OnDestroy() {
  // Pools created later may have taken over; they stay in use.
  if (current.Get() == this) current.Reset();
}

void PrefabPools::BuildPools() {
  PrefabPoolData* data = poolData.Get();
  if (data == nullptr) {
    engine::Debug::LogError("The object pools have no pool data", this);
    return;
  }
  // Parked instances must sleep under an inactive parent; without one they would play in the
  // world.
  if (instanceParent.Get() == nullptr) engine::Debug::LogError("The object pools have no instance parent", this);
  pools.resize(data->prefabs.size());
  for (size_t i = 0; i < data->prefabs.size(); ++i) {
    const PrefabPoolData::PoolInfo& info = data->prefabs[i];
    PoolDefinition& pool = pools[i];
    pool.Prefab = info.prefab;
    pool.prewarm = info.prewarm;
    PooledPrefab* prefab = info.prefab.Get();
    // The definition stays in place with no instances, so indices match the asset's.
    if (prefab == nullptr) continue;
    const int32_t count = std::max(info.instanceCount, 0);
    pool.instances.reserve(static_cast<size_t>(count));
    for (int32_t n = 0; n < count; ++n) {
      PooledPrefab* copy = engine::Instantiate(prefab, instanceParent.Get(), false);
      if (copy == nullptr) break;
      copy->SetPrefab(prefab);
      pool.instances.emplace_back(copy);
    }
  }
  for (PoolDefinition& pool : pools) {
    if (!pool.prewarm) continue;
    for (const auto& ref : pool.instances) {
      if (PooledPrefab* p = ref.Get()) {
        // Taking it under the pools' own object wakes it if that object is active; going past
        // GetInstance leaves the scene lists alone.
        p->TakeFromPool(transform(), false);
        p->ReturnToPool();
      }
    }
  }
}

PrefabPools::PoolDefinition* PrefabPools::FindPool(const PooledPrefab* prefab) {
  // Without this, a null request would match an entry that has no template.
  if (prefab == nullptr) return nullptr;
  for (PoolDefinition& pool : pools) {
    if (pool.Prefab.Get() == prefab) return &pool;
  }
  return nullptr;
}

PooledPrefab* PrefabPools::GetInstance(PooledPrefab* prefab, engine::Transform* newParent, bool stealInstance,
                                       bool forceWorldPosition) {
  // Stays -1 without a parent or scene, which means tracked nowhere.
  int32_t index = -1;
  if (newParent != nullptr) {
    if (const engine::Scene* scene = newParent->gameObject()->scene()) {
      index = scene->buildIndex();
      // Refused before the pool is looked up, so no error is logged and no instance moves.
      if (scene->IsValid() && DkSceneManager::IsUnloadingScene(index)) return nullptr;
    }
  }
  PoolDefinition* pool = FindPool(prefab);
  if (pool == nullptr) {
    engine::Debug::LogError(fmt::format("Prefab {} does not exist in pools", prefab != nullptr ? prefab->name() : ""),
                            this);
    return nullptr;
  }
  for (const auto& ref : pool->instances) {
    PooledPrefab* p = ref.Get();
    if (p != nullptr && p->IsInPool) {
      p->TakeFromPool(newParent, forceWorldPosition);
      AddSceneInstance(p, index);
      return p;
    }
  }
  if (!stealInstance) return nullptr;
  PooledPrefab* victim = nullptr;
  for (const auto& ref : pool->instances) {
    PooledPrefab* p = ref.Get();
    // No instance is parked at this point, or the loop above would have returned it. The strict
    // comparison keeps the lowest index on a tie: frames 10, 5, 5 give index 1.
    if (p != nullptr && (victim == nullptr || p->UnpooledFrame < victim->UnpooledFrame)) victim = p;
  }
  if (victim == nullptr) return nullptr;
  // Untracked before the callbacks run; the removal inside the later return then finds index -1
  // and does nothing.
  RemoveSceneInstance(victim);
  victim->StealFromPool();
  victim->ReturnToPool();
  victim->TakeFromPool(newParent, forceWorldPosition);
  AddSceneInstance(victim, index);
  return victim;
}

void PrefabPools::ReturnToPool(PooledPrefab* instance) {
  if (instance == nullptr) return;
  RemoveSceneInstance(instance);
  instance->transform()->SetParent(instanceParent.Get(), false);
}

// Adds without looking for an earlier entry, so the instance must have left its old list first.
void PrefabPools::AddSceneInstance(PooledPrefab* instance, int32_t buildIndex) {
  if (instance == nullptr) return;
  instance->SceneBuildIndex = buildIndex;
  if (buildIndex < 0) return;
  const auto slot = static_cast<size_t>(buildIndex);
  // Grows up to the slot asked for: index 2 on an empty table makes three slots, two of them null.
  if (instancesByScene.size() <= slot) instancesByScene.resize(slot + 1);
  std::unique_ptr<SceneInstances>& list = instancesByScene[slot];
  if (!list) {
    list = std::make_unique<SceneInstances>();
    list->reserve(kInstancesPerScene);
  }
  list->emplace_back(instance);
}

void PrefabPools::RemoveSceneInstance(PooledPrefab* instance) {
  if (instance == nullptr) return;
  const int32_t index = instance->SceneBuildIndex;
  instance->SceneBuildIndex = -1;
  if (index < 0 || static_cast<size_t>(index) >= instancesByScene.size()) return;
  SceneInstances* list = instancesByScene[static_cast<size_t>(index)].get();
  if (list == nullptr) return;
  for (size_t i = 0; i < list->size(); ++i) {
    // Ids are compared, so the entries need not be resolved.
    if ((*list)[i].instanceId() == instance->GetInstanceID()) {
      RemoveSwapAt(*list, static_cast<int>(i));
      return;
    }
  }
}

void PrefabPools::MoveSceneInstance(int32_t prevIndex, int32_t newIndex, PooledPrefab* instance) {
  if (prevIndex == newIndex || instance == nullptr) return;
  // The instance is tracked under its own index; removal reads it from there.
  instance->SceneBuildIndex = prevIndex;
  RemoveSceneInstance(instance);
  AddSceneInstance(instance, newIndex);
}

// Works on the last four entries. With six listed, stop is 2: this call visits 5, 4, 3 and 2 and
// gives false, the next visits 1 and 0 and gives true. Going down from the end, a removal leaves
// the lower entries in place. The list pointer stays valid if a callback adds a scene slot,
// because the slots hold the lists by pointer.
bool PrefabPools::UnloadBatch(int32_t buildIndex) {
  if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= instancesByScene.size()) return true;
  SceneInstances* list = instancesByScene[static_cast<size_t>(buildIndex)].get();
  if (list == nullptr) return true;
  const size_t n = list->size();
  const size_t stop = n > kUnloadBatchSize ? n - kUnloadBatchSize : 0;
  for (size_t i = n; i-- > stop;) {
    if (i >= list->size()) continue;  // a return callback shortened the list
    // A copy, as the return below takes the entry out of the list.
    const engine::Ref<PooledPrefab> entry = (*list)[i];
    PooledPrefab* p = entry.Get();
    if (p != nullptr && !p->IsInPool) p->ReturnToPool();
    // A destroyed entry, or a parked one still listed, leaves the list here.
    if (i < list->size() && (*list)[i].instanceId() == entry.instanceId()) {
      if (p != nullptr) p->SceneBuildIndex = -1;
      RemoveSwapAt(*list, static_cast<int>(i));
    }
  }
  return n <= kUnloadBatchSize;
}

// Counts what was built, whether parked, out or destroyed since.
int32_t PrefabPools::CalculateMaxInstances(const PooledPrefab* prefab) const {
  if (prefab == nullptr) return 0;
  for (const PoolDefinition& pool : pools) {
    if (pool.Prefab.Get() == prefab) return static_cast<int32_t>(pool.instances.size());
  }
  return 0;
}

PooledPrefab* PrefabPools::LookupPrefab(std::string_view name) const {
  for (const PoolDefinition& pool : pools) {
    PooledPrefab* prefab = pool.Prefab.Get();
    if (prefab != nullptr && prefab->name() == name) return prefab;
  }
  return nullptr;
}

const PrefabPools::SceneInstances* PrefabPools::InstancesOfScene(int32_t buildIndex) const {
  if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= instancesByScene.size()) return nullptr;
  return instancesByScene[static_cast<size_t>(buildIndex)].get();
}

}  // namespace game
