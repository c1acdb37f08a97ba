#pragma once
// GameObject: a named object in a scene with a tag, a layer (one of 32), an active flag and
// an ordered list of components, the first of which is always its Transform.
//
// Activation: `activeInHierarchy` is true when the object and all its parents are active.
// When an object becomes active in its hierarchy its components (in order) wake (Awake, the
// first time) and are enabled (OnEnable), parents before children; deactivation disables
// them the same way and stops their routines. Objects built by the scene reader are created
// inactive and woken later.
//
// Scenes: an object belongs to a Scene (an opaque handle the scene module defines). New
// objects go into the World's `activeScene`; a child takes its parent's scene.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/component.h"

namespace engine {

class Scene;  // defined by the scene module
class Transform;

// The 32 layers by name; unnamed layers have an empty name.
class LayerMask {
 public:
  // Layer 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI" are named
  // by the engine; the game names the rest with SetLayerName.
  static std::string_view LayerToName(int layer);
  static int NameToLayer(std::string_view name);  // -1 when unknown
  static void SetLayerName(int layer, std::string_view name);
  static void ResetLayerNames();
  static int32_t GetMask(std::initializer_list<std::string_view> names);
};

class GameObject final : public Object {
  AERIE_OBJECT(GameObject, Object)
 public:
  // A new active object at the origin, with a Transform, in the World's active scene.
  explicit GameObject(std::string_view name = "New Game Object");
  ~GameObject() override;
  static GameObject* Create(std::string_view name = "New Game Object");
  // A new object that starts inactive (the scene reader builds objects this way).
  static GameObject* CreateInactive(std::string_view name);

  Transform* transform() const { return transform_; }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string_view tag) { tag_ = tag; }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  // Static scenery: authored (`static: true`) on objects that never move, such as rocks and
  // buildings; the game treats what such an object blocks as blocked for good.
  bool isStatic() const { return isStatic_; }
  void SetStatic(bool value) { isStatic_ = value; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);

  Scene* scene() const { return scene_; }
  // Used by the scene module: moves this root object (and its children) into `scene`.
  void SetScene(Scene* scene);
  bool keepAcrossLoads() const { return keepAcrossLoads_; }

  // Adds a component; it wakes and is enabled at once when the object is active.
  template <typename T>
  T* AddComponent();
  Component* AddComponent(const TypeInfo& type);
  // By registered type name; null (with an error) for an unknown or abstract type.
  Component* AddComponent(std::string_view typeName);

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  std::vector<T*> GetComponents() const;
  template <typename T>
  void GetComponents(std::vector<T*>& out) const;
  // Depth-first over this object and its children; inactive children only when asked.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // This object, then its parents.
  template <typename T>
  T* GetComponentInParent() const;
  template <typename T>
  std::vector<T*> GetComponentsInParent() const;
  Component* GetComponent(const TypeInfo& type) const;
  Component* GetComponent(std::string_view typeName) const;
  const std::vector<Component*>& components() const { return components_; }

  // Calls the named method on every component that registered one (nothing when inactive).
  // With `requireReceiver`, no receiver at all is logged as an error.
  void SendMessage(std::string_view method, const Argument& arg = {}, bool requireReceiver = false) const;
  // The same for this object and all its active children.
  void BroadcastMessage(std::string_view method, const Argument& arg = {}, bool requireReceiver = false) const;
  // The same for this object and its parents.
  void SendMessageUpwards(std::string_view method, const Argument& arg = {}, bool requireReceiver = false) const;

  // The first active object with this name or tag, in creation order.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

 protected:
  bool IsFindable() const override { return activeInHierarchy_; }

 private:
  friend class World;
  friend class Transform;

  // Walks `components_` and calls the matching method (true when one did).
  bool SendMessageHere(std::string_view method, const Argument& arg) const;
  template <typename T>
  static T* Cast(Component* c);

  Transform* transform_ = nullptr;
  std::vector<Component*> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool isStatic_ = false;
  bool activeInHierarchy_ = false;
  bool keepAcrossLoads_ = false;
  bool dying_ = false;  // its destruction has begun: the hierarchy is fixed
  Scene* scene_ = nullptr;
};

template <typename T>
T* GameObject::Cast(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>) {
    return c->IsA(T::StaticType()) ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}

template <typename T>
T* GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
  static_assert(std::is_same_v<typename T::ThisType, T>, "the component type lacks AERIE_COMPONENT");
  return static_cast<T*>(AddComponent(T::StaticType()));
}

template <typename T>
T* GameObject::GetComponent() const {
  for (Component* c : components_) {
    if (Object::IsAlive(c)) {
      if (T* t = Cast<T>(c)) return t;
    }
  }
  return nullptr;
}

template <typename T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  for (Component* c : components_) {
    if (Object::IsAlive(c)) {
      if (T* t = Cast<T>(c)) out.push_back(t);
    }
  }
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  GetComponents(out);
  return out;
}

template <typename T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <typename T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_ ? gameObject_->GetComponents<T>() : std::vector<T*>{};
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <typename T>
T* Component::GetComponentInParent() const {
  return gameObject_ ? gameObject_->GetComponentInParent<T>() : nullptr;
}

}  // namespace engine

// The templates that walk the hierarchy need Transform.
#include "engine/object/transform.h"

namespace engine {

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (int i = 0; i < transform_->childCount(); ++i) {
    if (T* t = transform_->GetChild(i)->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  GetComponents(out);
  for (int i = 0; i < transform_->childCount(); ++i) {
    auto more = transform_->GetChild(i)->gameObject()->GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
  for (Transform* t = transform_; t != nullptr; t = t->parent()) {
    if (T* c = t->gameObject()->GetComponent<T>()) return c;
  }
  return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInParent() const {
  std::vector<T*> out;
  for (Transform* t = transform_; t != nullptr; t = t->parent()) t->gameObject()->GetComponents(out);
  return out;
}

template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}

}  // namespace engine
