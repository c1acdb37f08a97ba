#pragma once
// Conversions between the game's UTF-8 strings and the UTF-16 code units of native text.
// Malformed input (stray continuation bytes, lone surrogates) becomes U+FFFD rather than an
// error, so diagnostics and log lines can always be produced.

#include <cstddef>
#include <string>
#include <string_view>

namespace game::Utf16Text {

// Number of UTF-16 units that Decode writes for this UTF-8 text.
size_t CountUnits(std::string_view utf8);
// Writes the UTF-16 units of the text to `out`, which holds at least CountUnits(utf8) units.
void Decode(std::string_view utf8, char16_t* out);

std::u16string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u16string_view units);

// Whether the units spell exactly the UTF-8 text, without building either form.
bool EqualsUtf8(std::u16string_view units, std::string_view utf8);

}  // namespace game::Utf16Text
