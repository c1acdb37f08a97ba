#pragma once
// A native list: a growable buffer with exactly one owner, released explicitly with Dispose
// (or when the owner goes away). Its capacity is allocated up front and kept by Clear, so a
// list refilled every frame within its capacity allocates nothing. Moving hands ownership over;
// copying is not allowed.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <stdexcept>
#include <utility>

#include "engine/jobs/native_array.h"

namespace engine {

template <typename T>
class NativeList {
 public:
  NativeList() = default;
  explicit NativeList(size_t capacity, Allocator allocator = Allocator::Persistent)
      : data_(capacity ? std::make_unique<T[]>(capacity) : nullptr),
        capacity_(capacity),
        created_(true),
        allocator_(allocator) {}
  NativeList(NativeList&& o) noexcept { *this = std::move(o); }
  NativeList& operator=(NativeList&& o) noexcept {
    if (this != &o) {
      data_ = std::move(o.data_);
      length_ = std::exchange(o.length_, 0);
      capacity_ = std::exchange(o.capacity_, 0);
      created_ = std::exchange(o.created_, false);
      allocator_ = o.allocator_;
    }
    return *this;
  }
  NativeList(const NativeList&) = delete;
  NativeList& operator=(const NativeList&) = delete;

  bool IsCreated() const { return created_; }
  size_t Length() const { return length_; }
  size_t Capacity() const { return capacity_; }
  Allocator GetAllocator() const { return allocator_; }

  // Appends, doubling the capacity when it is full.
  void Add(const T& value) {
    RequireCreated();
    if (length_ == capacity_) Grow(std::max<size_t>(capacity_ * 2, 4));
    data_[length_++] = value;
  }
  // Removes the element at i by moving the last one into its place.
  void RemoveAtSwapBack(size_t i) {
    if (i >= length_) throw std::out_of_range("NativeList index out of range");
    data_[i] = std::move(data_[length_ - 1]);
    --length_;
  }
  // Empties the list and keeps its capacity.
  void Clear() { length_ = 0; }

  void Dispose() {
    if (!created_) throw std::logic_error("NativeList has already been disposed or was never created");
    data_.reset();
    length_ = capacity_ = 0;
    created_ = false;
  }

  T& operator[](size_t i) {
    if (i >= length_) throw std::out_of_range("NativeList index out of range");
    return data_[i];
  }
  const T& operator[](size_t i) const {
    if (i >= length_) throw std::out_of_range("NativeList index out of range");
    return data_[i];
  }

  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  std::span<T> AsSpan() { return {data_.get(), length_}; }
  std::span<const T> AsSpan() const { return {data_.get(), length_}; }

 private:
  void RequireCreated() const {
    if (!created_) throw std::logic_error("NativeList has been disposed or was never created");
  }
  void Grow(size_t capacity) {
    auto bigger = std::make_unique<T[]>(capacity);
    std::move(data_.get(), data_.get() + length_, bigger.get());
    data_ = std::move(bigger);
    capacity_ = capacity;
  }

  std::unique_ptr<T[]> data_;
  size_t length_ = 0;
  size_t capacity_ = 0;
  bool created_ = false;
  Allocator allocator_ = Allocator::Persistent;
};

}  // namespace engine
