/*
 * Builds and keeps the lists of saved fields and properties that the record code walks for each
 * class, and gives auto-saved objects their save target.
 */
#include "game/core/save/game_save_class_data.h"

#include "game/core/save/save_interfaces.h"

namespace game::GameSave {

// The cross-cast fails for an implementer that is not an engine::Object, which yields an empty
// target.
SaveTarget IGameSaveMainObjectAuto::saveTarget() {
  auto* o = dynamic_cast<engine::Object*>(this);
  if (o == nullptr) return {};
  return MakeSaveTarget(*o);
}

namespace GameSaveClassData {

namespace {
std::unordered_map<const engine::TypeInfo*, ClassTypeData>& Map() {
  static std::unordered_map<const engine::TypeInfo*, ClassTypeData> map;
  return map;
}
}  // namespace

// Keyed by the TypeInfo's address; returned references survive later insertions, until
// ResetForTests.
const ClassTypeData& GetClassData(const engine::TypeInfo& type) {
  auto& map = Map();
  auto it = map.find(&type);
  if (it != map.end()) return it->second;
  ClassTypeData data;
  for (const engine::FieldInfo* f : type.SavedFields()) data.fields.emplace_back(f->name, FieldData{f, f->type});
  for (const engine::PropertyInfo* p : type.SavedProperties()) {
    data.properties.emplace_back(p->name, PropertyData{p, p, p->type});
  }
  return map.emplace(&type, std::move(data)).first->second;
}

const std::unordered_map<const engine::TypeInfo*, ClassTypeData>& classTypeData() { return Map(); }

void ResetForTests() { Map().clear(); }

}  // namespace GameSaveClassData
}  // namespace game::GameSave
