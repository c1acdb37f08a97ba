#pragma once
// Component: a part of a game object. Components receive the engine's callbacks, in this
// order over their life:
//   Awake          when the game object is first active in its hierarchy (even if disabled)
//   OnEnable       each time it becomes enabled and active
//   Start          once, before its first FixedUpdate/Update, when enabled and active
//   FixedUpdate    each physics step          Update, LateUpdate   each frame
//   OnDisable      each time it stops being enabled and active
//   OnDestroy      when destroyed, if it had woken
//   OnApplicationQuit  when the application quits, before every object is destroyed
// and the physics callbacks OnTriggerEnter/Stay/Exit and OnCollisionEnter/Stay/Exit, which
// reach components of an active game object whether or not they are enabled.
//
// Only the callbacks a type overrides cost anything: AERIE_COMPONENT records which ones the
// class overrides (a bit mask in its TypeInfo), and the World keeps one list per callback.
// Within a list components run in creation order, so runs repeat. An exception thrown by a
// callback is logged with the component as context and the engine goes on.
//
// Declare the callbacks public or protected (not private in an intermediate base class).
//
// Two content notifications frame a component's authored data (the fields marked kAuthored):
//   OnAfterDeserialize  once its authored fields have been filled: at the end of a scene or
//                       template build (references resolved, nothing awake yet) and on each
//                       copy Instantiate makes (before the copy wakes)
//   OnBeforeSerialize   before its authored data is read out to be written: before Instantiate
//                       copies it and before a scene writer writes it
// A component that keeps a run-time form of its authored data rebuilds it in the first and
// brings the authored form up to date in the second. They run whatever the component's or its
// object's state; an exception thrown there is logged with the component as context.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/object/object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;   // defined by the physics module
class Collision;  // defined by the physics module

enum CallbackBit : uint32_t {
  kCbAwake = 1u << 0,
  kCbOnEnable = 1u << 1,
  kCbStart = 1u << 2,
  kCbFixedUpdate = 1u << 3,
  kCbUpdate = 1u << 4,
  kCbLateUpdate = 1u << 5,
  kCbOnDisable = 1u << 6,
  kCbOnDestroy = 1u << 7,
  kCbOnApplicationQuit = 1u << 8,
  kCbOnTriggerEnter = 1u << 9,
  kCbOnTriggerStay = 1u << 10,
  kCbOnTriggerExit = 1u << 11,
  kCbOnCollisionEnter = 1u << 12,
  kCbOnCollisionStay = 1u << 13,
  kCbOnCollisionExit = 1u << 14,
  kCbOnAfterDeserialize = 1u << 15,
  kCbOnBeforeSerialize = 1u << 16,
};

enum class TriggerEvent { Enter, Stay, Exit };

class Component : public Object {
 public:
  using ThisType = Component;
  using Super = Object;
  static const TypeInfo& StaticType();
  const TypeInfo& GetType() const override { return StaticType(); }

  Component();
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  // A component has its game object's name.
  const std::string& name() const override;
  void SetName(std::string_view name) override;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  // Behaviours can be switched off; other components are always enabled.
  virtual bool IsEnabledSelf() const { return true; }
  // Enabled and its game object active in its hierarchy.
  bool isActiveAndEnabled() const;

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  std::vector<T*> GetComponents() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Calls the named method on every component of this component's game object.
  void SendMessage(std::string_view method, const Argument& arg = {}, bool requireReceiver = false) const;

  virtual void OnAfterDeserialize() {}
  virtual void OnBeforeSerialize() {}
  // Run the notifications, logging what they throw; nothing for a type that does not override them.
  void NotifyAfterDeserialize();
  void NotifyBeforeSerialize();
  bool HearsAfterDeserialize() const;

  // The physics dispatch: calls the callback when this component's type overrides it.
  void DispatchTrigger(TriggerEvent e, Collider* other);
  void DispatchCollision(TriggerEvent e, const Collision& collision);

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  virtual void OnTriggerEnter(Collider* other) {}
  virtual void OnTriggerStay(Collider* other) {}
  virtual void OnTriggerExit(Collider* other) {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnCollisionStay(const Collision& collision) {}
  virtual void OnCollisionExit(const Collision& collision) {}

  bool IsFindable() const override { return isActiveAndEnabled(); }

 private:
  friend class World;
  friend class GameObject;

  GameObject* gameObject_ = nullptr;
  // Lifecycle state kept by the World.
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
  uint8_t runBits_ = 0;         // per-frame lists this component should run in
  uint8_t listedBits_ = 0;      // per-frame lists that hold it
};

namespace detail {
// The bit when `decltype(&S::Cb)` is not the base declaration's member pointer type.
template <typename MemberPtr, typename BasePtr>
constexpr uint32_t OverrideBit(uint32_t bit) {
  return std::is_same_v<MemberPtr, BasePtr> ? 0u : bit;
}
}  // namespace detail

}  // namespace engine

#define AERIE_CB_BIT_(S, Name, ...) \
  ::engine::detail::OverrideBit<decltype(&S::Name), void (::engine::Component::*)(__VA_ARGS__)>(::engine::kCb##Name)

// Declares a component class to the type registry (as AERIE_OBJECT) and records which
// lifecycle callbacks it overrides.
#define AERIE_COMPONENT(T, Base)                                                                                  \
 public:                                                                                                          \
  using ThisType = T;                                                                                             \
  using Super = Base;                                                                                             \
  static uint32_t AerieCallbackMask() {                                                                           \
    return AERIE_CB_BIT_(T, Awake) | AERIE_CB_BIT_(T, OnEnable) | AERIE_CB_BIT_(T, Start) |                       \
           AERIE_CB_BIT_(T, FixedUpdate) | AERIE_CB_BIT_(T, Update) | AERIE_CB_BIT_(T, LateUpdate) |              \
           AERIE_CB_BIT_(T, OnDisable) | AERIE_CB_BIT_(T, OnDestroy) | AERIE_CB_BIT_(T, OnApplicationQuit) |      \
           AERIE_CB_BIT_(T, OnTriggerEnter, ::engine::Collider*) |                                                \
           AERIE_CB_BIT_(T, OnTriggerStay, ::engine::Collider*) |                                                 \
           AERIE_CB_BIT_(T, OnTriggerExit, ::engine::Collider*) |                                                 \
           AERIE_CB_BIT_(T, OnCollisionEnter, const ::engine::Collision&) |                                       \
           AERIE_CB_BIT_(T, OnCollisionStay, const ::engine::Collision&) |                                        \
           AERIE_CB_BIT_(T, OnCollisionExit, const ::engine::Collision&) | AERIE_CB_BIT_(T, OnAfterDeserialize) | \
           AERIE_CB_BIT_(T, OnBeforeSerialize);                                                                   \
  }                                                                                                               \
  static const ::engine::TypeInfo& StaticType() {                                                                 \
    static const ::engine::TypeInfo& info = ::engine::TypeInfo::Build<T, Base>(#T, T::AerieCallbackMask());       \
    return info;                                                                                                  \
  }                                                                                                               \
  const ::engine::TypeInfo& GetType() const override { return StaticType(); }                                     \
  inline static const bool aerieRegistered_ = (StaticType(), true);
