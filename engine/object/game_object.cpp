/*
 * Builds game objects with their one Transform, holds their component lists, and delivers messages
 * by method name to one object, its subtree or its ancestors. New components and activation
 * changes are reported to the current World, which is also walked to find objects by name or tag.
 * The table of 32 layer names lives here as well, shared by the whole program and restored on a
 * world reset.
 */
#include "engine/object/game_object.h"

#include <array>

#include "engine/log/log.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"

namespace engine {

namespace {
std::array<std::string, 32>& LayerNames() {
  static std::array<std::string, 32> names;
  return names;
}
void SetDefaultLayerNames() {
  auto& n = LayerNames();
  // Clearing first removes names set since the last reset. Layers left empty, such as 3, count as
  // unnamed.
  for (auto& s : n) s.clear();
  n[0] = "Default";
  n[1] = "TransparentFX";
  n[2] = "Ignore Raycast";
  n[4] = "Water";
  n[5] = "UI";
}
// Fills the table during static initialization and registers the reset hook in the same step.
const bool kLayersReady = (SetDefaultLayerNames(), World::AddResetHook(&LayerMask::ResetLayerNames), true);
}  // namespace

std::string_view LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return {};
  return LayerNames()[static_cast<size_t>(layer)];
}

int LayerMask::NameToLayer(std::string_view name) {
  // Without this check an empty name would match the first unnamed layer, 3 by default.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i) {
    if (LayerNames()[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

void LayerMask::SetLayerName(int layer, std::string_view name) {
  if (layer < 0 || layer >= 32) {
    Debug::LogError(fmt::format("Layer index {} is out of range 0..31", layer));
    return;
  }
  LayerNames()[static_cast<size_t>(layer)] = std::string(name);
}

void LayerMask::ResetLayerNames() { SetDefaultLayerNames(); }

// Unknown names add nothing to the mask. "Default" and "UI" are layers 0 and 5, so together they
// give 1 + 32 = 33. The bits are gathered unsigned because layer 31 uses the sign bit.
int32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    if (l >= 0) mask |= 1u << l;
  }
  return static_cast<int32_t>(mask);
}

// The Transform is linked to its object and put first in the list before the World hears of it, so
// anything run from there sees a complete object.
GameObject::GameObject(std::string_view name) {
  SetName(name);
  World& w = World::Current();
  scene_ = w.activeScene();
  activeInHierarchy_ = true;
  transform_ = new Transform();
  transform_->gameObject_ = this;
  components_.push_back(transform_);
  w.OnComponentAdded(transform_);
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string_view name) { return new GameObject(name); }

// The flags are cleared directly, with no activation change reported. Components added afterwards
// find the object already inactive, so they can be set up before it is activated.
GameObject* GameObject::CreateInactive(std::string_view name) {
  auto* go = new GameObject(name);
  go->activeSelf_ = false;
  go->activeInHierarchy_ = false;
  return go;
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer >= 32) {
    Debug::LogError("A game object can only be in one layer. The layer needs to be in the range [0...31]", this);
    return;
  }
  layer_ = layer;
}

// Changes only the object's own flag; activeInHierarchy_ is not set here. Setting the same value
// again reports nothing.
void GameObject::SetActive(bool value) {
  if (IsDestroyed() || activeSelf_ == value) return;
  activeSelf_ = value;
  World::Current().OnActivationChanged(this);
}

// Recurses through the children, so a whole subtree stays in one scene.
void GameObject::SetScene(Scene* scene) {
  scene_ = scene;
  for (Transform* t : transform_->children_) t->gameObject()->SetScene(scene);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (IsDestroyed()) return nullptr;
  if (!type.IsSubclassOf(Component::StaticType()) || !type.CanCreate()) {
    Debug::LogError(fmt::format("AddComponent: \"{}\" is not a component type that can be created", type.name()), this);
    return nullptr;
  }
  if (&type == &Transform::StaticType()) {
    Debug::LogError("AddComponent: a game object has exactly one Transform", this);
    return nullptr;
  }
  // The owner and the list entry are set before the World is told, because code run from there may
  // look up the component or its game object.
  auto* c = static_cast<Component*>(type.CreateObject());
  c->gameObject_ = this;
  components_.push_back(c);
  World::Current().OnComponentAdded(c);
  return c;
}

Component* GameObject::AddComponent(std::string_view typeName) {
  const TypeInfo* t = TypeRegistry::Find(typeName);
  if (t == nullptr) {
    Debug::LogError(fmt::format("AddComponent: unknown type \"{}\"", typeName), this);
    return nullptr;
  }
  return AddComponent(*t);
}

// Returns the first live match in the order of adding. IsA lets a base type find a derived
// component, and destroyed components still in the list are passed over.
Component* GameObject::GetComponent(const TypeInfo& type) const {
  for (Component* c : components_) {
    if (Object::IsAlive(c) && c->IsA(type)) return c;
  }
  return nullptr;
}

Component* GameObject::GetComponent(std::string_view typeName) const {
  const TypeInfo* t = TypeRegistry::Find(typeName);
  return t ? GetComponent(*t) : nullptr;
}

bool GameObject::SendMessageHere(std::string_view method, const Argument& arg) const {
  bool any = false;
  // Index loop: a receiver may add components.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (!Object::IsAlive(c)) continue;
    const MethodInfo* m = c->GetType().FindMethod(method);
    if (m == nullptr) continue;
    // Set before the call, so a method that throws still counts as a receiver.
    any = true;
    World::Guarded(c, [&] { m->Invoke(c, arg); });
  }
  return any;
}

void GameObject::SendMessage(std::string_view method, const Argument& arg, bool requireReceiver) const {
  if (!activeInHierarchy_ || IsDestroyed()) return;
  if (!SendMessageHere(method, arg) && requireReceiver)
    Debug::LogError(fmt::format("SendMessage {} has no receiver!", method), this);
}

void GameObject::BroadcastMessage(std::string_view method, const Argument& arg, bool requireReceiver) const {
  if (!activeInHierarchy_ || IsDestroyed()) return;
  bool any = false;
  // A local struct gives the walk a function that can call itself. An inactive child ends its
  // branch, so nothing below it hears the message. Sizes are read again on each pass because a
  // receiver may change the children.
  struct Walk {
    static void Run(const GameObject* g, std::string_view m, const Argument& a, bool& any) {
      if (!g->activeInHierarchy_) return;
      any |= g->SendMessageHere(m, a);
      for (size_t i = 0; i < g->transform_->children_.size(); ++i)
        Run(g->transform_->children_[i]->gameObject(), m, a, any);
    }
  };
  Walk::Run(this, method, arg, any);
  if (!any && requireReceiver) Debug::LogError(fmt::format("BroadcastMessage {} has no receiver!", method), this);
}

void GameObject::SendMessageUpwards(std::string_view method, const Argument& arg, bool requireReceiver) const {
  if (!activeInHierarchy_ || IsDestroyed()) return;
  bool any = false;
  // Ancestors aren't checked one by one: an object active in its hierarchy has only active
  // ancestors when the walk begins.
  for (Transform* t = transform_; t != nullptr; t = t->parent()) any |= t->gameObject()->SendMessageHere(method, arg);
  if (!any && requireReceiver) Debug::LogError(fmt::format("SendMessageUpwards {} has no receiver!", method), this);
}

// The walk over the World's objects can't be stopped early, so later visits return at once and the
// first match is kept. Inactive objects are not found, and the result is null when nothing
// matches.
GameObject* GameObject::Find(std::string_view name) {
  GameObject* found = nullptr;
  World::Current().ForEachObject([&](Object* o) {
    if (found) return;
    if (auto* g = dynamic_cast<GameObject*>(o); g && g->activeInHierarchy_ && g->name() == name) found = g;
  });
  return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  World::Current().ForEachObject([&](Object* o) {
    if (found) return;
    if (auto* g = dynamic_cast<GameObject*>(o); g && g->activeInHierarchy_ && g->tag_ == tag) found = g;
  });
  return found;
}

// Collects matches in the order the World visits them; the list is empty when no active object has
// the tag.
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  World::Current().ForEachObject([&](Object* o) {
    if (auto* g = dynamic_cast<GameObject*>(o); g && g->activeInHierarchy_ && g->tag_ == tag) out.push_back(g);
  });
  return out;
}

}  // namespace engine
