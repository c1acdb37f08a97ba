#pragma once
// A native array: a fixed-length buffer with exactly one owner, released explicitly with
// Dispose (or when the owner goes away). Moving hands ownership over; copying is not allowed,
// so a buffer can never be released twice.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <stdexcept>
#include <utility>

namespace engine {

enum class Allocator { Temp, TempJob, Persistent };

template <typename T>
class NativeArray {
 public:
  NativeArray() = default;
  NativeArray(size_t length, Allocator allocator = Allocator::Persistent)
      : data_(length ? std::make_unique<T[]>(length) : nullptr),
        length_(length),
        created_(true),
        allocator_(allocator) {}
  NativeArray(NativeArray&& o) noexcept
      : data_(std::move(o.data_)),
        length_(std::exchange(o.length_, 0)),
        created_(std::exchange(o.created_, false)),
        allocator_(o.allocator_) {}
  NativeArray& operator=(NativeArray&& o) noexcept {
    if (this != &o) {
      data_ = std::move(o.data_);
      length_ = std::exchange(o.length_, 0);
      created_ = std::exchange(o.created_, false);
      allocator_ = o.allocator_;
    }
    return *this;
  }
  NativeArray(const NativeArray&) = delete;
  NativeArray& operator=(const NativeArray&) = delete;

  bool IsCreated() const { return created_; }
  size_t Length() const { return length_; }
  Allocator GetAllocator() const { return allocator_; }

  // Releases the buffer. Disposing an array that holds nothing is an error, as a second
  // release of the same buffer would be.
  void Dispose() {
    if (!created_) throw std::logic_error("NativeArray has already been disposed or was never created");
    data_.reset();
    length_ = 0;
    created_ = false;
  }

  // Copies src in; it must be exactly as long as the array.
  void CopyFrom(std::span<const T> src) {
    if (src.size() != length_) throw std::invalid_argument("NativeArray.CopyFrom: the lengths differ");
    std::copy(src.begin(), src.end(), data_.get());
  }

  T& operator[](size_t i) {
    if (i >= length_) throw std::out_of_range("NativeArray index out of range");
    return data_[i];
  }
  const T& operator[](size_t i) const {
    if (i >= length_) throw std::out_of_range("NativeArray index out of range");
    return data_[i];
  }

  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  std::span<T> AsSpan() { return {data_.get(), length_}; }
  std::span<const T> AsSpan() const { return {data_.get(), length_}; }

 private:
  std::unique_ptr<T[]> data_;
  size_t length_ = 0;
  bool created_ = false;
  Allocator allocator_ = Allocator::Persistent;
};

}  // namespace engine
