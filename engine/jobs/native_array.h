#pragma once
// A native array: a fixed-length buffer with exactly one owner, released explicitly with
// Dispose (or when the owner goes away). Moving hands ownership over; copying is not allowed,
// so a buffer can never be released twice.
//
// Jobs that only read an array share it through a read-only view (AsReadOnly): a plain value
// that copies freely into job bodies and reads the owner's buffer. The view owns nothing; the
// owner must keep the array until every job reading it has completed.
//
// A recycled array (NativeArray<T>::Recycled) takes a zero-filled buffer of its byte size from
// a process-wide store and hands it back on release, so code that makes arrays of the same
// sizes over and over (a search's working arrays, say) allocates nothing once warm. Any thread
// may take and return buffers. Only trivially copyable element types can be recycled.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace engine {

enum class Allocator { Temp, TempJob, Persistent };

// The store of recycled buffers, kept by byte size.
class NativeBufferRecycler {
 public:
  // Buffers are aligned for any element type up to this alignment.
  static constexpr size_t kAlignment = 64;
  // A zero-filled buffer of `bytes` (> 0): a free one of exactly that size, else a new one.
  static void* Take(size_t bytes);
  // Hands a buffer from Take back (its size as taken).
  static void Give(void* buffer, size_t bytes);
  // Buffers held free and their total size.
  static size_t FreeBufferCount();
  static size_t FreeBytes();
  // Frees every held buffer (tests and shutdown; buffers in use are not touched).
  static void ReleaseFree();
};

template <typename T>
class NativeArray {
 public:
  // A view that reads the array's buffer and owns nothing. A default view reads as not created.
  class ReadOnly {
   public:
    ReadOnly() = default;
    bool IsCreated() const { return created_; }
    size_t Length() const { return length_; }
    const T& operator[](size_t i) const {
      if (i >= length_) throw std::out_of_range("NativeArray index out of range");
      return data_[i];
    }
    const T* data() const { return data_; }
    std::span<const T> AsSpan() const { return {data_, length_}; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + length_; }

   private:
    friend class NativeArray;
    ReadOnly(const T* data, size_t length, bool created) : data_(data), length_(length), created_(created) {}
    const T* data_ = nullptr;
    size_t length_ = 0;
    bool created_ = false;
  };

  NativeArray() = default;
  // A new buffer of value-initialised (zero for plain types) elements.
  NativeArray(size_t length, Allocator allocator = Allocator::Persistent)
      : data_(length ? new T[length]() : nullptr), length_(length), created_(true), allocator_(allocator) {}
  // A zero-filled array whose buffer comes from (and goes back to) the recycler.
  static NativeArray Recycled(size_t length, Allocator allocator = Allocator::TempJob) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "only plain element types can be recycled");
    static_assert(alignof(T) <= NativeBufferRecycler::kAlignment, "the element type is aligned too strictly");
    NativeArray a;
    a.created_ = true;
    a.allocator_ = allocator;
    a.length_ = length;
    if (length != 0) {
      a.recycledBytes_ = length * sizeof(T);
      a.data_ = static_cast<T*>(NativeBufferRecycler::Take(a.recycledBytes_));
    }
    return a;
  }

  NativeArray(NativeArray&& o) noexcept
      : data_(std::exchange(o.data_, nullptr)),
        length_(std::exchange(o.length_, 0)),
        recycledBytes_(std::exchange(o.recycledBytes_, 0)),
        created_(std::exchange(o.created_, false)),
        allocator_(o.allocator_) {}
  NativeArray& operator=(NativeArray&& o) noexcept {
    if (this != &o) {
      Release();
      data_ = std::exchange(o.data_, nullptr);
      length_ = std::exchange(o.length_, 0);
      recycledBytes_ = std::exchange(o.recycledBytes_, 0);
      created_ = std::exchange(o.created_, false);
      allocator_ = o.allocator_;
    }
    return *this;
  }
  NativeArray(const NativeArray&) = delete;
  NativeArray& operator=(const NativeArray&) = delete;
  ~NativeArray() { Release(); }

  bool IsCreated() const { return created_; }
  size_t Length() const { return length_; }
  Allocator GetAllocator() const { return allocator_; }
  bool IsRecycled() const { return recycledBytes_ != 0; }

  // Releases the buffer (a recycled one goes back to the store). Disposing an array that
  // holds nothing is an error, as a second release of the same buffer would be.
  void Dispose() {
    if (!created_) throw std::logic_error("NativeArray has already been disposed or was never created");
    Release();
    created_ = false;
  }

  // Copies src in; it must be exactly as long as the array.
  void CopyFrom(std::span<const T> src) {
    if (src.size() != length_) throw std::invalid_argument("NativeArray.CopyFrom: the lengths differ");
    std::copy(src.begin(), src.end(), data_);
  }

  T& operator[](size_t i) {
    if (i >= length_) throw std::out_of_range("NativeArray index out of range");
    return data_[i];
  }
  const T& operator[](size_t i) const {
    if (i >= length_) throw std::out_of_range("NativeArray index out of range");
    return data_[i];
  }

  T* data() { return data_; }
  const T* data() const { return data_; }
  std::span<T> AsSpan() { return {data_, length_}; }
  std::span<const T> AsSpan() const { return {data_, length_}; }
  ReadOnly AsReadOnly() const { return ReadOnly(data_, length_, created_); }

 private:
  void Release() noexcept {
    if (data_ != nullptr) {
      if (recycledBytes_ != 0)
        NativeBufferRecycler::Give(data_, recycledBytes_);
      else
        delete[] data_;
    }
    data_ = nullptr;
    length_ = 0;
    recycledBytes_ = 0;
  }

  T* data_ = nullptr;
  size_t length_ = 0;
  size_t recycledBytes_ = 0;  // 0: an own buffer
  bool created_ = false;
  Allocator allocator_ = Allocator::Persistent;
};

}  // namespace engine
