/*
 * Keeps one map from a type's address to its GUID filler, created on first call so types can
 * register during static initialisation; registering a type again replaces its filler.
 */
#include "engine/scene/content_types.h"

#include <unordered_map>

namespace engine {

namespace {
std::unordered_map<const TypeInfo*, GuidFiller>& GuidTypes() {
  static std::unordered_map<const TypeInfo*, GuidFiller> types;
  return types;
}
}  // namespace

void ContentGuidTypes::Register(const TypeInfo& type, GuidFiller filler) { GuidTypes()[&type] = std::move(filler); }

const GuidFiller* ContentGuidTypes::Find(const TypeInfo* type) {
  auto& types = GuidTypes();
  auto it = types.find(type);
  return it == types.end() ? nullptr : &it->second;
}

}  // namespace engine
