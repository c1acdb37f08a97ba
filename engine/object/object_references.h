#pragma once
// Walks the object references held in described values: every Ref<T> and T* slot, through
// lists, arrays, map values and struct fields. Releasing assets uses it to find what is still
// referenced; Instantiate uses it to point a copy's references at the other copies.

#include <memory>
#include <type_traits>

#include "engine/object/type_desc.h"

namespace engine {

class Object;

// Called with each reference slot and its description (`getObject`, `setObject`).
using ObjectReferenceVisitor = void (*)(void* context, void* slot, const TypeDesc& desc);

// Values nested deeper than this are left alone: only a cycle nests that deep.
inline constexpr int kMaxReferenceDepth = 48;

// Every reference slot in the value.
void ForEachObjectReference(void* value, const TypeDesc* desc, ObjectReferenceVisitor visit, void* context);
// Every reference slot in the described fields of the object, its base classes' included.
void ForEachObjectReference(Object* o, ObjectReferenceVisitor visit, void* context);

// The same with a callable taking (void* slot, const TypeDesc& desc).
template <typename F>
void ForEachObjectReference(Object* o, F&& visit) {
  using V = std::remove_reference_t<F>;
  ForEachObjectReference(
      o, [](void* c, void* slot, const TypeDesc& d) { (*static_cast<V*>(c))(slot, d); },
      const_cast<void*>(static_cast<const void*>(std::addressof(visit))));
}

}  // namespace engine
