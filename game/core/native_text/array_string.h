#pragma once
// UTF-16 text in a native buffer, with cheap slices. The story loader reads compiled stories
// into these buffers and the native JSON reader parses them.
//
// Copies of an ArrayString share its buffer; whichever owner disposes it releases it for all
// copies, which then read as empty instead of pointing at freed memory. The buffer is also
// released when the last copy goes away. A Slice is a plain view: it owns nothing and is
// valid only while the buffer lives.
//
// Buffers are not zero-filled unless asked for, and large ones are kept for reuse on the
// thread that releases them (spare_blocks.h). The allocator kinds of the constructors are
// all served by that one kind of buffer.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/jobs/native_array.h"

namespace game {

namespace NativeJson {
struct JsonReader;
}

class ArrayString {
 public:
  class Slice;

  ArrayString() = default;
  explicit ArrayString(std::u16string_view text, engine::Allocator allocator = engine::Allocator::Persistent);
  // From the game's UTF-8 strings; the buffer holds the UTF-16 form.
  explicit ArrayString(std::string_view utf8, engine::Allocator allocator = engine::Allocator::Persistent);
  explicit ArrayString(const char* utf8, engine::Allocator allocator = engine::Allocator::Persistent)
      : ArrayString(std::string_view(utf8), allocator) {}
  explicit ArrayString(std::span<const uint16_t> units, engine::Allocator allocator = engine::Allocator::Persistent);
  explicit ArrayString(const engine::NativeArray<char16_t>& units,
                       engine::Allocator allocator = engine::Allocator::Persistent);
  // A new buffer holding a copy of `other`'s text (the plain copy constructor shares instead).
  ArrayString(const ArrayString& other, engine::Allocator allocator);
  // A zero-filled buffer of `size` units.
  explicit ArrayString(int size, engine::Allocator allocator = engine::Allocator::Persistent);

  ArrayString(const ArrayString&) = default;
  ArrayString& operator=(const ArrayString&) = default;
  ArrayString(ArrayString&&) noexcept = default;
  ArrayString& operator=(ArrayString&&) noexcept = default;

  // The units before the first 0 unit (all of them if there is none), in a new buffer.
  static ArrayString TrimFrom(const engine::NativeArray<char16_t>& units, engine::Allocator allocator);
  static ArrayString Cat(const ArrayString& left, const ArrayString& right);

  bool IsCreated() const { return buffer_ && buffer_->created; }
  int Length() const { return buffer_ ? static_cast<int>(buffer_->length) : 0; }
  // Throws std::out_of_range outside the text.
  char16_t operator[](int index) const;

  std::string ToString() const;
  std::u16string ToU16String() const;
  std::vector<char16_t> ToArray() const;
  // Copies min(Length, destination size) units and returns that count.
  int CopyTo(std::span<char16_t> destination) const;

  bool StartsWith(std::u16string_view text) const;
  bool StartsWith(std::string_view utf8) const;
  bool EndsWith(std::u16string_view text) const;
  bool EndsWith(std::string_view utf8) const;

  Slice GetSlice() const;
  Slice GetSlice(int start) const;
  Slice GetSlice(int start, int length) const;

  // Releases the buffer for every copy; further calls do nothing.
  void Dispose();

  const char16_t* data() const { return IsCreated() ? buffer_->units : nullptr; }
  char16_t* data() { return IsCreated() ? buffer_->units : nullptr; }
  std::u16string_view View() const { return {data(), static_cast<size_t>(Length())}; }

 private:
  // The reader writes the string text straight into a text's spare room.
  friend struct NativeJson::JsonReader;

  // The units of every copy: `length` of them in use, room for `capacity`.
  struct Buffer {
    char16_t* units = nullptr;
    size_t length = 0;
    size_t capacity = 0;
    bool created = true;

    explicit Buffer(size_t capacityUnits);
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer() { Release(); }
    void Release();
  };

  // A buffer of `size` units whose contents are left for the caller to write.
  void Allocate(size_t size);
  // An empty text (Length 0) with room for `capacity` units, and the length once they are
  // written (at most the capacity).
  static ArrayString WithCapacity(size_t capacity);
  void SetLength(size_t length);

  std::shared_ptr<Buffer> buffer_;
};

class ArrayString::Slice {
 public:
  Slice() = default;
  // Throws std::out_of_range unless start and length lie inside the text.
  Slice(const ArrayString& text, int start, int length);

  static ArrayString Cat(const Slice& left, const Slice& right);

  int Start() const { return start_; }
  int Length() const { return length_; }
  char16_t operator[](int index) const;

  std::string ToString() const;
  std::u16string ToU16String() const;
  std::vector<char16_t> ToCharArray() const;
  int CopyTo(std::span<char16_t> destination) const;

  bool StartsWith(std::u16string_view text) const;
  bool StartsWith(std::string_view utf8) const;
  bool StartsWith(const Slice& other) const { return StartsWith(other.View()); }
  bool EndsWith(std::u16string_view text) const;
  bool EndsWith(std::string_view utf8) const;
  bool EndsWith(const Slice& other) const { return EndsWith(other.View()); }
  bool Equals(std::u16string_view text) const { return View() == text; }
  bool Equals(std::string_view utf8) const;
  bool Equals(const Slice& other) const { return View() == other.View(); }

  Slice Substring(int start) const;
  Slice Substring(int start, int length) const;
  // Index of the first unit equal to c, -1 when there is none.
  int Find(char16_t c) const;

  std::u16string_view View() const { return {base_ + start_, static_cast<size_t>(length_)}; }

 private:
  Slice(const char16_t* base, int start, int length) : base_(base), start_(start), length_(length) {}

  const char16_t* base_ = nullptr;
  int start_ = 0;
  int length_ = 0;
};

}  // namespace game
