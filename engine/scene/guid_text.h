#pragma once
// The one text form of a GUID in content, "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", and its 16
// bytes: the first group as a 4-byte number, the second and third as 2-byte numbers, each
// least significant byte first, then the last 8 bytes in the order written.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class GuidText {
 public:
  // The bytes of a GUID text; nothing for any other text (wrong length, misplaced hyphen,
  // a character that is not a hexadecimal digit).
  static std::optional<std::array<uint8_t, 16>> Parse(std::string_view text);
  // The text of 16 bytes, lower case.
  static std::string Format(const std::array<uint8_t, 16>& bytes);
};

}  // namespace engine
