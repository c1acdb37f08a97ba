#pragma once
// Value types that components and data assets author in content but that the type registry
// does not describe on its own: colours, curves and gradients. Including this header lets a
// class declare fields of these types; the scene reader fills them from content (inline, or
// by name from an asset file).
//
// GUID values: a described struct that wraps a 16-byte GUID registers itself with
// `RegisterGuidValue`; content then writes it as `{guid: "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx"}`.
// The reader fills only the bytes and calls the type's after-load hook; it never resolves
// what the GUID names.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/math/animation_curve.h"
#include "engine/math/color.h"
#include "engine/math/gradient.h"
#include "engine/object/type_info.h"

namespace engine {

template <>
struct TypeDescOf<Color> {
  static const TypeDesc* Get() {
    static const TypeDesc d = detail::MakeScalar<Color>(ValueKind::Color, "Color");
    return &d;
  }
};

template <>
struct TypeDescOf<AnimationCurve> {
  static const TypeDesc* Get() { return MakeOpaqueDesc<AnimationCurve>("AnimationCurve"); }
};

template <>
struct TypeDescOf<Gradient> {
  static const TypeDesc* Get() { return MakeOpaqueDesc<Gradient>("Gradient"); }
};

// Fills a GUID value from its 16 bytes (empty for an empty GUID text) and runs the type's
// after-load step.
using GuidFiller = std::function<void(void* value, std::span<const uint8_t> bytes)>;

class ContentGuidTypes {
 public:
  // Registers a described struct type (its TypeInfo) as a GUID value.
  static void Register(const TypeInfo& type, GuidFiller filler);
  // The filler of a struct type, or null when the type is no GUID value.
  static const GuidFiller* Find(const TypeInfo* type);
};

// Registers T (an AERIE_STRUCT) as a GUID value whose bytes live in `bytes` and whose
// after-load hook is `afterLoad` (may be null).
template <typename T>
void RegisterGuidValue(std::vector<uint8_t> T::*bytes, void (T::*afterLoad)()) {
  ContentGuidTypes::Register(T::StaticType(), [bytes, afterLoad](void* value, std::span<const uint8_t> b) {
    T& t = *static_cast<T*>(value);
    (t.*bytes).assign(b.begin(), b.end());
    if (afterLoad != nullptr) (t.*afterLoad)();
  });
}

}  // namespace engine
