#include "game/core/native_text/utf16_text.h"

#include <cstdint>
#include <cstring>

namespace game::Utf16Text {

namespace {

// Reads one code point from the UTF-8 text at `i` and moves `i` past it.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  auto* begin = reinterpret_cast<const uint8_t*>(s.data());
  char32_t cp;
  i = static_cast<size_t>(DecodeCodePoint(begin + i, begin + s.size(), cp) - begin);
  return cp;
}

// Whether none of the eight bytes at `p` has its top bit set: a run of ASCII.
bool EightAscii(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080ull) == 0;
}

// Reads one code point from UTF-16 units at `i` and moves `i` past it.
char32_t NextCodePoint(std::u16string_view s, size_t& i) {
  char16_t u = s[i++];
  if (u < 0xD800 || u > 0xDFFF) return u;
  if (u <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
    char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (s[i] - 0xDC00);
    ++i;
    return cp;
  }
  return kReplacement;
}

}  // namespace

// Both walk ASCII eight bytes at a time; a byte with its top bit set drops to the decoder
// for one code point.
size_t CountUnits(std::string_view utf8) {
  size_t units = 0;
  for (size_t i = 0; i < utf8.size();) {
    if (utf8.size() - i >= 8 && EightAscii(utf8.data() + i)) {
      i += 8;
      units += 8;
    } else {
      units += NextCodePoint(utf8, i) >= 0x10000 ? 2 : 1;
    }
  }
  return units;
}

void Decode(std::string_view utf8, char16_t* out) {
  for (size_t i = 0; i < utf8.size();) {
    if (utf8.size() - i >= 8 && EightAscii(utf8.data() + i)) {
      for (int k = 0; k < 8; ++k) out[k] = static_cast<unsigned char>(utf8[i + k]);
      i += 8;
      out += 8;
    } else {
      out = WriteUnits(NextCodePoint(utf8, i), out);
    }
  }
}

std::u16string FromUtf8(std::string_view utf8) {
  std::u16string out(CountUnits(utf8), u'\0');
  Decode(utf8, out.data());
  return out;
}

std::string ToUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size();) {
    char32_t cp = NextCodePoint(units, i);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

bool EqualsUtf8(std::u16string_view units, std::string_view utf8) {
  // ASCII keys are the common case: compare byte for unit until something wider turns up.
  size_t u = 0;
  size_t b = 0;
  while (b < utf8.size()) {
    char32_t cp = NextCodePoint(utf8, b);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      if (u + 2 > units.size() || units[u] != 0xD800 + (cp >> 10) || units[u + 1] != 0xDC00 + (cp & 0x3FF))
        return false;
      u += 2;
    } else {
      if (u >= units.size() || units[u] != cp) return false;
      ++u;
    }
  }
  return u == units.size();
}

}  // namespace game::Utf16Text
