#pragma once
// A native multi-map: several values per key, with exactly one owner, released explicitly with
// Dispose (or when the owner goes away). The values of one key come back in the order they
// were added, so lookups repeat from run to run. Storage for `capacity` entries is made up
// front; adding past it doubles it. Reading from several jobs at once is safe while nobody adds.
// Jobs share the map through a read-only view (AsReadOnly): a plain value that copies into job
// bodies and owns nothing. Adding past the capacity, clearing or disposing invalidates views;
// the owner keeps the map unchanged until every job reading it has completed.
//
//   NativeMultiHashMap<int, int>::Iterator it;
//   int portal;
//   for (bool ok = map.TryGetFirstValue(root, portal, it); ok; ok = map.TryGetNextValue(portal, it)) ...

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include "engine/jobs/native_array.h"

namespace engine {

template <typename K, typename V, typename Hash = std::hash<K>>
class NativeMultiHashMap {
 public:
  struct Iterator {
    K key{};
    int32_t entry = -1;  // the entry last returned
  };

  // The lookups of the map, reading the owner's storage.
  class ReadOnly {
   public:
    ReadOnly() = default;
    bool IsCreated() const { return created_; }
    size_t Count() const { return count_; }
    bool TryGetFirstValue(const K& key, V& value, Iterator& it) const {
      if (!created_) return false;
      it.key = key;
      return Find(buckets_[Hash{}(key)&bucketMask_], value, it);
    }
    bool TryGetNextValue(V& value, Iterator& it) const {
      if (!created_ || it.entry < 0) return false;
      return Find(next_[it.entry], value, it);
    }
    bool ContainsKey(const K& key) const {
      V v;
      Iterator it;
      return TryGetFirstValue(key, v, it);
    }
    size_t CountValuesForKey(const K& key) const {
      size_t n = 0;
      V v;
      Iterator it;
      for (bool ok = TryGetFirstValue(key, v, it); ok; ok = TryGetNextValue(v, it)) ++n;
      return n;
    }

   private:
    friend class NativeMultiHashMap;
    // Walks the bucket chain from entry e to the next entry of it.key.
    bool Find(int32_t e, V& value, Iterator& it) const {
      for (; e >= 0; e = next_[e]) {
        if (keys_[e] == it.key) {
          value = values_[e];
          it.entry = e;
          return true;
        }
      }
      it.entry = -1;
      return false;
    }
    const K* keys_ = nullptr;
    const V* values_ = nullptr;
    const int32_t* next_ = nullptr;
    const int32_t* buckets_ = nullptr;
    size_t bucketMask_ = 0;
    size_t count_ = 0;
    bool created_ = false;
  };

  NativeMultiHashMap() = default;
  explicit NativeMultiHashMap(size_t capacity, Allocator allocator = Allocator::Persistent)
      : created_(true), allocator_(allocator) {
    Allocate(capacity < 4 ? 4 : capacity);
  }
  NativeMultiHashMap(NativeMultiHashMap&& o) noexcept { *this = std::move(o); }
  NativeMultiHashMap& operator=(NativeMultiHashMap&& o) noexcept {
    if (this != &o) {
      keys_ = std::move(o.keys_);
      values_ = std::move(o.values_);
      next_ = std::move(o.next_);
      buckets_ = std::move(o.buckets_);
      capacity_ = std::exchange(o.capacity_, 0);
      bucketMask_ = std::exchange(o.bucketMask_, 0);
      count_ = std::exchange(o.count_, 0);
      created_ = std::exchange(o.created_, false);
      allocator_ = o.allocator_;
    }
    return *this;
  }
  NativeMultiHashMap(const NativeMultiHashMap&) = delete;
  NativeMultiHashMap& operator=(const NativeMultiHashMap&) = delete;

  bool IsCreated() const { return created_; }
  size_t Count() const { return count_; }
  size_t Capacity() const { return capacity_; }
  Allocator GetAllocator() const { return allocator_; }

  void Add(const K& key, const V& value) {
    RequireCreated();
    if (count_ == capacity_) Rehash(capacity_ * 2);
    Insert(key, value);
  }

  bool TryGetFirstValue(const K& key, V& value, Iterator& it) const {
    return AsReadOnly().TryGetFirstValue(key, value, it);
  }
  bool TryGetNextValue(V& value, Iterator& it) const { return AsReadOnly().TryGetNextValue(value, it); }
  bool ContainsKey(const K& key) const { return AsReadOnly().ContainsKey(key); }
  size_t CountValuesForKey(const K& key) const { return AsReadOnly().CountValuesForKey(key); }

  ReadOnly AsReadOnly() const {
    ReadOnly r;
    r.keys_ = keys_.get();
    r.values_ = values_.get();
    r.next_ = next_.get();
    r.buckets_ = buckets_.get();
    r.bucketMask_ = bucketMask_;
    r.count_ = count_;
    r.created_ = created_;
    return r;
  }

  // Empties the map and keeps its storage.
  void Clear() {
    RequireCreated();
    for (size_t b = 0; b <= bucketMask_; ++b) buckets_[b] = -1;
    count_ = 0;
  }

  void Dispose() {
    if (!created_) throw std::logic_error("NativeMultiHashMap has already been disposed or was never created");
    keys_.reset();
    values_.reset();
    next_.reset();
    buckets_.reset();
    capacity_ = bucketMask_ = count_ = 0;
    created_ = false;
  }

 private:
  void RequireCreated() const {
    if (!created_) throw std::logic_error("NativeMultiHashMap has been disposed or was never created");
  }
  size_t Bucket(const K& key) const { return Hash{}(key)&bucketMask_; }

  // Appends at the end of the key's chain so that a key's values keep their order.
  void Insert(const K& key, const V& value) {
    int32_t e = static_cast<int32_t>(count_++);
    keys_[e] = key;
    values_[e] = value;
    next_[e] = -1;
    int32_t* link = &buckets_[Bucket(key)];
    while (*link >= 0) link = &next_[*link];
    *link = e;
  }

  void Allocate(size_t capacity) {
    size_t buckets = 1;
    while (buckets < capacity * 2) buckets <<= 1;
    keys_ = std::make_unique<K[]>(capacity);
    values_ = std::make_unique<V[]>(capacity);
    next_ = std::make_unique<int32_t[]>(capacity);
    buckets_ = std::make_unique<int32_t[]>(buckets);
    for (size_t b = 0; b < buckets; ++b) buckets_[b] = -1;
    capacity_ = capacity;
    bucketMask_ = buckets - 1;
  }

  void Rehash(size_t capacity) {
    auto keys = std::move(keys_);
    auto values = std::move(values_);
    size_t count = count_;
    Allocate(capacity);
    count_ = 0;
    // Entries go back in their old order, which keeps each key's values in order.
    for (size_t e = 0; e < count; ++e) Insert(keys[e], values[e]);
  }

  std::unique_ptr<K[]> keys_;
  std::unique_ptr<V[]> values_;
  std::unique_ptr<int32_t[]> next_;
  std::unique_ptr<int32_t[]> buckets_;
  size_t capacity_ = 0;
  size_t bucketMask_ = 0;
  size_t count_ = 0;
  bool created_ = false;
  Allocator allocator_ = Allocator::Persistent;
};

}  // namespace engine
