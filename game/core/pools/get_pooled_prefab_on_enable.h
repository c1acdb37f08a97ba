#pragma once
// A getter that takes its instance when enabled and gives it back by its despawn rule when
// disabled.

#include "game/core/pools/get_pooled_prefab_base.h"

namespace game {

class GetPooledPrefabOnEnable : public GetPooledPrefabBase {
  AERIE_COMPONENT(GetPooledPrefabOnEnable, GetPooledPrefabBase)

 protected:
  void OnEnable() override { GetPooledPrefab(); }
  void OnDisable() override;
};

}  // namespace game
