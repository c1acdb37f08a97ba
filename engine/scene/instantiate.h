#pragma once
// Instantiate: copies of objects and templates. A copy takes the original's whole hierarchy:
// names, tags, layers, local poses, active flags, every component with its described fields
// and its enabled flag. References inside the copied hierarchy are pointed at the copies;
// references to anything outside stay as they were. The copy's root is named after the
// original's, followed by "(Clone)".
//
// The copy goes under `parent` (into the parent's scene), or at the root of the active scene.
// It wakes at once when its root is active (a template root: as authored).

#include <string_view>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

class Component;
class GameObject;
class Transform;

// A copy keeping the original's local pose (under `parent` with `instantiateInWorldSpace`
// false) or its world pose (true).
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr, bool instantiateInWorldSpace = false);
// A copy placed at a world position and rotation.
GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
// A copy of a template by name; null (with a logged error) when there is no such template.
GameObject* InstantiateTemplate(std::string_view name, Transform* parent = nullptr,
                                bool instantiateInWorldSpace = false);
GameObject* InstantiateTemplate(std::string_view name, Vector3 position, Quaternion rotation,
                                Transform* parent = nullptr);

// A copy of the component's object; returns the copy's matching component.
template <typename T>
T* Instantiate(T* original, Transform* parent = nullptr, bool instantiateInWorldSpace = false);

// The copy's root stays inactive and is not placed: for the scene reader and pools that
// place the copy before it wakes. The root is not renamed.
GameObject* InstantiateInactive(GameObject* original);

// Every copy hears OnAfterDeserialize once its fields and references are set, before anything
// wakes; every original component hears OnBeforeSerialize before it is copied.

namespace detail {
// InstantiateInactive without the after-read notification: the scene reader sets a template
// instance's own values first and notifies the copies itself. `made` gets every component made.
GameObject* CopyInactive(GameObject* original, std::vector<Component*>& made);
// The copy of `original` in the clone made last from its object (by position in the tree).
Component* MatchingComponent(GameObject* copy, const GameObject* originalObject, const Component* original);
GameObject* GameObjectOf(const Component* c);
}  // namespace detail

template <typename T>
T* Instantiate(T* original, Transform* parent, bool instantiateInWorldSpace) {
  if (original == nullptr) return nullptr;
  GameObject* source = detail::GameObjectOf(original);
  GameObject* copy = Instantiate(source, parent, instantiateInWorldSpace);
  if (copy == nullptr) return nullptr;
  return static_cast<T*>(detail::MatchingComponent(copy, source, original));
}

}  // namespace engine
