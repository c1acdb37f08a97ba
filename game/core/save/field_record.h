#pragma once
// The fields of one saved object in one table of a slot, in the order they were first
// written, with the number of bytes the record takes in the slot file. The size follows every
// change made through the record's own calls (Set, Insert, Erase, Clear), so that a save
// sizes its file from the records alone instead of reading every field again: in a large
// slot most fields are no longer in any cache, and a second walk over them costs more than
// writing them. GetOrAdd hands out a field to be changed in place, which the record cannot
// follow: from then on it works its size out afresh each time it is asked (until cleared).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "game/core/save/ordered_map.h"

namespace game::GameSave {

// Bytes in a slot file: a text is its length as a base-128 number (seven bits a byte) and
// its bytes; an int or float value takes 4 bytes, a text value a marker byte and the text
// when there is one.
inline size_t TextBytes(std::string_view text) {
  size_t n = text.size();
  size_t bytes = 1 + n;
  while (n >= 0x80) {
    n >>= 7;
    ++bytes;
  }
  return bytes;
}
inline size_t ValueBytes(int32_t) { return 4; }
inline size_t ValueBytes(float) { return 4; }
inline size_t ValueBytes(const std::optional<std::string>& v) { return v ? 1 + TextBytes(*v) : 1; }

template <typename V>
class FieldRecord {
 public:
  using Fields = OrderedMap<std::string, V, StringHash>;
  using Entry = typename Fields::Entry;
  // The record's key (16 bytes) and entry count (4 bytes) come before its fields.
  static constexpr size_t kHeaderBytes = 16 + 4;

  template <typename Q>
  const V* Find(const Q& key) const {
    return fields_.Find(key);
  }
  // Sets the field to the value, adding it at the end when it is new.
  template <typename Q, typename T>
  void Set(const Q& key, T&& value) {
    if (V* field = fields_.Find(key)) {
      // An int or a float takes the same bytes whatever it is.
      if constexpr (!std::is_arithmetic_v<V>) {
        // Unsigned arithmetic wraps, so a shorter value subtracts correctly.
        if (bytes_ != kUnknown) bytes_ += ValueBytes(value) - ValueBytes(*field);
      }
      *field = std::forward<T>(value);
      return;
    }
    Add(std::string(key), V(std::forward<T>(value)));
  }
  // Adds at the end; false (and no change) when the key is present.
  bool Insert(std::string&& key, V&& value) {
    const size_t bytes = TextBytes(key) + ValueBytes(value);
    if (!fields_.Insert(std::move(key), std::move(value))) return false;
    if (bytes_ != kUnknown) bytes_ += bytes;
    return true;
  }
  // The field under the key to be changed in place, a new default one at the end when it is
  // missing. The record stops keeping its size.
  template <typename Q>
  V& GetOrAdd(const Q& key) {
    bytes_ = kUnknown;
    return fields_.GetOrAdd(key);
  }
  template <typename Q>
  bool Erase(const Q& key) {
    const V* field = fields_.Find(key);
    if (field == nullptr) return false;
    const size_t bytes = TextBytes(std::string_view(key)) + ValueBytes(*field);
    fields_.Erase(key);
    if (bytes_ != kUnknown) bytes_ -= bytes;
    return true;
  }
  void Clear() {
    fields_.Clear();
    bytes_ = kHeaderBytes;
  }
  void Reserve(size_t n) { fields_.Reserve(n); }

  // The bytes the record takes in a slot file.
  size_t EncodedBytes() const { return bytes_ != kUnknown ? bytes_ : CountBytes(); }
  // Whether EncodedBytes answers without reading the fields.
  bool SizeKept() const { return bytes_ != kUnknown; }

  size_t size() const { return fields_.size(); }
  bool empty() const { return fields_.empty(); }
  // The fields in order. Iteration only reads: a field is changed through Set or GetOrAdd.
  auto begin() const { return fields_.begin(); }
  auto end() const { return fields_.end(); }
  const Entry& operator[](size_t i) const { return fields_[i]; }
  const Entry* data() const { return fields_.data(); }

 private:
  static constexpr size_t kUnknown = static_cast<size_t>(-1);

  // A new field at the end (out of line: Set on a field already there is the common case).
  [[gnu::noinline]] void Add(std::string&& key, V&& value) {
    if (bytes_ != kUnknown) bytes_ += TextBytes(key) + ValueBytes(value);
    fields_.AddMissing(std::move(key), std::move(value));
  }

  size_t CountBytes() const {
    size_t n = kHeaderBytes;
    for (const auto& [key, value] : fields_) n += TextBytes(key) + ValueBytes(value);
    return n;
  }

  Fields fields_;
  size_t bytes_ = kHeaderBytes;
};

}  // namespace game::GameSave
