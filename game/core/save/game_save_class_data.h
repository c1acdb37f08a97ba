#pragma once
// The saved members of each class, taken once from the type registry and kept for the run:
// the class's own marked fields then the inherited public and protected ones, then the
// properties the same way (only those with a getter and a setter).

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/object/type_info.h"

namespace game::GameSave::GameSaveClassData {

struct FieldData {
  const engine::FieldInfo* fieldInfo = nullptr;
  const engine::TypeDesc* fieldType = nullptr;
};

struct PropertyData {
  const engine::PropertyInfo* getMethod = nullptr;
  const engine::PropertyInfo* setMethod = nullptr;
  const engine::TypeDesc* propertyType = nullptr;
};

struct ClassTypeData {
  std::vector<std::pair<std::string, FieldData>> fields;
  std::vector<std::pair<std::string, PropertyData>> properties;
};

// The descriptor of a class, built on the first request.
const ClassTypeData& GetClassData(const engine::TypeInfo& type);
// The descriptors built so far.
const std::unordered_map<const engine::TypeInfo*, ClassTypeData>& classTypeData();
void ResetForTests();

}  // namespace game::GameSave::GameSaveClassData
