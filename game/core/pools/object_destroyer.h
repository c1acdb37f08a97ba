#pragma once
// Takes a defeated object out of the world: the getters on its sub-objects are disabled (so
// they give their instances back by their rules), then a pooled object returns to its pool and
// any other object is deactivated and destroyed.

#include <vector>

#include "engine/object/behaviour.h"
#include "game/core/pools/get_pooled_prefab_base.h"
#include "game/core/pools/i_on_defeat.h"
#include "game/core/pools/pooled_prefab.h"

namespace game {

class ObjectDestroyer : public engine::Behaviour, public IOnDefeat {
  AERIE_COMPONENT(ObjectDestroyer, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<ObjectDestroyer>& t);

  void OnDefeated() override { DestroyGameobject(); }
  void DestroyGameobject();
  // Only disables the getters of `pooledObj`.
  void ReturnPooledSubobjects();

  engine::Ref<PooledPrefab> thisPooledPrefab;
  std::vector<engine::Ref<GetPooledPrefabBase>> pooledObj;
};

}  // namespace game
