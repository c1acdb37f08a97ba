#pragma once
// The authored pool asset: which templates are pooled, how many instances each pool holds and
// whether the instances are woken once when the pools are built.

#include <cstdint>
#include <vector>

#include "engine/object/object.h"
#include "engine/scene/scriptable_object.h"

namespace game {

class PooledPrefab;

class PrefabPoolData : public engine::ScriptableObject {
  AERIE_OBJECT(PrefabPoolData, engine::ScriptableObject)

 public:
  static void Describe(engine::TypeBuilder<PrefabPoolData>& t);

  struct PoolInfo {
    AERIE_STRUCT(PoolInfo)
    static void Describe(engine::TypeBuilder<PoolInfo>& t);

    engine::Ref<PooledPrefab> prefab;
    int32_t instanceCount = 0;
    bool prewarm = false;
  };

  std::vector<PoolInfo> prefabs;
};

}  // namespace game
