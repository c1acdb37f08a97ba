#pragma once
// A map that keeps its entries in the order they were first added, so that the same saved
// state always walks, and writes, in the same order. Lookups go through a hash index.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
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
    if (!index_.empty()) {
      index_.clear();
      if (entries_.size() > kLinearLimit) BuildIndex();
    }
    return true;
  }
  void Clear() {
    entries_.clear();
    index_.clear();
  }
  void Reserve(size_t n) { entries_.reserve(n); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  static constexpr size_t npos = static_cast<size_t>(-1);

  template <typename Q>
  size_t IndexOf(const Q& key) const {
    if (index_.empty()) {
      Eq eq;
      for (size_t i = 0; i < entries_.size(); ++i) {
        if (eq(entries_[i].first, key)) return i;
      }
      return npos;
    }
    auto it = index_.find(key);
    return it == index_.end() ? npos : it->second;
  }
  void Append(K key, V value) {
    entries_.emplace_back(std::move(key), std::move(value));
    if (!index_.empty()) {
      index_.emplace(entries_.back().first, entries_.size() - 1);
    } else if (entries_.size() > kLinearLimit) {
      BuildIndex();
    }
  }
  void BuildIndex() {
    index_.reserve(entries_.size() * 2);
    for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
  }

  std::vector<Entry> entries_;
  std::unordered_map<K, size_t, Hash, Eq> index_;
};

}  // namespace game::GameSave
