#pragma once
// Object: the base of every engine object (game objects, components, assets). It has an
// instance id, unique for the whole run, and a name, and it can be destroyed.
//
// Objects belong to the World: they are created with `new` (or the factories of GameObject
// and the type registry) and the World deletes them. `Destroy` takes effect at the end of the
// frame (the "DestroyPendingObjects" step of the frame loop); until then the object is still
// usable and `IsDestroyRequested` tells that it is going. After that a `Ref<T>` to it reads as
// none; a raw pointer must not be kept past the call that received it.
//
// Every class deriving from Object declares AERIE_OBJECT(T, Base) (AERIE_COMPONENT for
// components) at the top of its body; see type_info.h for what it may describe.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/type_info.h"

namespace engine {

class World;

class Object {
 public:
  using ThisType = Object;
  static const TypeInfo& StaticType();
  virtual const TypeInfo& GetType() const { return StaticType(); }

  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int32_t GetInstanceID() const { return instanceId_; }
  virtual const std::string& name() const { return name_; }
  virtual void SetName(std::string_view name) { name_ = name; }

  // Destroy was called (the object goes at the end of the frame, or after its delay).
  bool IsDestroyRequested() const { return destroyRequested_; }
  // The destruction has run: only seen through a raw pointer inside the destroy callbacks.
  bool IsDestroyed() const { return destroyed_; }
  // True for a live object; false for null and for an object whose destruction has begun.
  static bool IsAlive(const Object* o) { return o != nullptr && !o->destroyed_; }

  // Destroys the object at the end of the frame, or once `delay` seconds of game time have
  // passed. A game object takes its components and children with it.
  static void Destroy(Object* obj, float delay = 0.0f);
  // Destroys the object at once, with the same callbacks.
  static void DestroyImmediate(Object* obj);
  // Keeps a game object (its root) across single-mode scene loads.
  static void DontDestroyOnLoad(Object* obj);

  // The first (in creation order) live object of type T: for components, one whose game
  // object is active in its hierarchy and, for behaviours, enabled; with `includeInactive`,
  // any. Interfaces work too (dynamic_cast).
  template <typename T>
  static T* FindObjectOfType(bool includeInactive = false);
  template <typename T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
  static Object* FindObjectOfType(const TypeInfo& type, bool includeInactive = false);
  static std::vector<Object*> FindObjectsOfType(const TypeInfo& type, bool includeInactive = false);

  bool IsA(const TypeInfo& type) const { return GetType().IsSubclassOf(type); }

 protected:
  // Whether FindObjectOfType without includeInactive may return this object.
  virtual bool IsFindable() const { return true; }

 private:
  friend class World;
  template <typename T>
  friend class Ref;

  int32_t instanceId_ = 0;
  uint32_t slot_ = 0;
  uint32_t orderIndex_ = 0;
  bool destroyRequested_ = false;
  bool destroyed_ = false;
  float destroyAt_ = 0.0f;
  std::string name_;
};

// An object pointer that is valid only while its object lives: a destroyed object reads as
// none. Cheap to copy; checks a generation in the World's object table.
template <typename T = Object>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}     // NOLINT(implicit)
  Ref(T* obj) { Set(obj); }  // NOLINT(implicit)
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT(implicit)

  T* Get() const;
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  // Two refs are equal when they name the same object, or when both read as none (a ref to
  // a destroyed object equals an empty one).
  friend bool operator==(const Ref& a, const Ref& b) {
    return a.id_ == b.id_ || (a.Get() == nullptr && b.Get() == nullptr);
  }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  int32_t instanceId() const { return id_; }
  // The pointer even when destroyed (for identity and logging only).
  T* Unchecked() const { return ptr_; }
  void Reset() { *this = Ref(); }

 private:
  void Set(T* obj);
  T* ptr_ = nullptr;
  uint32_t slot_ = 0;
  int32_t id_ = 0;
};

namespace detail {
// Whether the object table still holds object `id` in `slot`.
bool SlotHolds(uint32_t slot, int32_t id);
}  // namespace detail

template <typename T>
void Ref<T>::Set(T* obj) {
  if (obj == nullptr) return;
  const Object* o = obj;
  ptr_ = obj;
  slot_ = o->slot_;
  id_ = o->instanceId_;
}

template <typename T>
T* Ref<T>::Get() const {
  if (ptr_ == nullptr || !detail::SlotHolds(slot_, id_)) return nullptr;
  const Object* o = ptr_;
  return o->destroyed_ ? nullptr : ptr_;
}

namespace detail {
// An object reference to a T held as H (Ref<T> or T*): the target type, and a setter that
// refuses an object of another type. `get` reads the referenced object, null when none.
template <typename H, typename T>
TypeDesc MakeObjectRef(const char* name, Object* (*get)(const void*)) {
  TypeDesc t = MakeScalar<H>(ValueKind::ObjectRef, name);
  t.targetType = []() -> const TypeInfo& { return T::StaticType(); };
  t.getObject = get;
  t.setObject = [](void* p, Object* o) -> bool {
    if (o != nullptr && !o->IsA(T::StaticType())) return false;
    *static_cast<H*>(p) = static_cast<T*>(o);
    return true;
  };
  return t;
}
}  // namespace detail

// Ref<T> and T* fields of engine objects are object references to the registry.
template <typename T>
struct TypeDescOf<Ref<T>> {
  static const TypeDesc* Get() {
    static const TypeDesc d = detail::MakeObjectRef<Ref<T>, T>(
        "Ref", [](const void* p) -> Object* { return static_cast<const Ref<T>*>(p)->Get(); });
    return &d;
  }
};

template <typename T>
struct TypeDescOf<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
  static const TypeDesc* Get() {
    static const TypeDesc d = detail::MakeObjectRef<T*, T>("pointer", [](const void* p) -> Object* {
      T* o = *static_cast<T* const*>(p);
      return Object::IsAlive(o) ? o : nullptr;
    });
    return &d;
  }
};

template <typename T>
T* Object::FindObjectOfType(bool includeInactive) {
  if constexpr (std::is_base_of_v<Object, T>) {
    return static_cast<T*>(FindObjectOfType(T::StaticType(), includeInactive));
  } else {
    for (Object* o : FindObjectsOfType(StaticType(), includeInactive)) {
      if (auto* t = dynamic_cast<T*>(o)) return t;
    }
    return nullptr;
  }
}

template <typename T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  if constexpr (std::is_base_of_v<Object, T>) {
    for (Object* o : FindObjectsOfType(T::StaticType(), includeInactive)) out.push_back(static_cast<T*>(o));
  } else {
    for (Object* o : FindObjectsOfType(StaticType(), includeInactive)) {
      if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
    }
  }
  return out;
}

}  // namespace engine

// Declares an engine-object class to the type registry: its name, its base and, through an
// optional static Describe(TypeBuilder<T>&), its fields, properties and methods.
#define AERIE_OBJECT(T, Base)                                                                \
 public:                                                                                     \
  using ThisType = T;                                                                        \
  using Super = Base;                                                                        \
  static const ::engine::TypeInfo& StaticType() {                                            \
    static_assert(!::engine::detail::kIsComponent<T>, "components declare AERIE_COMPONENT"); \
    static const ::engine::TypeInfo& info = ::engine::TypeInfo::Build<T, Base>(#T, 0);       \
    return info;                                                                             \
  }                                                                                          \
  const ::engine::TypeInfo& GetType() const override { return StaticType(); }                \
  inline static const bool aerieRegistered_ = (StaticType(), true);

namespace engine {
class Component;
namespace detail {
template <typename T>
constexpr bool kIsComponent = std::is_base_of_v<Component, T>;
}  // namespace detail
}  // namespace engine
