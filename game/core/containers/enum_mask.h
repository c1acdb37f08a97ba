#pragma once
// Marks a field that holds an enumeration bit mask, for the tools that show authored fields.
// It has no run-time behaviour.

#include <typeinfo>

namespace game {

struct EnumMask {
  const std::type_info* type = nullptr;
  bool UseEnumFlagsDrawer = false;

  EnumMask() = default;
  explicit EnumMask(const std::type_info& enumType, bool useEnumFlagsDrawer = false)
      : type(&enumType), UseEnumFlagsDrawer(useEnumFlagsDrawer) {}
};

}  // namespace game
