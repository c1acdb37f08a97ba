/*
 * Decodes one character strictly: the lead byte gives the length, continuation bytes are checked
 * and added, and the value is range-checked last.
 */
#include "engine/io/utf8.h"

namespace engine {

Utf8Char ReadUtf8Char(std::string_view text, size_t at) {
  const auto c = static_cast<uint8_t>(text[at]);
  if (c < 0x80) return {1, c};
  size_t length = 0;
  uint32_t cp = 0;
  if ((c & 0xE0) == 0xC0) {
    length = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    length = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    length = 4;
    cp = c & 0x07;
  } else {
    return {};
  }
  if (length > text.size() - at) return {};
  for (size_t k = 1; k < length; ++k) {
    const auto cc = static_cast<uint8_t>(text[at + k]);
    if ((cc & 0xC0) != 0x80) return {};
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (cc & 0x3F);
  }
  // C1 BF gives 0x7F, which fits one byte, so it is refused.
  if ((length == 2 && cp < 0x80) || (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000) ||
      (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
    return {};
  }
  return {length, cp};
}

}  // namespace engine
