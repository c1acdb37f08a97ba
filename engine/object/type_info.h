#pragma once
// The type registry. One TypeInfo per described class or struct serves three uses:
//  - the scene reader creates a component by its type name (`TypeRegistry::Find`,
//    `TypeInfo::CreateObject`) and fills its authored fields (`FindField`, `FieldInfo::Address`);
//  - the save system walks the saved members (`SavedFields`, then `SavedProperties`: the
//    class's own first, then the inherited ones, leaving out base members marked private);
//  - animation events, scene-authored events and named messages call methods by name
//    (`FindMethod`, `MethodInfo::Invoke`).
//
// A class describes itself once, next to its declaration:
//
//   class Damageable : public engine::Behaviour {
//     AERIE_COMPONENT(Damageable, engine::Behaviour)
//    public:
//     static void Describe(engine::TypeBuilder<Damageable>& t) {
//       t.Field("maxHealth", &Damageable::maxHealth);                            // authored
//       t.Field("deathCount", &Damageable::deathCount, engine::kSaved);          // saved only
//       t.Property("defeated", &Damageable::GetDefeated, &Damageable::SetDefeated, engine::kSaved);
//       t.Method("OnLanded", &Damageable::OnLanded);
//     }
//     ...
//   };
//
// `Describe` is optional; it may also be declared in the class and defined in the .cpp.
// Plain structs and classes that are nested saved values use AERIE_STRUCT(T) the same way.
// The descriptor is built on first use of `T::StaticType()` and registered by name when the
// program starts (the macros plant a static registration in every translation unit that sees
// the class).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/object/type_desc.h"

namespace engine {

class Object;
class TypeInfo;

// Member flags.
enum MemberFlags : uint32_t {
  kNoFlags = 0,
  kAuthored = 1,  // set from scene and template files
  kSaved = 2,     // walked by the save system
  kPrivate = 4,   // private to its class: never saved as an inherited member
  kArray = 8,     // a std::vector member that is a fixed array, not a list
};

// A pair of vectors passed by name (a strike's impulse and where it came from, say).
struct VectorPair {
  Vector3 key;
  Vector3 value;
  friend bool operator==(const VectorPair& a, const VectorPair& b) { return a.key == b.key && a.value == b.value; }
};

// The argument of a call by name: nothing, or one value. New kinds go at the end: a
// method's parameter kind is the index of its alternative.
using Argument = std::variant<std::monostate, bool, int, float, std::string, Object*, VectorPair>;

// The registry carries an Argument as an opaque value (a scene event's authored argument).
template <>
struct TypeDescOf<Argument> {
  static const TypeDesc* Get() { return MakeOpaqueDesc<Argument>("Argument"); }
};

struct FieldInfo {
  std::string name;
  const TypeDesc* type = nullptr;  // the declared type
  uint32_t flags = 0;
  const TypeInfo* owner = nullptr;  // the class that declares the field
  std::function<void*(void* ownerPtr)> addressOf;

  bool authored() const { return flags & kAuthored; }
  bool saved() const { return flags & kSaved; }
  // The field's storage in `obj`, whose exact type is `objType` (a subclass of the owner).
  void* Address(void* obj, const TypeInfo& objType) const;
  // The field's storage in an engine object (by its actual type).
  void* Address(Object* obj) const;
};

struct PropertyInfo {
  std::string name;
  const TypeDesc* type = nullptr;  // the getter's declared result type
  uint32_t flags = 0;
  const TypeInfo* owner = nullptr;
  std::function<void(void* ownerPtr, void* out)> get;       // copies the value into `out`
  std::function<void(void* ownerPtr, const void* in)> set;  // empty for a read-only property

  bool HasGetterAndSetter() const { return get && set; }
  void Get(void* obj, const TypeInfo& objType, void* out) const;
  void Set(void* obj, const TypeInfo& objType, const void* in) const;
  void Get(Object* obj, void* out) const;
  void Set(Object* obj, const void* in) const;
};

struct MethodInfo {
  std::string name;
  const TypeInfo* owner = nullptr;
  // The parameter's kind: the index of the Argument alternative, 0 for none.
  std::size_t parameter = 0;
  std::function<void(void* ownerPtr, const Argument& arg)> invoke;

  // Calls the method; a missing or convertible argument is adapted (int and float convert,
  // a missing value passes the parameter's default, an object of another type passes null,
  // and a pair of vectors reaches only a pair parameter: any other value passes zero vectors).
  void Invoke(Object* obj, const Argument& arg = {}) const;
  void Invoke(void* obj, const TypeInfo& objType, const Argument& arg = {}) const;
};

class TypeInfo {
 public:
  TypeInfo(std::string name, const TypeInfo* base) : name_(std::move(name)), base_(base) {}
  TypeInfo(const TypeInfo&) = delete;
  TypeInfo& operator=(const TypeInfo&) = delete;

  const std::string& name() const { return name_; }
  const TypeInfo* base() const { return base_; }
  // True for this type and every type derived from `other`.
  bool IsSubclassOf(const TypeInfo& other) const;
  bool isObjectType() const { return fromObject_ != nullptr; }

  // A new instance of an engine-object type; null for abstract types and structs.
  bool CanCreate() const { return factory_ != nullptr; }
  Object* CreateObject() const { return factory_ ? factory_() : nullptr; }
  // The value descriptor of a struct type; null for engine-object types.
  const TypeDesc* valueDesc() const { return valueDesc_; }

  // Members declared by this class itself, in declaration order.
  const std::vector<FieldInfo>& fields() const { return fields_; }
  const std::vector<PropertyInfo>& properties() const { return properties_; }
  const std::vector<MethodInfo>& methods() const { return methods_; }

  // Lookup by name: this class first, then its bases.
  const FieldInfo* FindField(std::string_view name) const;
  const PropertyInfo* FindProperty(std::string_view name) const;
  const MethodInfo* FindMethod(std::string_view name) const;

  // Saved fields: own marked fields, then the inherited ones that are not private.
  const std::vector<const FieldInfo*>& SavedFields() const { return savedFields_; }
  // Saved properties, the same way, keeping only those with both a getter and a setter.
  const std::vector<const PropertyInfo*>& SavedProperties() const { return savedProperties_; }

  // Which lifecycle callbacks the type overrides (CallbackBit), for components.
  uint32_t callbackMask() const { return callbackMask_; }

  // A pointer to the `target` part of an object whose exact type is this one.
  void* CastTo(void* p, const TypeInfo& target) const;
  // The pointer of this type's part of an engine object of this type (or a subclass).
  void* FromObject(Object* o) const { return fromObject_ ? fromObject_(o) : nullptr; }

  // Building (used by the AERIE_ macros and TypeBuilder).
  template <typename T, typename Base>
  static TypeInfo& Build(const char* name, uint32_t callbackMask);
  void Finish();
  // Base classes that are never instantiated on their own (Component, Behaviour).
  void MarkAbstract() { factory_ = nullptr; }

  std::vector<FieldInfo> fields_;
  std::vector<PropertyInfo> properties_;
  std::vector<MethodInfo> methods_;

 private:
  std::string name_;
  const TypeInfo* base_;
  uint32_t callbackMask_ = 0;
  Object* (*factory_)() = nullptr;
  void* (*fromObject_)(Object*) = nullptr;
  void* (*toBase_)(void*) = nullptr;
  const TypeDesc* valueDesc_ = nullptr;
  std::vector<const FieldInfo*> savedFields_;
  std::vector<const PropertyInfo*> savedProperties_;
};

// Every described type by name, in registration order.
class TypeRegistry {
 public:
  static const TypeInfo* Find(std::string_view name);
  static const std::vector<const TypeInfo*>& All();
  // Called by TypeInfo::Build; a second type of the same name is refused with an error.
  static void Add(const TypeInfo* type);
};

namespace detail {
template <typename V>
constexpr bool kIsVector = false;
template <typename E, typename A>
constexpr bool kIsVector<std::vector<E, A>> = true;
}  // namespace detail

// Given to a class's Describe function.
template <typename T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <typename C, typename V>
  TypeBuilder& Field(const char* name, V C::*member, uint32_t flags = kAuthored) {
    static_assert(std::is_base_of_v<C, T>, "the field must belong to the class or a base");
    FieldInfo f;
    f.name = name;
    if constexpr (detail::kIsVector<V>) {
      f.type = (flags & kArray) ? MakeListDesc<V>(ValueKind::Array) : TypeOf<V>();
    } else {
      f.type = TypeOf<V>();
    }
    f.flags = flags;
    f.owner = &info_;
    f.addressOf = [member](void* p) -> void* { return &(static_cast<T*>(p)->*member); };
    info_.fields_.push_back(std::move(f));
    return *this;
  }

  // A property with a getter and a setter (a property with only a getter is never saved).
  template <typename C, typename G, typename S>
  TypeBuilder& Property(const char* name, G (C::*getter)() const, void (C::*setter)(S), uint32_t flags = kSaved) {
    using V = std::remove_cvref_t<G>;
    PropertyInfo p = MakeProperty<C, G>(name, getter, flags);
    if (setter) {
      p.set = [setter](void* o, const void* in) { (static_cast<T*>(o)->*setter)(*static_cast<const V*>(in)); };
    }
    info_.properties_.push_back(std::move(p));
    return *this;
  }
  template <typename C, typename G>
  TypeBuilder& Property(const char* name, G (C::*getter)() const, uint32_t flags = kSaved) {
    info_.properties_.push_back(MakeProperty<C, G>(name, getter, flags));
    return *this;
  }
  // Getters that are not const are accepted too.
  template <typename C, typename G, typename S>
  TypeBuilder& Property(const char* name, G (C::*getter)(), void (C::*setter)(S), uint32_t flags = kSaved) {
    using V = std::remove_cvref_t<G>;
    PropertyInfo p = MakeProperty<C, G>(name, nullptr, flags);
    p.get = [getter](void* o, void* out) { *static_cast<V*>(out) = (static_cast<T*>(o)->*getter)(); };
    if (setter) {
      p.set = [setter](void* o, const void* in) { (static_cast<T*>(o)->*setter)(*static_cast<const V*>(in)); };
    }
    info_.properties_.push_back(std::move(p));
    return *this;
  }

  // A method callable by name: no parameter, or one of bool, int, float, a string, a
  // pointer to an engine object type, or a pair of vectors.
  template <typename C>
  TypeBuilder& Method(const char* name, void (C::*method)()) {
    return AddMethod(name, 0, [method](void* o, const Argument&) { (static_cast<T*>(o)->*method)(); });
  }
  template <typename C, typename A>
  TypeBuilder& Method(const char* name, void (C::*method)(A));
  // An animation-event handler (Animator::FireEvent): a method callable by name that takes
  // the event's argument, a string, an int (or an enumeration) or a float.
  template <typename C, typename A>
  TypeBuilder& Event(const char* name, void (C::*method)(A)) {
    using P = std::remove_cvref_t<A>;
    static_assert(std::is_same_v<P, std::string> || std::is_same_v<P, std::string_view> || std::is_same_v<P, int> ||
                      std::is_enum_v<P> || std::is_same_v<P, float>,
                  "an animation event passes a string, an int or a float");
    return Method(name, method);
  }

 private:
  template <typename C, typename G>
  PropertyInfo MakeProperty(const char* name, G (C::*getter)() const, uint32_t flags) {
    static_assert(std::is_base_of_v<C, T>, "the property must belong to the class or a base");
    using V = std::remove_cvref_t<G>;
    PropertyInfo p;
    p.name = name;
    p.type = TypeOf<V>();
    p.flags = flags;
    p.owner = &info_;
    if (getter) {
      p.get = [getter](void* o, void* out) { *static_cast<V*>(out) = (static_cast<T*>(o)->*getter)(); };
    }
    return p;
  }
  TypeBuilder& AddMethod(const char* name, std::size_t parameter, std::function<void(void*, const Argument&)> invoke) {
    MethodInfo m;
    m.name = name;
    m.owner = &info_;
    m.parameter = parameter;
    m.invoke = std::move(invoke);
    info_.methods_.push_back(std::move(m));
    return *this;
  }

  TypeInfo& info_;
};

namespace detail {
// Converts an argument to a parameter type (see MethodInfo::Invoke).
bool ArgumentToBool(const Argument& a);
int ArgumentToInt(const Argument& a);
float ArgumentToFloat(const Argument& a);
const std::string& ArgumentToString(const Argument& a);
Object* ArgumentToObject(const Argument& a, const TypeInfo& type);
const VectorPair& ArgumentToVectorPair(const Argument& a);
void* ObjectPart(Object* o, const TypeInfo& type);

template <typename T>
constexpr bool kDescribable = requires(TypeBuilder<T>& b) {
  T::Describe(b);
};
}  // namespace detail

template <typename T>
template <typename C, typename A>
TypeBuilder<T>& TypeBuilder<T>::Method(const char* name, void (C::*method)(A)) {
  using P = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<P, bool>) {
    return AddMethod(
        name, 1, [method](void* o, const Argument& a) { (static_cast<T*>(o)->*method)(detail::ArgumentToBool(a)); });
  } else if constexpr (std::is_integral_v<P> || std::is_enum_v<P>) {
    return AddMethod(name, 2, [method](void* o, const Argument& a) {
      (static_cast<T*>(o)->*method)(static_cast<P>(detail::ArgumentToInt(a)));
    });
  } else if constexpr (std::is_floating_point_v<P>) {
    return AddMethod(name, 3, [method](void* o, const Argument& a) {
      (static_cast<T*>(o)->*method)(static_cast<P>(detail::ArgumentToFloat(a)));
    });
  } else if constexpr (std::is_same_v<P, std::string> || std::is_same_v<P, std::string_view>) {
    return AddMethod(
        name, 4, [method](void* o, const Argument& a) { (static_cast<T*>(o)->*method)(detail::ArgumentToString(a)); });
  } else if constexpr (std::is_same_v<P, VectorPair>) {
    return AddMethod(name, 6, [method](void* o, const Argument& a) {
      (static_cast<T*>(o)->*method)(detail::ArgumentToVectorPair(a));
    });
  } else if constexpr (std::is_same_v<P, Argument>) {
    return AddMethod(name, 0, [method](void* o, const Argument& a) { (static_cast<T*>(o)->*method)(a); });
  } else {
    static_assert(std::is_pointer_v<P>,
                  "a method called by name takes bool, int, float, a string, an object or a pair of vectors");
    using O = std::remove_cv_t<std::remove_pointer_t<P>>;
    return AddMethod(name, 5, [method](void* o, const Argument& a) {
      Object* obj = detail::ArgumentToObject(a, O::StaticType());
      (static_cast<T*>(o)->*method)(obj ? static_cast<P>(static_cast<O*>(obj)) : nullptr);
    });
  }
}

template <typename T, typename Base>
TypeInfo& TypeInfo::Build(const char* name, uint32_t callbackMask) {
  const TypeInfo* base = nullptr;
  if constexpr (!std::is_void_v<Base>) base = &Base::StaticType();
  // Descriptors live for the whole run.
  auto* info = new TypeInfo(name, base);
  info->callbackMask_ = callbackMask;
  if constexpr (!std::is_void_v<Base>) {
    info->toBase_ = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
  }
  if constexpr (std::is_base_of_v<Object, T>) {
    info->fromObject_ = [](Object* o) -> void* { return static_cast<T*>(o); };
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      info->factory_ = []() -> Object* { return new T(); };
    }
  } else {
    static TypeDesc desc;
    desc.kind = ValueKind::Struct;
    desc.name = name;
    desc.size = sizeof(T);
    desc.structType = info;
    if constexpr (std::is_default_constructible_v<T>) {
      desc.create = []() -> void* { return new T(); };
    }
    desc.destroy = [](void* p) { delete static_cast<T*>(p); };
    if constexpr (std::is_copy_assignable_v<T>) {
      desc.copy = [](void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); };
    }
    info->valueDesc_ = &desc;
  }
  if constexpr (detail::kDescribable<T>) {
    TypeBuilder<T> builder(*info);
    T::Describe(builder);
  }
  info->Finish();
  TypeRegistry::Add(info);
  return *info;
}

}  // namespace engine

// A described struct or plain class (a nested saved value, an authored sub-object).
#define AERIE_STRUCT(T)                                                                  \
 public:                                                                                 \
  using ThisType = T;                                                                    \
  static const ::engine::TypeInfo& StaticType() {                                        \
    static const ::engine::TypeInfo& info = ::engine::TypeInfo::Build<T, void>(#T, 0);   \
    return info;                                                                         \
  }                                                                                      \
  static const ::engine::TypeDesc* AerieValueDesc() { return StaticType().valueDesc(); } \
  inline static const bool aerieRegistered_ = (StaticType(), true);

// A described struct deriving from another described struct.
#define AERIE_STRUCT_DERIVED(T, Base)                                                    \
 public:                                                                                 \
  using ThisType = T;                                                                    \
  static const ::engine::TypeInfo& StaticType() {                                        \
    static const ::engine::TypeInfo& info = ::engine::TypeInfo::Build<T, Base>(#T, 0);   \
    return info;                                                                         \
  }                                                                                      \
  static const ::engine::TypeDesc* AerieValueDesc() { return StaticType().valueDesc(); } \
  inline static const bool aerieRegistered_ = (StaticType(), true);
