/*
 * Implements the static entry points of Object mostly as thin calls into the current World, which
 * registers objects and carries out their destruction. The type searches walk the objects of that
 * same World.
 */
#include "engine/object/object.h"

#include "engine/log/log.h"
#include "engine/object/world.h"

namespace engine {

const TypeInfo& Object::StaticType() {
  static const TypeInfo& info = []() -> const TypeInfo& {
    auto& t = TypeInfo::Build<Object, void>("Object", 0);
    t.MarkAbstract();
    return t;
  }();
  return info;
}

// The derived parts are not built yet here, so a virtual call made during Register would reach
// Object's own version.
Object::Object() { World::Current().Register(this); }

Object::~Object() = default;

void Object::Destroy(Object* obj, float delay) {
  if (obj == nullptr) return;
  World::Current().RequestDestroy(obj, delay);
}

void Object::DestroyImmediate(Object* obj) {
  if (obj == nullptr) return;
  World::Current().DestroyNow(obj);
}

void Object::DontDestroyOnLoad(Object* obj) {
  // Accepts a game object or a component on one; other kinds of object are ignored.
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (go == nullptr) {
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  }
  if (go == nullptr || !IsAlive(go)) return;
  World::Current().KeepAcrossLoads(go);
}

Object* Object::FindObjectOfType(const TypeInfo& type, bool includeInactive) {
  Object* found = nullptr;
  World::Current().ForEachObject([&](Object* o) {
    // The callback cannot stop the walk, so the null test keeps the first match from being
    // replaced.
    if (found == nullptr && o->IsA(type) && (includeInactive || o->IsFindable())) found = o;
  });
  return found;
}

std::vector<Object*> Object::FindObjectsOfType(const TypeInfo& type, bool includeInactive) {
  std::vector<Object*> out;
  World::Current().ForEachObject([&](Object* o) {
    if (o->IsA(type) && (includeInactive || o->IsFindable())) out.push_back(o);
  });
  return out;
}

}  // namespace engine
