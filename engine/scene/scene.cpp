/*
 * Works out a scene's path and root objects on demand: roots are not stored, so each query,
 * rootCount() included, walks all objects of the current World.
 */
#include "engine/scene/scene.h"

#include "engine/object/transform.h"
#include "engine/object/world.h"

namespace engine {

std::string Scene::path() const {
  if (kind_ != Kind::Regular) return {};
  return "scenes/" + name_ + ".yaml";
}

void Scene::GetRootGameObjects(std::vector<GameObject*>& out) const {
  // Cleared before the validity check, so an invalid or unloaded scene gives an empty list, not
  // the caller's old entries.
  out.clear();
  if (!IsValid()) return;
  World::Current().ForEachObject([&](Object* o) {
    auto* go = dynamic_cast<GameObject*>(o);
    if (go != nullptr && go->scene() == this && go->transform()->parent() == nullptr) out.push_back(go);
  });
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  GetRootGameObjects(out);
  return out;
}

int Scene::rootCount() const {
  std::vector<GameObject*> roots;
  GetRootGameObjects(roots);
  return static_cast<int>(roots.size());
}

}  // namespace engine
