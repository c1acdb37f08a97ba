#pragma once
// A map that keeps its entries in the order they were first added, so that the same saved
// state always walks, and writes, in the same order. Lookups go through a hash index.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game::GameSave {

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

template <typename K, typename V, typename Hash = std::hash<K>, typename Eq = std::equal_to<>>
class OrderedMap {
 public:
  using Entry = std::pair<K, V>;
  // Up to this many entries a lookup scans the entries; above it a hash index is kept. Most
  // records hold a handful of fields, so most maps never build an index.
  static constexpr size_t kLinearLimit = 12;

  template <typename Q>
  V* Find(const Q& key) {
    size_t pos = IndexOf(key);
    return pos == npos ? nullptr : &entries_[pos].second;
  }
  template <typename Q>
  const V* Find(const Q& key) const {
    size_t pos = IndexOf(key);
    return pos == npos ? nullptr : &entries_[pos].second;
  }
  // The value under the key; a new default value at the end when it is missing.
  template <typename Q>
  V& GetOrAdd(const Q& key) {
    size_t pos = IndexOf(key);
    if (pos != npos) return entries_[pos].second;
    Append(K(key), V());
    return entries_.back().second;
  }
  // Bulk loading (reading a file): AppendUnindexed adds at the end without a look-up, and
  // IndexAppended then indexes every entry in one pass, reading ahead so that the look-ups of
  // a large map overlap instead of waiting for memory one by one. In between nothing else may
  // be called. IndexAppended returns false when two keys are equal (the map is then unusable
  // until cleared).
  V& AppendUnindexed(K key) {
    entries_.emplace_back(std::move(key), V());
    return entries_.back().second;
  }
  bool IndexAppended() {
    const size_t n = entries_.size();
    std::vector<uint64_t>().swap(slots_);
    if (n <= kLinearLimit) {
      Eq eq;
      for (size_t i = 1; i < n; ++i) {
        for (size_t j = 0; j < i; ++j) {
          if (eq(entries_[j].first, entries_[i].first)) return false;
        }
      }
      return true;
    }
    slots_.assign(SlotsFor(n), 0);
    const size_t mask = slots_.size() - 1;
    constexpr size_t kAhead = 16;
    size_t hashes[kAhead];
    Eq eq;
    // Entry i is hashed (and its slot fetched) kAhead entries before it is placed.
    for (size_t i = 0; i < n + kAhead; ++i) {
      if (i >= kAhead) {
        const size_t at = i - kAhead;
        const size_t h = hashes[at % kAhead];
        const uint64_t tag = Tag(h);
        size_t k = h & mask;
        for (; slots_[k] != 0; k = (k + 1) & mask) {
          if ((slots_[k] & ~uint64_t{0xffffffff}) == tag &&
              eq(entries_[static_cast<size_t>(slots_[k] & 0xffffffff) - 1].first, entries_[at].first)) {
            return false;
          }
        }
        slots_[k] = tag | static_cast<uint64_t>(at + 1);
      }
      if (i < n) {
        const size_t h = Hash{}(entries_[i].first);
        hashes[i % kAhead] = h;
        __builtin_prefetch(&slots_[h & mask]);
      }
    }
    return true;
  }
  // Adds at the end without looking the key up: only for a key just looked up and missing.
  V& AddMissing(K&& key, V&& value) {
    Append(std::move(key), std::move(value));
    return entries_.back().second;
  }
  // Adds at the end; false (and no change) when the key is present.
  bool Insert(K key, V value) {
    if (IndexOf(key) != npos) return false;
    Append(std::move(key), std::move(value));
    return true;
  }
  template <typename Q>
  bool Erase(const Q& key) {
    size_t pos = IndexOf(key);
    if (pos == npos) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
    // The entries after it moved up by one: the index is built again.
    slots_.clear();
    if (entries_.size() > kLinearLimit) BuildIndex(entries_.size());
    return true;
  }
  void Clear() {
    entries_.clear();
    std::vector<uint64_t>().swap(slots_);
  }
  // Room for n entries, and an index that holds them without growing.
  void Reserve(size_t n) {
    entries_.reserve(n);
    if (n > kLinearLimit && SlotsFor(n) > slots_.size()) BuildIndex(n);
  }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  const Entry& operator[](size_t i) const { return entries_[i]; }
  const Entry* data() const { return entries_.data(); }

 private:
  static constexpr size_t npos = static_cast<size_t>(-1);

  // The index: open addressing with linear probing over a power-of-two number of slots kept
  // at most half full, so a lookup touches one or two cache lines. A slot is 0 when empty;
  // otherwise its upper half holds the upper 32 bits of the key's hash (most mismatches end
  // there, without reading the entry) and its lower half the entry's position plus one.
  static size_t SlotsFor(size_t n) {
    size_t slots = 32;
    while (slots < 2 * n) slots *= 2;
    return slots;
  }
  static uint64_t Tag(size_t h) { return static_cast<uint64_t>(h) >> 32 << 32; }

  // Inlined into its callers: the look-up is most of what setting a field costs, and a call
  // for each one shows.
  template <typename Q>
  [[gnu::always_inline]] size_t IndexOf(const Q& key) const {
    Eq eq;
    if (slots_.empty()) {
      for (size_t i = 0; i < entries_.size(); ++i) {
        if (eq(entries_[i].first, key)) return i;
      }
      return npos;
    }
    const size_t h = Hash{}(key);
    const uint64_t tag = Tag(h);
    const size_t mask = slots_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      const uint64_t s = slots_[i];
      if (s == 0) return npos;
      if ((s & ~uint64_t{0xffffffff}) == tag) {
        const size_t pos = static_cast<size_t>(s & 0xffffffff) - 1;
        if (eq(entries_[pos].first, key)) return pos;
      }
    }
  }
  void Place(size_t h, size_t pos) {
    const size_t mask = slots_.size() - 1;
    size_t i = h & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = Tag(h) | static_cast<uint64_t>(pos + 1);
  }
  void Append(K&& key, V&& value) {
    entries_.emplace_back(std::move(key), std::move(value));
    const size_t n = entries_.size();
    if (!slots_.empty() && 2 * n <= slots_.size()) {
      Place(Hash{}(entries_.back().first), n - 1);
    } else if (n > kLinearLimit) {
      BuildIndex(2 * n);  // doubling keeps the rebuilds linear overall
    }
  }
  // An index with room for `capacity` entries, holding the present ones.
  void BuildIndex(size_t capacity) {
    slots_.assign(SlotsFor(capacity), 0);
    for (size_t i = 0; i < entries_.size(); ++i) Place(Hash{}(entries_[i].first), i);
  }

  std::vector<Entry> entries_;
  std::vector<uint64_t> slots_;
};

}  // namespace game::GameSave
