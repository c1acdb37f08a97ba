#pragma once
// Value descriptors: what the type registry knows about the C++ type of a field, a property
// or a container element, so that code that only holds a `void*` to the value can read it,
// set it and walk it. The scene reader sets authored fields through them and the save system
// walks saved members through them.
//
// A descriptor is one static `TypeDesc` per C++ type, reached through `TypeOf<T>()`. The
// built-in kinds cover the scalars, strings, enumerations, the math types, object references
// (`Ref<T>` and `T*` of engine objects), `std::vector` (a list; a field may declare itself an
// array instead), `std::map`, and the structs and classes described with AERIE_STRUCT,
// AERIE_OBJECT or AERIE_COMPONENT. Another container or value type gets a descriptor by
// specialising `TypeDescOf<T>` (the helpers `MakeListDesc`, `MakeMapDesc` and
// `MakeOpaqueDesc` do the work).

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace engine {

class Object;
class TypeInfo;

enum class ValueKind : uint8_t {
  Opaque,  // a type the registry carries but cannot look into
  Bool,
  Byte,  // uint8_t
  Int32,
  UInt32,
  Int64,
  Float,
  Double,
  String,  // std::string
  Enum,
  Vector2,
  Vector3,
  Vector4,
  Quaternion,
  Color,
  ObjectRef,  // Ref<T> or T* of an engine object
  List,
  Array,  // a std::vector declared as a fixed array: read back as a new array, not in place
  Map,
  Struct,  // a described struct or class (see TypeInfo)
};

const char* ValueKindName(ValueKind kind);

struct TypeDesc {
  ValueKind kind = ValueKind::Opaque;
  const char* name = "";
  std::size_t size = 0;

  // Every descriptor: a new default value, its release, and assignment.
  void* (*create)() = nullptr;
  void (*destroy)(void*) = nullptr;
  void (*copy)(void* dst, const void* src) = nullptr;

  // Enum: the value as an integer.
  int64_t (*getInt)(const void*) = nullptr;
  void (*setInt)(void*, int64_t) = nullptr;

  // Struct: the described type. `actualType` gives the dynamic type of a value when it can
  // differ from the declared one (engine objects); null means always `structType`.
  const TypeInfo* structType = nullptr;
  const TypeInfo* (*actualType)(const void*) = nullptr;

  // ObjectRef: the declared target type (null until first asked, see `ObjectTargetType`),
  // reading the referenced object (null when none or destroyed) and setting it; `setObject`
  // refuses (returns false, leaves the value) an object that is not of the target type.
  const TypeInfo& (*targetType)() = nullptr;
  Object* (*getObject)(const void*) = nullptr;
  bool (*setObject)(void*, Object*) = nullptr;

  // List and Array: `element`; Map: `key` and `element` (the value type).
  const TypeDesc* element = nullptr;
  const TypeDesc* key = nullptr;
  std::size_t (*count)(const void*) = nullptr;
  void (*clear)(void*) = nullptr;
  // List and Array: element i, and appending a default element (returns its address).
  void* (*at)(void*, std::size_t) = nullptr;
  void* (*append)(void*) = nullptr;
  // Map: walking the entries in the map's own order, and adding (or replacing) an entry.
  void (*forEach)(void* map, void* ctx, void (*fn)(void* ctx, const void* key, void* value)) = nullptr;
  void (*insert)(void* map, const void* key, const void* value) = nullptr;

  bool IsContainer() const { return kind == ValueKind::List || kind == ValueKind::Array || kind == ValueKind::Map; }
};

// Specialise for a type the registry should carry: `static const TypeDesc* Get();`.
template <typename T, typename Enable = void>
struct TypeDescOf;

template <typename T>
const TypeDesc* TypeOf() {
  return TypeDescOf<std::remove_cv_t<T>>::Get();
}

namespace detail {
template <typename T>
void FillValueOps(TypeDesc& d) {
  d.size = sizeof(T);
  d.create = []() -> void* { return new T(); };
  d.destroy = [](void* p) { delete static_cast<T*>(p); };
  d.copy = [](void* dst, const void* src) { *static_cast<T*>(dst) = *static_cast<const T*>(src); };
}
template <typename T>
TypeDesc MakeScalar(ValueKind kind, const char* name) {
  TypeDesc d;
  d.kind = kind;
  d.name = name;
  FillValueOps<T>(d);
  return d;
}
}  // namespace detail

// A descriptor for a type the registry carries without looking into it.
template <typename T>
const TypeDesc* MakeOpaqueDesc(const char* name) {
  static const TypeDesc d = detail::MakeScalar<T>(ValueKind::Opaque, name);
  return &d;
}

namespace detail {
// One descriptor per container type and kind: the same std::vector member type may be
// saved as a list in one class and as a fixed array in another.
template <typename L, ValueKind Kind>
const TypeDesc* ListDesc() {
  using E = typename L::value_type;
  static const TypeDesc d = [] {
    TypeDesc t;
    t.kind = Kind;
    t.name = Kind == ValueKind::Array ? "array" : "list";
    FillValueOps<L>(t);
    t.element = TypeOf<E>();
    t.count = [](const void* p) -> std::size_t { return static_cast<const L*>(p)->size(); };
    t.clear = [](void* p) { static_cast<L*>(p)->clear(); };
    t.at = [](void* p, std::size_t i) -> void* { return &(*static_cast<L*>(p))[i]; };
    t.append = [](void* p) -> void* { return &static_cast<L*>(p)->emplace_back(); };
    return t;
  }();
  return &d;
}
}  // namespace detail

// A descriptor for a vector-like container (size, operator[], clear, emplace_back).
template <typename L>
const TypeDesc* MakeListDesc(ValueKind kind = ValueKind::List) {
  return kind == ValueKind::Array ? detail::ListDesc<L, ValueKind::Array>() : detail::ListDesc<L, ValueKind::List>();
}

// A descriptor for a map-like container (size, clear, iteration of pairs, insert_or_assign).
template <typename M>
const TypeDesc* MakeMapDesc() {
  using K = typename M::key_type;
  using V = typename M::mapped_type;
  static const TypeDesc d = [] {
    TypeDesc t;
    t.kind = ValueKind::Map;
    t.name = "map";
    detail::FillValueOps<M>(t);
    t.key = TypeOf<K>();
    t.element = TypeOf<V>();
    t.count = [](const void* p) -> std::size_t { return static_cast<const M*>(p)->size(); };
    t.clear = [](void* p) { static_cast<M*>(p)->clear(); };
    t.forEach = [](void* p, void* ctx, void (*fn)(void*, const void*, void*)) {
      for (auto& [k, v] : *static_cast<M*>(p)) fn(ctx, &k, &v);
    };
    t.insert = [](void* p, const void* k, const void* v) {
      static_cast<M*>(p)->insert_or_assign(*static_cast<const K*>(k), *static_cast<const V*>(v));
    };
    return t;
  }();
  return &d;
}

#define AERIE_SCALAR_DESC(T, KIND, NAME)                                      \
  template <>                                                                 \
  struct TypeDescOf<T> {                                                      \
    static const TypeDesc* Get() {                                            \
      static const TypeDesc d = detail::MakeScalar<T>(ValueKind::KIND, NAME); \
      return &d;                                                              \
    }                                                                         \
  };

AERIE_SCALAR_DESC(bool, Bool, "bool")
AERIE_SCALAR_DESC(uint8_t, Byte, "byte")
AERIE_SCALAR_DESC(int32_t, Int32, "int")
AERIE_SCALAR_DESC(uint32_t, UInt32, "uint")
AERIE_SCALAR_DESC(int64_t, Int64, "long")
AERIE_SCALAR_DESC(float, Float, "float")
AERIE_SCALAR_DESC(double, Double, "double")
AERIE_SCALAR_DESC(std::string, String, "string")
AERIE_SCALAR_DESC(Vector2, Vector2, "Vector2")
AERIE_SCALAR_DESC(Vector3, Vector3, "Vector3")
AERIE_SCALAR_DESC(Vector4, Vector4, "Vector4")
AERIE_SCALAR_DESC(Quaternion, Quaternion, "Quaternion")
// Colours, curves and gradients get their descriptors from engine/scene/content_types.h.

template <typename E>
struct TypeDescOf<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const TypeDesc* Get() {
    static const TypeDesc d = [] {
      TypeDesc t = detail::MakeScalar<E>(ValueKind::Enum, "enum");
      t.getInt = [](const void* p) -> int64_t { return static_cast<int64_t>(*static_cast<const E*>(p)); };
      t.setInt = [](void* p, int64_t v) { *static_cast<E*>(p) = static_cast<E>(v); };
      return t;
    }();
    return &d;
  }
};

template <typename E>
struct TypeDescOf<std::vector<E>> {
  static const TypeDesc* Get() { return MakeListDesc<std::vector<E>>(); }
};

template <typename K, typename V>
struct TypeDescOf<std::map<K, V>> {
  static const TypeDesc* Get() { return MakeMapDesc<std::map<K, V>>(); }
};

// Described structs and classes (they declare StaticType() through the AERIE_ macros).
template <typename T>
struct TypeDescOf<T, std::enable_if_t<std::is_same_v<typename T::ThisType, T> &&
                                      std::is_same_v<decltype(T::AerieValueDesc()), const TypeDesc*>>> {
  static const TypeDesc* Get() { return T::AerieValueDesc(); }
};

}  // namespace engine
