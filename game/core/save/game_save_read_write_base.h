#pragma once
// The save backend's interface and the member encoding over it.
//
// A backend holds the current slot as three tables (int32, float32, string), keyed by record
// GUID and then by field name. The member encoding turns an object's saved members into named
// fields of those kinds:
//   - a scalar member under its name ("currency");
//   - an array or list: its count under its name, element i under name + i ("items0");
//   - a map: its count under its name, key i under name + "_KEYS" + i and value i under
//     name + "_VALUES" + i;
//   - a nested value: its own saved members under the prefix name + "*" ("items3*itemCount").
// Types the encoding does not store (unsigned and 64-bit integers, doubles, enumerations,
// vectors and colours, object references) are written as nested values without members: no
// field at all, and their read counts as found.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/object/type_info.h"
#include "game/core/guid_refs/unity_guid_wrapper.h"

namespace game::GameSave {

// The time slice of one frame of the asynchronous save, in ticks of 100 ns: just over 6 ms.
inline constexpr int64_t kAsyncSliceTicks = 60001;

class GameSaveReadWriteBase {
 public:
  virtual ~GameSaveReadWriteBase() = default;

  virtual bool IsReady() = 0;
  virtual void DeleteAll() = 0;
  virtual std::string BeginWriteObject(const Guid& guid, const std::string& guidBase64) = 0;
  // A string value may be null (no value).
  virtual void Write(std::string_view fieldName, const std::optional<std::string>& val) = 0;
  virtual void Write(std::string_view fieldName, int32_t val) = 0;
  virtual void Write(std::string_view fieldName, float val) = 0;
  virtual void Write(std::string_view fieldName, uint8_t val) = 0;
  virtual void Write(std::string_view fieldName, bool val) = 0;
  void Write(std::string_view fieldName, const std::string& val) { Write(fieldName, std::optional<std::string>(val)); }
  // A text literal would otherwise turn into a bool.
  void Write(std::string_view fieldName, const char* val) = delete;
  virtual void EndWriteObject() = 0;
  virtual void DeleteObject(const engine::TypeInfo* objType, const Guid& guid, const std::string& guidBase64) = 0;
  virtual void WriteToDisk() = 0;
  virtual void SetSlot(const std::string& slotPrefix) = 0;
  virtual void DeleteSlot(const std::string& slotPrefix) = 0;
  virtual bool HasSaveInSlot(const std::string& slotPrefix) = 0;
  virtual void ReadFromDisk() = 0;
  virtual std::string BeginReadObject(const Guid& guid, const std::string& guidBase64) = 0;
  virtual bool TryRead(std::string_view fieldName, std::optional<std::string>& val) = 0;
  virtual bool TryRead(std::string_view fieldName, int32_t& val) = 0;
  virtual bool TryRead(std::string_view fieldName, float& val) = 0;
  virtual bool TryRead(std::string_view fieldName, uint8_t& val) = 0;
  virtual bool TryRead(std::string_view fieldName, bool& val) = 0;
  virtual void EndReadObject() = 0;
  virtual void DeleteSimpleField(std::string_view field) = 0;
  virtual void DeleteSimpleFieldWithIndex(std::string_view field, int32_t index) = 0;
  // The save step's file write, spread over frames so that none is long. BeginAsyncWriteToDisk
  // starts writing the slot as it is now. Each UpdateAsyncWriteInProgress does one slice of
  // the work left for the main thread (of about kAsyncSliceTicks) and reports whether the
  // write is unfinished; the call that finds it finished throws when it failed, and
  // reports nothing again afterwards. WaitForAsyncFileWrite waits for a write whose
  // main-thread work is done and returns true; without one it returns false at once.
  // CompleteAsyncWrite does all that is left at once and waits for the end, throwing like
  // UpdateAsyncWriteInProgress (quitting does this). This base class writes the whole file
  // in BeginAsyncWriteToDisk.
  virtual void BeginAsyncWriteToDisk() { WriteToDisk(); }
  virtual bool UpdateAsyncWriteInProgress() { return false; }
  virtual bool WaitForAsyncFileWrite() { return false; }
  virtual void CompleteAsyncWrite() {}
  // Chooses and sets the slot at start-up.
  virtual std::string SelectDefaultSlot();

  // Every saved member of `obj` (of exact type `type`) into the open record. `prefix` is empty
  // for a record's own object and name + "*" for a nested value.
  void WriteClass(const void* obj, const engine::TypeInfo& type, const std::string& prefix);
  // Every saved member from the open record; true only when each was found, at every depth.
  bool TryReadClass(void* obj, const engine::TypeInfo& type, const std::string& prefix);
  // One value of declared type `type`. `asArray` treats a vector as a fixed array (read back
  // whole or not at all) rather than a list (filled in place).
  void Write(std::string_view fieldName, const void* val, const engine::TypeDesc* type, bool asArray = false);
  // Reads into `value`, which holds the current value; it changes only as the encoding says.
  bool TryRead(std::string_view fieldName, const engine::TypeDesc* type, void* value, bool asArray = false);
  // Removes the element fields of an earlier, longer list from the open record.
  void DeleteExtraListElements(std::string_view fieldName, int32_t newLength);

  // Raised while an operation runs that must not be interleaved with another (never by the
  // file backend).
  bool PerformingThreadUnsafeAction = false;

 protected:
  // The number of fields of the open record, over all tables: bounds the clean-up of stale
  // elements when a stored count is implausibly large.
  virtual int32_t OpenRecordFieldCount() { return INT32_MAX; }

 private:
  void WriteSimpleList(std::string_view fieldName, const void* val, const engine::TypeDesc* type);
  void WriteGeneralList(std::string_view fieldName, const void* val, const engine::TypeDesc* type);
  void WriteMap(std::string_view fieldName, const void* val, const engine::TypeDesc* type);
  bool TryReadSimpleArray(std::string_view fieldName, const engine::TypeDesc* type, void* value);
  bool TryReadList(std::string_view fieldName, const engine::TypeDesc* type, void* value);
  bool TryReadMap(std::string_view fieldName, const engine::TypeDesc* type, void* value);
  bool TryReadScalar(std::string_view fieldName, engine::ValueKind kind, void* value);
  void WriteScalar(std::string_view fieldName, engine::ValueKind kind, const void* value);
  int32_t StaleEnd(int32_t stored, int32_t newLength);
};

// Whether the encoding writes values of this kind as a typed field.
bool IsSimpleKind(engine::ValueKind kind);

}  // namespace game::GameSave
