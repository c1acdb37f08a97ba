#pragma once
// The slot file: the three tables of one save slot as bytes. Little-endian throughout, no
// header:
//   int32 count of int records, int32 count of float records, int32 count of string records,
//   then the int, float and string records. A record is its 16 GUID bytes, an int32 entry
//   count and its entries: a string key and an int32 or float32 value, or for string records
//   a string key, a marker byte (1 = a value follows, 0 = null) and the value.
// A string is its UTF-8 byte length as an unsigned base-128 number (low group first, the top
// bit set on every byte but the last) followed by the bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/core/guid_refs/unity_guid_wrapper.h"
#include "game/core/save/field_record.h"
#include "game/core/save/ordered_map.h"

namespace game::GameSave {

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

// The encoded bytes of a slot, in a buffer of at least their size.
struct SlotBytes {
  std::unique_ptr<uint8_t[]> data;
  size_t size = 0;
  size_t capacity = 0;
  std::span<const uint8_t> span() const { return {data.get(), size}; }
};

// Encodes the tables a few records at a time, so that a large slot can be spread over
// frames: every record is measured first (records keep their own size, so this reads little
// more than the tables), then the bytes are written into a buffer of that size. The buffer of
// an earlier encoding is used again when it is large enough (its memory is already there: a
// new one's pages come in as they are first written, which costs time); otherwise a new one of
// exactly the size is allocated. The tables must not change between the first step and the
// last.
//
// The three tables are walked side by side, a few records of one and then of another, each
// kept at the same share of its records, and each written into its own part of the buffer. The save writes an object's
// ints, floats and texts together, so their records lie near each other in memory: walked side by side, each stretch of
// memory is read once, where walking one table after the other would read it three times.
class SlotEncoder {
 public:
  explicit SlotEncoder(const SlotTables& tables, SlotBytes spare = {}) : tables_(&tables), out_(std::move(spare)) {}
  // Measures or writes up to `records` more records (at least one); true once every byte is
  // written. The step that measures the last record ends there, so that the size can be
  // looked at before the buffer is taken.
  bool Step(size_t records);
  bool done() const { return phase_ == Phase::Done; }
  // The size of the whole file, once every record has been measured.
  std::optional<size_t> size() const;
  // The bytes, once done; the encoder is empty afterwards.
  SlotBytes Take();

 private:
  enum class Phase { Measure, Write, Done };
  static constexpr size_t kCountBytes = 12;
  void StartWriting();
  const SlotTables* tables_;
  Phase phase_ = Phase::Measure;
  size_t record_[3] = {};    // the next record of each table: 0 ints, 1 floats, 2 strings
  size_t measured_[3] = {};  // the bytes of each table's records
  SlotBytes out_;
  uint8_t* at_[3] = {};   // where each table's next record goes
  uint8_t* end_[3] = {};  // the end of each table's part
  bool writing_ = false;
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
