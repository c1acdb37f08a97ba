#pragma once
// A growable native list: one contiguous buffer with a single owner, like engine::NativeArray,
// that doubles its capacity when full. Released with Dispose or when the owner goes away.
// Elements must be trivially copyable (records and code units), so growing is a plain copy.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/jobs/native_array.h"

namespace game {

template <typename T>
class NativeList {
  static_assert(std::is_trivially_copyable_v<T>, "NativeList holds plain records only");

 public:
  NativeList() = default;
  explicit NativeList(size_t capacity, engine::Allocator allocator = engine::Allocator::Persistent)
      : buffer_(std::max<size_t>(capacity, 1), allocator) {}
  NativeList(NativeList&& o) noexcept : buffer_(std::move(o.buffer_)), length_(std::exchange(o.length_, 0)) {}
  NativeList& operator=(NativeList&& o) noexcept {
    if (this != &o) {
      buffer_ = std::move(o.buffer_);
      length_ = std::exchange(o.length_, 0);
    }
    return *this;
  }
  NativeList(const NativeList&) = delete;
  NativeList& operator=(const NativeList&) = delete;

  bool IsCreated() const { return buffer_.IsCreated(); }
  size_t Length() const { return length_; }
  size_t Capacity() const { return buffer_.Length(); }

  void Add(const T& value) {
    if (length_ == buffer_.Length()) Grow(length_ + 1);
    buffer_.data()[length_++] = value;
  }

  // Makes room for at least `capacity` elements without changing the length.
  void Reserve(size_t capacity) {
    if (capacity > buffer_.Length()) Grow(capacity);
  }

  // Shortens the list; elements past the new length are forgotten.
  void Truncate(size_t length) {
    if (length < length_) length_ = length;
  }
  void Clear() { length_ = 0; }

  T& operator[](size_t i) {
    if (i >= length_) throw std::out_of_range("NativeList index out of range");
    return buffer_.data()[i];
  }
  const T& operator[](size_t i) const {
    if (i >= length_) throw std::out_of_range("NativeList index out of range");
    return buffer_.data()[i];
  }
  T& Back() { return (*this)[length_ - 1]; }

  T* data() { return buffer_.data(); }
  const T* data() const { return buffer_.data(); }

  // Releases the buffer; a list that holds none is left as it is.
  void Dispose() {
    if (buffer_.IsCreated()) buffer_.Dispose();
    length_ = 0;
  }

 private:
  void Grow(size_t needed) {
    size_t capacity = std::max<size_t>(std::max<size_t>(buffer_.Length() * 2, needed), 8);
    engine::NativeArray<T> bigger(capacity, buffer_.IsCreated() ? buffer_.GetAllocator() : engine::Allocator::Persistent);
    if (length_) std::memcpy(bigger.data(), buffer_.data(), length_ * sizeof(T));
    buffer_ = std::move(bigger);
  }

  engine::NativeArray<T> buffer_;
  size_t length_ = 0;
};

}  // namespace game
