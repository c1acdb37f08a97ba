/*
 * Touches the static type of the pool asset, its entry struct, the pools, the pooled instance, the
 * getters and the destroyer, which is what brings them into the registry.
 */
#include "game/core/pools/pool_types.h"

#include "game/core/pools/get_pooled_prefab_on_enable.h"
#include "game/core/pools/get_pooled_prefab_round_robin.h"
#include "game/core/pools/object_destroyer.h"
#include "game/core/pools/prefab_pools.h"

namespace game {

void RegisterPoolTypes() {
  PrefabPoolData::StaticType();
  PrefabPoolData::PoolInfo::StaticType();
  PrefabPools::StaticType();
  PooledPrefab::StaticType();
  GetPooledPrefabBase::StaticType();
  GetPooledPrefabOnEnable::StaticType();
  GetPooledPrefabRoundRobin::StaticType();
  ObjectDestroyer::StaticType();
}

}  // namespace game
