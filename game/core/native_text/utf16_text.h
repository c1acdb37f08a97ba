#pragma once
// Conversions between the game's UTF-8 strings and the UTF-16 code units of native text.
// Malformed input (stray continuation bytes, lone surrogates) becomes U+FFFD rather than an
// error, so diagnostics and log lines can always be produced.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace game::Utf16Text {

constexpr char32_t kReplacement = 0xFFFD;

// Reads the code point of UTF-8 text that starts at `p` (before `end`) into `cp` and returns
// the position after it. A malformed or truncated sequence reads as U+FFFD and ends before
// the first byte that does not continue it, so an ASCII byte is always a code point of its
// own: text can be scanned for ASCII punctuation byte by byte and decoded in between.
inline const uint8_t* DecodeCodePoint(const uint8_t* p, const uint8_t* end, char32_t& cp) {
  const uint8_t b0 = *p++;
  if (b0 < 0x80) {
    cp = b0;
    return p;
  }
  int extra;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    cp = kReplacement;
    return p;
  }
  for (; extra > 0; --extra, ++p) {
    if (p >= end || (*p & 0xC0) != 0x80) {
      cp = kReplacement;
      return p;
    }
    cp = (cp << 6) | (*p & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  return p;
}

// Writes the UTF-16 form of a code point (one unit, or a surrogate pair above U+FFFF) and
// returns the position after it.
inline char16_t* WriteUnits(char32_t cp, char16_t* out) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (cp >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    return out + 2;
  }
  *out = static_cast<char16_t>(cp);
  return out + 1;
}

// Number of UTF-16 units that Decode writes for this UTF-8 text.
size_t CountUnits(std::string_view utf8);
// Writes the UTF-16 units of the text to `out`, which holds at least CountUnits(utf8) units.
void Decode(std::string_view utf8, char16_t* out);

std::u16string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u16string_view units);

// Whether the units spell exactly the UTF-8 text, without building either form.
bool EqualsUtf8(std::u16string_view units, std::string_view utf8);

}  // namespace game::Utf16Text
