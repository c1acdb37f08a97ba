/*
 * Converts between GUID text and 16 bytes through one table of text positions that both directions
 * share, so Format undoes Parse except that letters come out in lower case.
 */
#include "engine/scene/guid_text.h"

namespace engine {

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// Where each byte's two digits start in the text, in byte order.
constexpr std::array<int, 16> kByteTextPos = {6, 4, 2, 0, 11, 9, 16, 14, 19, 21, 24, 26, 28, 30, 32, 34};
}  // namespace

std::optional<std::array<uint8_t, 16>> GuidText::Parse(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    // Each position is checked here, so HexValue cannot return -1 in the loop below.
    if (hyphen ? text[i] != '-' : HexValue(text[i]) < 0) return std::nullopt;
  }
  std::array<uint8_t, 16> bytes{};
  for (size_t b = 0; b < 16; ++b) {
    const size_t p = static_cast<size_t>(kByteTextPos[b]);
    bytes[b] = static_cast<uint8_t>(HexValue(text[p]) * 16 + HexValue(text[p + 1]));
  }
  return bytes;
}

std::string GuidText::Format(const std::array<uint8_t, 16>& bytes) {
  static const char* kDigits = "0123456789abcdef";
  // The loop overwrites the 32 digit positions and leaves the hyphens at 8, 13, 18 and 23.
  std::string text(36, '-');
  for (size_t b = 0; b < 16; ++b) {
    const size_t p = static_cast<size_t>(kByteTextPos[b]);
    text[p] = kDigits[bytes[b] >> 4];
    text[p + 1] = kDigits[bytes[b] & 15];
  }
  return text;
}

}  // namespace engine
