/*
 * Implements shader lookup and the global table that shaders read. A name is turned into an id by
 * PropertyToID, and the id picks a slot with one member per kind of value. Setters reach the slot
 * through SlotForWrite, which makes missing slots and refuses unknown ids; getters use
 * SlotForRead, which changes nothing and leads to a default when no slot exists. The overloads by
 * name only translate the name and call the ones by id. A World reset empties the slots but leaves
 * the ids.
 */
#include "engine/render/shader.h"

#include <algorithm>
#include <deque>
#include <map>
#include <string>

#include "engine/log/log.h"
#include "engine/object/world.h"
#include "engine/render/texture.h"

namespace engine {

Shader* Shader::Find(std::string_view name) {
  // A linear search over the live shaders, so code that needs a shader often should keep the
  // pointer.
  for (Shader* s : Object::FindObjectsOfType<Shader>(true)) {
    if (s->name() == name) return s;
  }
  return nullptr;
}

Shader* Shader::Create(std::string_view name, int renderQueue) {
  auto* s = new Shader();
  s->SetName(name);
  s->renderQueue_ = renderQueue;
  return s;
}

namespace {

// One slot per property id (index id - 1); a kind never set keeps its default.
struct GlobalSlot {
  float f = 0.0f;
  int i = 0;
  Vector4 v;
  // Spelled out so that an unset colour in an existing slot equals the one GetGlobalColor returns
  // when there is no slot.
  Color c{0, 0, 0, 0};
  std::vector<Vector4> array;
  Ref<Texture> texture;
  bool keyword = false;
};

struct GlobalTable {
  // Names and ids last for the whole program run.
  std::map<std::string, int, std::less<>> ids;
  // Values go with the World. A deque, so that growing it for a new id leaves the arrays
  // handed out by GetGlobalVectorArray where they are.
  std::deque<GlobalSlot> slots;
};

GlobalTable& Table() {
  // Built on first use, so code that runs during static initialization can already ask for ids.
  static GlobalTable table;
  return table;
}

// The constant exists for its initializer: the comma expression registers the hook at program
// start and then yields true.
const bool kResetRegistered = (World::AddResetHook([] { Shader::ResetGlobals(); }), true);

const std::vector<Vector4> kNoArray;

// The slot of an id for writing (made on first write); null, with an error, for an id that
// PropertyToID never gave.
GlobalSlot* SlotForWrite(int id) {
  GlobalTable& t = Table();
  // Ids run from 1 to the number of known names, so this one test covers zero, negative and too
  // large values.
  if (id <= 0 || static_cast<size_t>(id) > t.ids.size()) {
    Debug::LogError(fmt::format("Shader globals: {} is not a property id; the value is not set", id));
    return nullptr;
  }
  // Makes slots for all names known so far: with 5 names, writing id 3 gives 5 slots. Names added
  // later make the deque grow again at its end on a write to them.
  if (t.slots.size() < static_cast<size_t>(id)) t.slots.resize(t.ids.size());
  return &t.slots[id - 1];
}

const GlobalSlot* SlotForRead(int id) {
  const GlobalTable& t = Table();
  // Compares with the slots, not the ids: a known name may have no slot yet, or none since a
  // reset, and that is no error.
  if (id <= 0 || static_cast<size_t>(id) > t.slots.size()) return nullptr;
  return &t.slots[id - 1];
}

}  // namespace

int Shader::PropertyToID(std::string_view name) {
  GlobalTable& t = Table();
  // The map's transparent comparator lets the string_view be looked up without building a string;
  // one is built only for a new name.
  if (auto it = t.ids.find(name); it != t.ids.end()) return it->second;
  // Names are never removed, so the count plus one is always unused: the first name gets 1, the
  // second 2.
  const int id = static_cast<int>(t.ids.size()) + 1;
  t.ids.emplace(std::string(name), id);
  return id;
}

// Dropping the slots also ends any reference obtained from GetGlobalVectorArray.
void Shader::ResetGlobals() { Table().slots.clear(); }

void Shader::SetGlobalFloat(int id, float value) {
  if (GlobalSlot* s = SlotForWrite(id)) s->f = value;
}
void Shader::SetGlobalFloat(std::string_view name, float value) { SetGlobalFloat(PropertyToID(name), value); }
float Shader::GetGlobalFloat(int id) {
  const GlobalSlot* s = SlotForRead(id);
  return s != nullptr ? s->f : 0.0f;
}
// Reading by name gives an unseen name an id too, but makes no slot for it.
float Shader::GetGlobalFloat(std::string_view name) { return GetGlobalFloat(PropertyToID(name)); }

void Shader::SetGlobalInt(int id, int value) {
  if (GlobalSlot* s = SlotForWrite(id)) s->i = value;
}
void Shader::SetGlobalInt(std::string_view name, int value) { SetGlobalInt(PropertyToID(name), value); }
int Shader::GetGlobalInt(int id) {
  const GlobalSlot* s = SlotForRead(id);
  return s != nullptr ? s->i : 0;
}
int Shader::GetGlobalInt(std::string_view name) { return GetGlobalInt(PropertyToID(name)); }

void Shader::SetGlobalVector(int id, const Vector4& value) {
  if (GlobalSlot* s = SlotForWrite(id)) s->v = value;
}
void Shader::SetGlobalVector(std::string_view name, const Vector4& value) {
  SetGlobalVector(PropertyToID(name), value);
}
Vector4 Shader::GetGlobalVector(int id) {
  const GlobalSlot* s = SlotForRead(id);
  return s != nullptr ? s->v : Vector4();
}
Vector4 Shader::GetGlobalVector(std::string_view name) { return GetGlobalVector(PropertyToID(name)); }

void Shader::SetGlobalVectorArray(int id, std::span<const Vector4> values) {
  GlobalSlot* s = SlotForWrite(id);
  // An empty span neither fixes a length nor alters an array already stored.
  if (s == nullptr || values.empty()) return;
  // The first set fixes the length; later sets fill at most that many entries.
  if (s->array.empty()) s->array.resize(values.size());
  // With 20 entries stored, a span of 25 copies 20 and a span of 1 copies 1, leaving the other 19
  // as they were. The vector is not resized, so its storage stays in place.
  std::copy_n(values.begin(), std::min(values.size(), s->array.size()), s->array.begin());
}
void Shader::SetGlobalVectorArray(std::string_view name, std::span<const Vector4> values) {
  SetGlobalVectorArray(PropertyToID(name), values);
}
const std::vector<Vector4>& Shader::GetGlobalVectorArray(int id) {
  const GlobalSlot* s = SlotForRead(id);
  // Both branches name objects that outlive the call, which is what allows returning a reference.
  return s != nullptr ? s->array : kNoArray;
}
const std::vector<Vector4>& Shader::GetGlobalVectorArray(std::string_view name) {
  return GetGlobalVectorArray(PropertyToID(name));
}

void Shader::SetGlobalColor(int id, const Color& value) {
  if (GlobalSlot* s = SlotForWrite(id)) s->c = value;
}
void Shader::SetGlobalColor(std::string_view name, const Color& value) { SetGlobalColor(PropertyToID(name), value); }
Color Shader::GetGlobalColor(int id) {
  const GlobalSlot* s = SlotForRead(id);
  return s != nullptr ? s->c : Color(0, 0, 0, 0);
}
Color Shader::GetGlobalColor(std::string_view name) { return GetGlobalColor(PropertyToID(name)); }

void Shader::SetGlobalTexture(int id, Texture* texture) {
  if (GlobalSlot* s = SlotForWrite(id)) s->texture = texture;
}
void Shader::SetGlobalTexture(std::string_view name, Texture* texture) {
  SetGlobalTexture(PropertyToID(name), texture);
}
Texture* Shader::GetGlobalTexture(int id) {
  const GlobalSlot* s = SlotForRead(id);
  // The reference is resolved on each read, so a texture destroyed after it was set gives null
  // here.
  return s != nullptr ? s->texture.Get() : nullptr;
}
Texture* Shader::GetGlobalTexture(std::string_view name) { return GetGlobalTexture(PropertyToID(name)); }

void Shader::EnableKeyword(int id) {
  // A plain flag, not a count: one disable undoes several enables.
  if (GlobalSlot* s = SlotForWrite(id)) s->keyword = true;
}
void Shader::EnableKeyword(std::string_view keyword) { EnableKeyword(PropertyToID(keyword)); }
void Shader::DisableKeyword(int id) {
  if (GlobalSlot* s = SlotForWrite(id)) s->keyword = false;
}
void Shader::DisableKeyword(std::string_view keyword) { DisableKeyword(PropertyToID(keyword)); }
bool Shader::IsKeywordEnabled(int id) {
  const GlobalSlot* s = SlotForRead(id);
  return s != nullptr && s->keyword;
}
bool Shader::IsKeywordEnabled(std::string_view keyword) { return IsKeywordEnabled(PropertyToID(keyword)); }

}  // namespace engine
