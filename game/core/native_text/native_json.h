#pragma once
// The native JSON reader. A whole document is parsed into one flat table of fixed-size
// records plus one buffer holding the characters of every string, so reading a large story
// creates no object per value and the result is released in one step.
//
// Table layout: records are appended as their values complete. A container's children are
// appended together when it closes: a list's elements occupy startRefId .. startRefId+n-1; a
// dictionary's n keys come first, then its n values. The root record is appended last.
//
// The reader keeps no shared state and may run on any thread (the story loader's thread).
// Its large buffers (the record table, the string text) are kept for the next parse on the
// thread that released them: see ReleaseSpareBuffers.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "engine/jobs/native_list.h"
#include "game/core/native_text/array_string.h"

namespace game::NativeJson {

// NULL_ stands for the kind NULL, a name the C library takes for its macro.
enum class JsonObjectType : int32_t {
  NONE = 0,
  DOUBLE = 1,
  INT = 2,
  BOOL = 3,
  STRING = 4,
  LIST = 5,
  DICTIONARY = 6,
  NULL_ = 7
};

// Every parse error: the message says what was expected and where.
class JsonException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct JsonData;

struct JsonObject {
  int32_t ID = -1;
  JsonObjectType objectType = JsonObjectType::NONE;
  int32_t startRefId = -1;
  int32_t numRefs = 0;
  double val = 0.0;

  JsonObject() = default;
  explicit JsonObject(JsonObjectType type) : objectType(type) {}
  JsonObject(JsonObjectType type, int32_t start, int32_t count) : objectType(type), startRefId(start), numRefs(count) {}
  JsonObject(JsonObjectType type, bool value) : objectType(type), val(value ? 1.0 : 0.0) {}
  // For INT the integer field holds the number rounded to the nearest integer (halves to
  // even), saturated to the 32-bit range; NaN gives 0.
  JsonObject(JsonObjectType type, double value);

  bool IsNone() const { return objectType == JsonObjectType::NONE; }
  bool IsDouble() const { return objectType == JsonObjectType::DOUBLE; }
  bool IsInt() const { return objectType == JsonObjectType::INT; }
  bool IsBool() const { return objectType == JsonObjectType::BOOL; }
  bool IsString() const { return objectType == JsonObjectType::STRING; }
  bool IsList() const { return objectType == JsonObjectType::LIST; }
  bool IsDict() const { return objectType == JsonObjectType::DICTIONARY; }
  bool IsNull() const { return objectType == JsonObjectType::NULL_; }
  bool IsNoneOrNull() const { return IsNone() || IsNull(); }

  double GetDouble() const { return val; }
  int32_t GetInt() const { return numRefs; }
  bool GetBool() const { return val != 0.0; }
  int32_t Length() const { return numRefs; }
  ArrayString::Slice GetString(const ArrayString& stringData) const;
  ArrayString::Slice GetString(const JsonData& data) const;

  // Children by position. Throws std::out_of_range outside the table.
  JsonObject GetElement(const JsonData& data, int i) const;
  JsonObject operator()(const JsonData& data, int i) const { return GetElement(data, i); }
  JsonObject GetKey(const JsonData& data, int i) const;
  JsonObject GetValue(const JsonData& data, int i) const;
  // The table index of child i.
  int32_t operator[](int i) const { return startRefId + i; }

  // Lookup by key: the value of the first key, in document order, with this text. Records
  // other than dictionaries have no keys.
  bool HasKey(const JsonData& data, std::string_view key) const;
  bool HasKey(const JsonData& data, std::u16string_view key) const;
  JsonObject GetValue(const JsonData& data, std::string_view key) const;
  JsonObject GetValue(const JsonData& data, std::u16string_view key) const;
  JsonObject operator()(const JsonData& data, std::string_view key) const { return GetValue(data, key); }
  JsonObject operator()(const JsonData& data, const char* key) const { return GetValue(data, std::string_view(key)); }
  bool TryGetValue(const JsonData& data, std::string_view key, JsonObject& value) const;
  bool TryGetValue(const JsonData& data, std::u16string_view key, JsonObject& value) const;

  // Diagnostic text: "JsonObject_" and the kind, with the value for numbers and booleans.
  std::string ToString() const;
  // The same, with string texts, list elements and dictionary pairs written out.
  std::string ToString(const JsonData& data) const;
};

// The parse result. It owns the record table and the string text and releases both on
// Dispose (or when it goes away); it can be moved but not copied. A large table and text
// are kept for the next parse on the releasing thread instead of going back to the system.
struct JsonData {
  engine::NativeList<JsonObject> objects;
  int32_t RootID = -1;
  ArrayString jsonStringData;

  JsonData() = default;
  JsonData(JsonData&&) noexcept = default;
  JsonData& operator=(JsonData&& o) noexcept {
    if (this != &o) {
      Dispose();
      objects = std::move(o.objects);
      RootID = std::exchange(o.RootID, -1);
      jsonStringData = std::move(o.jsonStringData);
    }
    return *this;
  }
  ~JsonData() { Dispose(); }

  JsonObject GetRoot() const { return objects[static_cast<size_t>(RootID)]; }
  const JsonObject& At(int32_t index) const { return objects[static_cast<size_t>(index)]; }
  void Dispose();
};

// The parser's working state, used for one parse.
struct JsonReader {
  engine::NativeList<JsonObject> objects;
  int32_t RootID = -1;
  // The input while it is read, when it came as an ArrayString.
  ArrayString jsonStringData;
  // The string text being written: room for as many units as the input has, which the
  // unescaped strings never exceed. On success it becomes the result's string text as it is.
  ArrayString jsonStringOutput;
  // Where reading stopped, in the input's own units (bytes of UTF-8 text, UTF-16 units of
  // native text). Error messages give offsets in UTF-16 units either way.
  int32_t readIndex = 0;
  int32_t nextObjectID = 0;

  // Parses the text. The reader takes the text over and disposes it before returning,
  // whether parsing succeeds or fails. Throws JsonException on malformed input.
  JsonData ReadJsonData(ArrayString jsonString);
  // UTF-8 text is read as the UTF-16 text it converts to (Utf16Text), without building that
  // copy: the same records, string text and error messages.
  JsonData ReadJsonData(std::string_view utf8);
  JsonData ReadJsonData(std::u16string_view text);

 private:
  template <typename Unit>
  JsonData Read(const Unit* text, size_t length);
};

const char* TypeName(JsonObjectType type);

// Frees the buffers that parses on the calling thread keep for the next one (a few of
// several megabytes after a large story), for a thread that has read its last story.
void ReleaseSpareBuffers();

}  // namespace game::NativeJson
