#pragma once
// Reading UTF-8 one character at a time, for the readers of saved text that must tell valid
// text from other bytes.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

struct Utf8Char {
  size_t length = 0;  // bytes taken; 0 when the bytes there are not one valid character
  uint32_t codePoint = 0;
};

// The character that starts at byte `at` of `text` (which must be before its end). Not valid:
// a continuation byte where a character should start, a lead byte without all its
// continuation bytes, an overlong form, a surrogate (U+D800 to U+DFFF) and values beyond
// U+10FFFF.
Utf8Char ReadUtf8Char(std::string_view text, size_t at);

}  // namespace engine
