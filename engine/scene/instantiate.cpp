/*
 * Copies an object hierarchy in two passes. CopyTree builds inactive copies and records which
 * original became which copy; CopyInactive then redirects object references through that map and
 * sets the children's active flags. InstantiateInactive notifies the copied components after that.
 * Instantiate names and places the root and activates it last, so components wake with their
 * values, references and pose already set.
 */
#include "engine/scene/instantiate.h"

#include <unordered_map>
#include <vector>

#include "engine/log/log.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/object_references.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/scene/content_library.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

using CopyMap = std::unordered_map<const Object*, Object*>;

// Walks the type and then its bases. Fields that are not described, or have no copy function, keep
// the value the new component already has.
void CopyFields(void* dst, const void* src, const TypeInfo& type) {
  for (const TypeInfo* t = &type; t != nullptr; t = t->base()) {
    for (const FieldInfo& f : t->fields()) {
      if (f.type == nullptr || f.type->copy == nullptr) continue;
      void* d = f.Address(dst, type);
      const void* s = f.Address(const_cast<void*>(src), type);
      if (d != nullptr && s != nullptr) f.type->copy(d, s);
    }
  }
}

// Copies a parent before its children, so `parentCopy` exists when a child needs it. Copied fields
// still refer to originals on return, because a reference may point at an object that is copied
// later.
GameObject* CopyTree(const GameObject* src, GameObject* parentCopy, CopyMap& copies, std::vector<Component*>& made,
                     std::vector<std::pair<GameObject*, bool>>& activeFlags) {
  GameObject* go = GameObject::CreateInactive(src->name());
  go->SetTag(src->tag());
  go->SetLayer(src->layer());
  go->SetStatic(src->isStatic());
  copies[src] = go;
  // Transforms are mapped here because the component loop skips them; without this entry, a
  // reference to a copied object's Transform would stay on the original.
  copies[src->transform()] = go->transform();
  Transform* st = src->transform();
  Transform* t = go->transform();
  if (parentCopy != nullptr) t->SetParent(parentCopy->transform(), false);
  t->SetLocalPosition(st->localPosition());
  t->SetLocalRotation(st->localRotation());
  t->SetLocalScale(st->localScale());
  for (Component* c : src->components()) {
    if (!Object::IsAlive(c) || c == st) continue;
    Component* copy = go->AddComponent(c->GetType());
    if (copy == nullptr) continue;
    copies[c] = copy;
    // Must come before CopyFields, so that run-time values the component writes back into its
    // fields reach the copy.
    c->NotifyBeforeSerialize();
    const TypeInfo& type = c->GetType();
    CopyFields(type.FromObject(copy), type.FromObject(c), type);
    if (auto* b = dynamic_cast<Behaviour*>(c)) static_cast<Behaviour*>(copy)->SetEnabled(b->enabled());
    made.push_back(copy);
  }
  // Only recorded here: the flag is applied in CopyInactive, after references have been
  // redirected.
  activeFlags.emplace_back(go, src->activeSelf());
  for (Transform* child : st->children()) {
    if (Object::IsAlive(child)) CopyTree(child->gameObject(), go, copies, made, activeFlags);
  }
  return go;
}

Scene* TargetScene(Transform* parent) {
  if (parent != nullptr && parent->gameObject() != nullptr) return parent->gameObject()->scene();
  return World::Current().activeScene();
}

// A template's hierarchy is held inactive, so the root's authored flag comes from the library; its
// own flag would leave instances asleep.
bool RootActive(const GameObject* original) {
  return ContentLibrary::IsTemplateRoot(original) ? ContentLibrary::TemplateRootActive(original)
                                                  : original->activeSelf();
}

GameObject* Place(GameObject* original, GameObject* copy, Transform* parent, bool worldSpace) {
  copy->SetName(original->name() + "(Clone)");
  copy->SetScene(TargetScene(parent));
  // The copy starts at the root with the original's local values.
  if (parent == nullptr || worldSpace) {
    // Gives the copy the original's world pose: an original at local (1,0,0) under an unrotated,
    // unscaled parent at (5,0,0) puts a root copy at (6,0,0). SetParent then keeps that pose when
    // `worldSpace` is true. Under a parent without `worldSpace`, this step is skipped and the
    // copied local values apply.
    copy->transform()->SetPositionAndRotation(original->transform()->position(), original->transform()->rotation());
  }
  if (parent != nullptr) copy->transform()->SetParent(parent, worldSpace);
  return copy;
}

}  // namespace

GameObject* InstantiateInactive(GameObject* original) {
  std::vector<Component*> made;
  GameObject* root = detail::CopyInactive(original, made);
  // For a null or destroyed original `made` is empty and null is returned. Each component is
  // checked just before its call, as an earlier notification may have destroyed it.
  for (Component* c : made) {
    if (Object::IsAlive(c)) c->NotifyAfterDeserialize();
  }
  return root;
}

GameObject* detail::CopyInactive(GameObject* original, std::vector<Component*>& made) {
  if (!Object::IsAlive(original)) {
    Debug::LogError("Instantiate: the object to copy is null or destroyed");
    return nullptr;
  }
  CopyMap copies;
  std::vector<std::pair<GameObject*, bool>> activeFlags;
  GameObject* root = CopyTree(original, nullptr, copies, made, activeFlags);
  // Every reference to an object that was copied now points at its copy.
  for (Component* c : made) {
    ForEachObjectReference(c, [&copies](void* slot, const TypeDesc& desc) {
      auto it = copies.find(desc.getObject(slot));
      if (it != copies.end()) desc.setObject(slot, it->second);
    });
  }
  // Children take their flags now; they wake only with the root.
  for (auto& [go, active] : activeFlags) {
    // Copies are created inactive, so only true flags need applying. The root is left out because
    // the caller decides when it wakes.
    if (go != root && active) go->SetActive(true);
  }
  return root;
}

GameObject* Instantiate(GameObject* original, Transform* parent, bool instantiateInWorldSpace) {
  GameObject* copy = InstantiateInactive(original);
  if (copy == nullptr) return nullptr;
  Place(original, copy, parent, instantiateInWorldSpace);
  if (RootActive(original)) copy->SetActive(true);
  return copy;
}

GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
  GameObject* copy = InstantiateInactive(original);
  if (copy == nullptr) return nullptr;
  Place(original, copy, parent, false);
  // Set after parenting, so the values are world ones whatever the parent's pose, and before
  // activation, so Awake already sees them.
  copy->transform()->SetPositionAndRotation(position, rotation);
  if (RootActive(original)) copy->SetActive(true);
  return copy;
}

GameObject* InstantiateTemplate(std::string_view name, Transform* parent, bool instantiateInWorldSpace) {
  GameObject* prefab = ContentLibrary::GetTemplate(name);
  return prefab ? Instantiate(prefab, parent, instantiateInWorldSpace) : nullptr;
}

GameObject* InstantiateTemplate(std::string_view name, Vector3 position, Quaternion rotation, Transform* parent) {
  GameObject* prefab = ContentLibrary::GetTemplate(name);
  return prefab ? Instantiate(prefab, position, rotation, parent) : nullptr;
}

namespace detail {

GameObject* GameObjectOf(const Component* c) { return c ? c->gameObject() : nullptr; }

// Relies on CopyTree adding components in the original's order and skipping dead ones, so only
// live ones are counted on both sides. With originals A, a destroyed one, then B, B has index 1
// and matches the copy's second live component.
Component* MatchingComponent(GameObject* copy, const GameObject* originalObject, const Component* original) {
  // The original's object is the copied root; find the component by its index there.
  if (copy == nullptr || originalObject == nullptr) return nullptr;
  const auto& src = originalObject->components();
  const auto& dst = copy->components();
  size_t index = 0;
  for (Component* c : src) {
    if (!Object::IsAlive(c)) continue;
    if (c == original) break;
    ++index;
  }
  size_t i = 0;
  for (Component* c : dst) {
    if (!Object::IsAlive(c)) continue;
    if (i++ == index) return c;
  }
  return nullptr;
}

}  // namespace detail

}  // namespace engine
