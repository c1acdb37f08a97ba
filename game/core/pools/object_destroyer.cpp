/*
 * Removes a defeated object from play: it switches off the listed getters, then parks the object
 * through its pool component or, without one, destroys it.
 */
#include "game/core/pools/object_destroyer.h"

#include "engine/object/game_object.h"

namespace game {

void ObjectDestroyer::Describe(engine::TypeBuilder<ObjectDestroyer>& t) {
  t.Field("thisPooledPrefab", &ObjectDestroyer::thisPooledPrefab);
  t.Field("pooledObj", &ObjectDestroyer::pooledObj);
}

void ObjectDestroyer::ReturnPooledSubobjects() {
  for (size_t i = 0; i < pooledObj.size(); ++i) {
    if (GetPooledPrefabBase* getter = pooledObj[i].Get()) getter->SetEnabled(false);
  }
}

void ObjectDestroyer::DestroyGameobject() {
  // Getters go first, while the object itself is still in place.
  ReturnPooledSubobjects();
  if (PooledPrefab* pooled = thisPooledPrefab.Get()) {
    pooled->ReturnToPool();
    return;
  }
  engine::GameObject* go = gameObject();
  go->SetActive(false);
  engine::Object::Destroy(go);
}

}  // namespace game
