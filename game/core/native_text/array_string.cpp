/*
 * Creates, shares, slices and releases UTF-16 buffers whose memory comes from SpareBlocks. A
 * constructor first sizes its buffer through Allocate and then fills it, so the contents are
 * undefined between the two steps. Copies point to one Buffer, and Release clears the state inside
 * it, which is how each copy learns of a Dispose. A Slice holds a raw pointer instead and gets no
 * such notice. Text tests and copies on both types run through the same helpers over View.
 */
#include "game/core/native_text/array_string.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "game/core/native_text/spare_blocks.h"
#include "game/core/native_text/utf16_text.h"

namespace game {

namespace {

void CheckRange(int textLength, int start, int length) {
  // Comparing length with what remains after start avoids the sum start + length, which could
  // overflow an int. In a text of 3 units, start 3 with length 0 passes, while start 1 with length
  // 3 fails because only 2 remain.
  if (start < 0 || length < 0 || start > textLength || length > textLength - start)
    throw std::out_of_range("ArrayString slice outside the text");
}

int CopyUnits(std::u16string_view from, std::span<char16_t> to) {
  size_t n = std::min(from.size(), to.size());
  // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (n) std::memcpy(to.data(), from.data(), n * sizeof(char16_t));
  return static_cast<int>(n);
}

bool HasPrefix(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

bool HasSuffix(std::u16string_view text, std::u16string_view suffix) {
  // The size test must come first: the subtraction is unsigned and would wrap for a suffix longer
  // than the text.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

ArrayString Concatenate(std::u16string_view left, std::u16string_view right) {
  // The sized constructor makes a created buffer even for two empty sides, so the result is an
  // empty text and not an uncreated one.
  ArrayString out(static_cast<int>(left.size() + right.size()), engine::Allocator::Persistent);
  if (!left.empty()) std::memcpy(out.data(), left.data(), left.size() * sizeof(char16_t));
  if (!right.empty()) std::memcpy(out.data() + left.size(), right.data(), right.size() * sizeof(char16_t));
  return out;
}

}  // namespace

ArrayString::Buffer::Buffer(size_t capacityUnits) {
  // Without capacity there is no block and units stays null, but created stays true. That flag,
  // not the pointer, tells an empty text from a disposed one.
  if (capacityUnits == 0) return;
  size_t bytes = 0;
  units = static_cast<char16_t*>(SpareBlocks::Allocate(capacityUnits * sizeof(char16_t), bytes));
  // Capacity follows the byte count reported by the allocation, not the request, and Release hands
  // the same figure back to SpareBlocks.
  capacity = bytes / sizeof(char16_t);
}

void ArrayString::Buffer::Release() {
  // Runs from Dispose and again from the destructor; the null pointer left by the first run keeps
  // the block from being freed twice.
  if (units) SpareBlocks::Free(units, capacity * sizeof(char16_t));
  units = nullptr;
  length = capacity = 0;
  created = false;
}

ArrayString ArrayString::WithCapacity(size_t capacity) {
  ArrayString text;
  text.buffer_ = std::make_shared<Buffer>(capacity);
  return text;
}

void ArrayString::SetLength(size_t length) {
  // A text without a live buffer is refused even for length 0.
  if (!IsCreated() || length > buffer_->capacity) throw std::out_of_range("ArrayString length beyond its capacity");
  // Length() narrows to int, and WithCapacity sets no such limit itself, so it is enforced here.
  if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw std::length_error("ArrayString longer than 2^31 - 1 units");
  buffer_->length = length;
}

void ArrayString::Allocate(size_t size) {
  // Positions and lengths are 32-bit throughout, as in every text the game reads.
  if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw std::length_error("ArrayString longer than 2^31 - 1 units");
  buffer_ = std::make_shared<Buffer>(size);
  buffer_->length = size;
}

ArrayString::ArrayString(std::u16string_view text, engine::Allocator) {
  Allocate(text.size());
  if (!text.empty()) std::memcpy(buffer_->units, text.data(), text.size() * sizeof(char16_t));
}

ArrayString::ArrayString(std::string_view utf8, engine::Allocator) {
  // Decode is given no size, so it relies on CountUnits having counted exactly the units it will
  // write, malformed bytes included.
  Allocate(Utf16Text::CountUnits(utf8));
  Utf16Text::Decode(utf8, buffer_->units);
}

ArrayString::ArrayString(std::span<const uint16_t> units, engine::Allocator) {
  Allocate(units.size());
  if (!units.empty()) std::memcpy(buffer_->units, units.data(), units.size() * sizeof(char16_t));
}

ArrayString::ArrayString(const engine::NativeArray<char16_t>& units, engine::Allocator allocator)
    : ArrayString(std::u16string_view(units.data(), units.Length()), allocator) {}

ArrayString::ArrayString(const ArrayString& other, engine::Allocator allocator) {
  // A disposed or default source leaves this text uncreated, while a created but empty one gives a
  // created copy.
  if (other.IsCreated()) *this = ArrayString(other.View(), allocator);
}

ArrayString::ArrayString(int size, engine::Allocator) {
  // Checked before the cast, which would turn -1 into a huge unsigned size.
  if (size < 0) throw std::invalid_argument("ArrayString size must not be negative");
  Allocate(static_cast<size_t>(size));
  if (size) std::memset(buffer_->units, 0, static_cast<size_t>(size) * sizeof(char16_t));
}

ArrayString ArrayString::TrimFrom(const engine::NativeArray<char16_t>& units, engine::Allocator) {
  std::u16string_view all(units.data(), units.Length());
  // Without a 0 unit find returns npos, the largest size_t, and min brings it down to the whole
  // length: "abcd" keeps 4 units, while "ab", 0, "cd" keeps 2.
  return ArrayString(all.substr(0, std::min(all.find(u'\0'), all.size())), engine::Allocator::Persistent);
}

ArrayString ArrayString::Cat(const ArrayString& left, const ArrayString& right) {
  return Concatenate(left.View(), right.View());
}

char16_t ArrayString::operator[](int index) const {
  // Length() is 0 for a disposed or default text, so any index throws before buffer_ is touched.
  if (index < 0 || index >= Length()) throw std::out_of_range("ArrayString index out of range");
  return buffer_->units[index];
}

std::string ArrayString::ToString() const { return Utf16Text::ToUtf8(View()); }
std::u16string ArrayString::ToU16String() const { return std::u16string(View()); }
std::vector<char16_t> ArrayString::ToArray() const { return {View().begin(), View().end()}; }
int ArrayString::CopyTo(std::span<char16_t> destination) const { return CopyUnits(View(), destination); }

bool ArrayString::StartsWith(std::u16string_view text) const { return HasPrefix(View(), text); }
bool ArrayString::StartsWith(std::string_view utf8) const { return HasPrefix(View(), Utf16Text::FromUtf8(utf8)); }
bool ArrayString::EndsWith(std::u16string_view text) const { return HasSuffix(View(), text); }
bool ArrayString::EndsWith(std::string_view utf8) const { return HasSuffix(View(), Utf16Text::FromUtf8(utf8)); }

ArrayString::Slice ArrayString::GetSlice() const { return Slice(*this, 0, Length()); }
// A start past the end makes the length negative, for example 3 - 4 = -1, and the Slice
// constructor rejects it.
ArrayString::Slice ArrayString::GetSlice(int start) const { return Slice(*this, start, Length() - start); }
ArrayString::Slice ArrayString::GetSlice(int start, int length) const { return Slice(*this, start, length); }

void ArrayString::Dispose() {
  // Resetting the pointer alone would give up only this copy's share and leave the units alive for
  // the others.
  if (IsCreated()) buffer_->Release();
  buffer_.reset();
}

ArrayString::Slice::Slice(const ArrayString& text, int start, int length) {
  CheckRange(text.Length(), start, length);
  base_ = text.data();
  start_ = start;
  length_ = length;
}

ArrayString ArrayString::Slice::Cat(const Slice& left, const Slice& right) {
  return Concatenate(left.View(), right.View());
}

char16_t ArrayString::Slice::operator[](int index) const {
  if (index < 0 || index >= length_) throw std::out_of_range("ArrayString slice index out of range");
  return base_[start_ + index];
}

std::string ArrayString::Slice::ToString() const { return Utf16Text::ToUtf8(View()); }
std::u16string ArrayString::Slice::ToU16String() const { return std::u16string(View()); }
std::vector<char16_t> ArrayString::Slice::ToCharArray() const { return {View().begin(), View().end()}; }
int ArrayString::Slice::CopyTo(std::span<char16_t> destination) const { return CopyUnits(View(), destination); }

bool ArrayString::Slice::StartsWith(std::u16string_view text) const { return HasPrefix(View(), text); }
bool ArrayString::Slice::StartsWith(std::string_view utf8) const {
  return HasPrefix(View(), Utf16Text::FromUtf8(utf8));
}
bool ArrayString::Slice::EndsWith(std::u16string_view text) const { return HasSuffix(View(), text); }
bool ArrayString::Slice::EndsWith(std::string_view utf8) const { return HasSuffix(View(), Utf16Text::FromUtf8(utf8)); }
bool ArrayString::Slice::Equals(std::string_view utf8) const { return Utf16Text::EqualsUtf8(View(), utf8); }

ArrayString::Slice ArrayString::Slice::Substring(int start) const { return Substring(start, length_ - start); }

ArrayString::Slice ArrayString::Slice::Substring(int start, int length) const {
  // The range is measured against this slice, not the whole text, so a part cannot reach beyond
  // its parent. The private constructor used next checks nothing. Starts add up: part 1 of a slice
  // that starts at 8 starts at 9.
  CheckRange(length_, start, length);
  return Slice(base_, start_ + start, length);
}

// The index counts from the start of the slice, so it can be passed straight to Substring.
int ArrayString::Slice::Find(char16_t c) const {
  auto at = View().find(c);
  return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace game
