#pragma once
// The slot file: the three tables of one save slot as bytes. Little-endian throughout, no
// header:
//   int32 count of int records, int32 count of float records, int32 count of string records,
//   then the int, float and string records. A record is its 16 GUID bytes, an int32 entry
//   count and its entries: a string key and an int32 or float32 value, or for string records
//   a string key, a marker byte (1 = a value follows, 0 = null) and the value.
// A string is its UTF-8 byte length as an unsigned base-128 number (low group first, the top
// bit set on every byte but the last) followed by the bytes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/core/guid_refs/unity_guid_wrapper.h"
#include "game/core/save/ordered_map.h"

namespace game::GameSave {

template <typename V>
using FieldRecord = OrderedMap<std::string, V, StringHash>;
template <typename V>
using FieldTable = OrderedMap<Guid, FieldRecord<V>, GuidHash>;

struct SlotTables {
  FieldTable<int32_t> intFields;
  FieldTable<float> floatFields;
  FieldTable<std::optional<std::string>> stringFields;

  void Clear() {
    intFields.Clear();
    floatFields.Clear();
    stringFields.Clear();
  }
  bool Empty() const { return intFields.empty() && floatFields.empty() && stringFields.empty(); }
};

class SlotFile {
 public:
  static std::vector<uint8_t> Encode(const SlotTables& tables);
  // Reads a whole file into `out` (replacing what it held). On damage returns the reason and
  // leaves `out` empty; nothing is ever sized by a count the bytes cannot hold.
  static std::optional<std::string> Decode(std::span<const uint8_t> bytes, SlotTables& out);
  // Bytes that are not valid UTF-8 become U+FFFD, one per offending byte.
  static std::string SanitizeUtf8(std::string_view bytes);
};

}  // namespace game::GameSave
