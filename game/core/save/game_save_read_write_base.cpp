/*
 * Flattens typed values into simple named fields of a record and rebuilds them, driven by type
 * descriptors. Write and TryRead pick a path by kind and recurse down to scalars. Class members
 * are joined to their parent's name with "*"; lists and maps store a count under their own name
 * and entries under numbered names, so both directions must build the same names. A missing part
 * makes the read of its enclosing value fail.
 */
#include "game/core/save/game_save_read_write_base.h"

#include <algorithm>
#include <memory>

#include "engine/log/log.h"
#include "game/core/save/game_save_class_data.h"

namespace game::GameSave {

using engine::TypeDesc;
using engine::ValueKind;

namespace {

// A temporary value of a described type.
struct TempValue {
  // Owns a value made by the descriptor's create and releases it with the same descriptor's
  // destroy; copying is deleted because two owners would destroy it twice.
  explicit TempValue(const TypeDesc* d) : desc(d), ptr(d->create()) {}
  ~TempValue() { desc->destroy(ptr); }
  TempValue(const TempValue&) = delete;
  TempValue& operator=(const TempValue&) = delete;
  const TypeDesc* desc;
  void* ptr;
};

// Prefers the type the value reports for itself and falls back on the declared one. The result can
// be null, and callers then skip the value.
const engine::TypeInfo* ActualType(const TypeDesc* type, const void* value) {
  if (type->actualType != nullptr) {
    if (const engine::TypeInfo* t = type->actualType(value)) return t;
  }
  return type->structType;
}

// For example, "bag", "_KEYS" and 2 give "bag_KEYS2"; plain lists pass an empty infix and get
// "bag2".
std::string Indexed(std::string_view name, std::string_view infix, size_t i) {
  std::string out(name);
  out += infix;
  out += std::to_string(i);
  return out;
}

}  // namespace

// Must agree with the cases of WriteScalar and TryReadScalar: a kind accepted here without a case
// there would write nothing, yet read as found.
bool IsSimpleKind(ValueKind kind) {
  switch (kind) {
    case ValueKind::String:
    case ValueKind::Int32:
    case ValueKind::Float:
    case ValueKind::Byte:
    case ValueKind::Bool: return true;
    default: return false;
  }
}

std::string GameSaveReadWriteBase::SelectDefaultSlot() {
  SetSlot("NORMAL");
  return "NORMAL";
}

void GameSaveReadWriteBase::WriteScalar(std::string_view fieldName, ValueKind kind, const void* value) {
  switch (kind) {
    case ValueKind::String:
      Write(fieldName, std::optional<std::string>(*static_cast<const std::string*>(value)));
      break;
    case ValueKind::Int32: Write(fieldName, *static_cast<const int32_t*>(value)); break;
    case ValueKind::Float: Write(fieldName, *static_cast<const float*>(value)); break;
    case ValueKind::Byte: Write(fieldName, *static_cast<const uint8_t*>(value)); break;
    case ValueKind::Bool: Write(fieldName, *static_cast<const bool*>(value)); break;
    default: break;
  }
}

// On false the caller's value is untouched, since each case reads into a local first; this is how
// defaults survive a missing field.
bool GameSaveReadWriteBase::TryReadScalar(std::string_view fieldName, ValueKind kind, void* value) {
  switch (kind) {
    case ValueKind::String: {
      std::optional<std::string> s;
      if (!TryRead(fieldName, s)) return false;
      // A member string has no null: a null reads as the empty text.
      *static_cast<std::string*>(value) = s.value_or(std::string());
      return true;
    }
    case ValueKind::Int32: {
      int32_t v = 0;
      if (!TryRead(fieldName, v)) return false;
      *static_cast<int32_t*>(value) = v;
      return true;
    }
    case ValueKind::Float: {
      float v = 0;
      if (!TryRead(fieldName, v)) return false;
      *static_cast<float*>(value) = v;
      return true;
    }
    case ValueKind::Byte: {
      uint8_t v = 0;
      if (!TryRead(fieldName, v)) return false;
      *static_cast<uint8_t*>(value) = v;
      return true;
    }
    case ValueKind::Bool: {
      bool v = false;
      if (!TryRead(fieldName, v)) return false;
      *static_cast<bool*>(value) = v;
      return true;
    }
    default: return true;
  }
}

void GameSaveReadWriteBase::WriteClass(const void* obj, const engine::TypeInfo& type, const std::string& prefix) {
  const auto& data = GameSaveClassData::GetClassData(type);
  void* self = const_cast<void*>(obj);
  for (const auto& [name, field] : data.fields) {
    const void* value = field.fieldInfo->Address(self, type);
    Write(prefix + name, value, field.fieldType, (field.fieldInfo->flags & engine::kArray) != 0);
  }
  for (const auto& [name, prop] : data.properties) {
    TempValue current(prop.propertyType);
    prop.getMethod->Get(self, type, current.ptr);
    Write(prefix + name, current.ptr, prop.propertyType, (prop.getMethod->flags & engine::kArray) != 0);
  }
}

// Carries on after a missing member, so those found are loaded even when the result is false.
bool GameSaveReadWriteBase::TryReadClass(void* obj, const engine::TypeInfo& type, const std::string& prefix) {
  const auto& data = GameSaveClassData::GetClassData(type);
  bool allFound = true;
  for (const auto& [name, field] : data.fields) {
    void* value = field.fieldInfo->Address(obj, type);
    if (!TryRead(prefix + name, field.fieldType, value, (field.fieldInfo->flags & engine::kArray) != 0)) {
      allFound = false;
    }
  }
  for (const auto& [name, prop] : data.properties) {
    TempValue current(prop.propertyType);
    // Starts from the current value, and the setter runs only after a full read: a struct property
    // with one member missing is not set at all, whereas a struct field keeps the members that
    // were found.
    prop.getMethod->Get(obj, type, current.ptr);
    if (TryRead(prefix + name, prop.propertyType, current.ptr, (prop.getMethod->flags & engine::kArray) != 0)) {
      prop.setMethod->Set(obj, type, current.ptr);
    } else {
      allFound = false;
    }
  }
  return allFound;
}

void GameSaveReadWriteBase::Write(std::string_view fieldName, const void* val, const TypeDesc* type, bool asArray) {
  (void)asArray;  // arrays and lists are written alike
  if (IsSimpleKind(type->kind)) {
    WriteScalar(fieldName, type->kind, val);
  } else if (type->kind == ValueKind::List || type->kind == ValueKind::Array) {
    if (IsSimpleKind(type->element->kind)) {
      WriteSimpleList(fieldName, val, type);
    } else {
      WriteGeneralList(fieldName, val, type);
    }
  } else if (type->kind == ValueKind::Map) {
    WriteMap(fieldName, val, type);
  } else if (type->kind == ValueKind::Struct) {
    if (const engine::TypeInfo* actual = ActualType(type, val)) WriteClass(val, *actual, std::string(fieldName) + "*");
  }
  // Anything else is a value without saved members: nothing is written.
}

// Gives the exclusive end of the deletion loop: with 1000000 stored, a new length of 3 and 20
// fields in the record, it is 23. The minimum never exceeds stored, so the cast back fits.
int32_t GameSaveReadWriteBase::StaleEnd(int32_t stored, int32_t newLength) {
  // A count read from a damaged file may be huge; stale fields can only be as many as the
  // record holds, and any left beyond that are never read (readers stop at the count).
  int64_t bound = static_cast<int64_t>(newLength) + OpenRecordFieldCount();
  return static_cast<int32_t>(std::min<int64_t>(stored, bound));
}

// Has to run before the new count is written, since it learns the old length from that field.
// Going from 5 to 3 elements deletes indexes 3 and 4; a missing or negative count deletes nothing.
void GameSaveReadWriteBase::DeleteExtraListElements(std::string_view fieldName, int32_t newLength) {
  int32_t stored = 0;
  if (!TryRead(fieldName, stored) || stored <= newLength) return;
  int32_t end = StaleEnd(stored, newLength);
  for (int32_t i = newLength; i < end; ++i) DeleteSimpleFieldWithIndex(fieldName, i);
}

void GameSaveReadWriteBase::WriteSimpleList(std::string_view fieldName, const void* val, const TypeDesc* type) {
  auto count = static_cast<int32_t>(type->count(val));
  DeleteExtraListElements(fieldName, count);
  Write(fieldName, count);
  void* list = const_cast<void*>(val);
  for (int32_t i = 0; i < count; ++i) {
    WriteScalar(Indexed(fieldName, "", static_cast<size_t>(i)), type->element->kind,
                type->at(list, static_cast<size_t>(i)));
  }
}

// Elements go back through Write, so they may be classes or lists themselves: member "hp" of the
// first element of "units" is stored as "units0*hp".
void GameSaveReadWriteBase::WriteGeneralList(std::string_view fieldName, const void* val, const TypeDesc* type) {
  auto count = static_cast<int32_t>(type->count(val));
  DeleteExtraListElements(fieldName, count);
  Write(fieldName, count);
  void* list = const_cast<void*>(val);
  for (int32_t i = 0; i < count; ++i) {
    Write(Indexed(fieldName, "", static_cast<size_t>(i)), type->at(list, static_cast<size_t>(i)), type->element);
  }
}

// Trims before the count is overwritten, as the lists do, but an entry is a pair of fields, so
// both names go.
void GameSaveReadWriteBase::WriteMap(std::string_view fieldName, const void* val, const TypeDesc* type) {
  auto count = static_cast<int32_t>(type->count(val));
  int32_t stored = 0;
  if (TryRead(fieldName, stored) && stored > count) {
    std::string keys = std::string(fieldName) + "_KEYS";
    std::string values = std::string(fieldName) + "_VALUES";
    int32_t end = StaleEnd(stored, count);
    for (int32_t i = count; i < end; ++i) {
      DeleteSimpleFieldWithIndex(keys, i);
      DeleteSimpleFieldWithIndex(values, i);
    }
  }
  Write(fieldName, count);
  // The callback captures nothing, so its state travels through the context pointer. One index
  // numbers both key and value, which is how TryReadMap pairs them again.
  struct Ctx {
    GameSaveReadWriteBase* self;
    std::string_view name;
    const TypeDesc* type;
    size_t i;
  } ctx{this, fieldName, type, 0};
  type->forEach(const_cast<void*>(val), &ctx, [](void* c, const void* key, void* value) {
    auto& x = *static_cast<Ctx*>(c);
    x.self->Write(Indexed(x.name, "_KEYS", x.i), key, x.type->key);
    x.self->Write(Indexed(x.name, "_VALUES", x.i), value, x.type->element);
    ++x.i;
  });
}

// For simple elements, asArray chooses the path that replaces the old contents only once the whole
// array is read. TryReadList clears them at the start, so even a missing count leaves the list
// empty.
bool GameSaveReadWriteBase::TryRead(std::string_view fieldName, const TypeDesc* type, void* value, bool asArray) {
  if (IsSimpleKind(type->kind)) return TryReadScalar(fieldName, type->kind, value);
  if (type->kind == ValueKind::List || type->kind == ValueKind::Array) {
    if (IsSimpleKind(type->element->kind) && asArray) {
      return TryReadSimpleArray(fieldName, type, value);
    }
    return TryReadList(fieldName, type, value);
  }
  if (type->kind == ValueKind::Map) return TryReadMap(fieldName, type, value);
  if (type->kind == ValueKind::Struct) {
    const engine::TypeInfo* actual = ActualType(type, value);
    return actual == nullptr || TryReadClass(value, *actual, std::string(fieldName) + "*");
  }
  // Kinds that Write skips count as found, or a class with such a member could never load
  // completely.
  return true;
}

// A missing or negative count, or a missing element, leaves the old array as it was; a count of 0
// succeeds and replaces it with an empty one.
bool GameSaveReadWriteBase::TryReadSimpleArray(std::string_view fieldName, const TypeDesc* type, void* value) {
  int32_t count = 0;
  if (!TryRead(fieldName, count) || count < 0) return false;
  // Built apart and taken only when whole; elements are appended one by one as they are
  // found, so a count from a damaged file never sizes an allocation.
  TempValue fresh(type);
  for (int32_t i = 0; i < count; ++i) {
    void* element = type->append(fresh.ptr);
    if (!TryReadScalar(Indexed(fieldName, "", static_cast<size_t>(i)), type->element->kind, element)) return false;
  }
  type->copy(value, fresh.ptr);
  return true;
}

bool GameSaveReadWriteBase::TryReadList(std::string_view fieldName, const TypeDesc* type, void* value) {
  type->clear(value);
  int32_t count = 0;
  if (!TryRead(fieldName, count) || count < 0) return false;
  for (int32_t i = 0; i < count; ++i) {
    void* element = type->append(value);
    // An element class with one saved member missing from the record fails here and takes the
    // whole list with it, including the elements already read.
    if (!TryRead(Indexed(fieldName, "", static_cast<size_t>(i)), type->element, element)) {
      type->clear(value);
      return false;
    }
  }
  return true;
}

bool GameSaveReadWriteBase::TryReadMap(std::string_view fieldName, const TypeDesc* type, void* value) {
  type->clear(value);
  int32_t count = 0;
  if (!TryRead(fieldName, count) || count < 0) return false;
  for (int32_t i = 0; i < count; ++i) {
    TempValue key(type->key);
    TempValue mapped(type->element);
    if (!TryRead(Indexed(fieldName, "_KEYS", static_cast<size_t>(i)), type->key, key.ptr) ||
        !TryRead(Indexed(fieldName, "_VALUES", static_cast<size_t>(i)), type->element, mapped.ptr)) {
      // One missing key or value drops the entries already inserted, so the caller sees either the
      // complete map or an empty one.
      type->clear(value);
      return false;
    }
    type->insert(value, key.ptr, mapped.ptr);
  }
  return true;
}

}  // namespace game::GameSave
