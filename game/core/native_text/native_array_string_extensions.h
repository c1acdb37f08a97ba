#pragma once
// Helpers between plain strings, native 16-bit arrays and ArrayString slices.

#include <string_view>

#include "engine/jobs/native_array.h"
#include "game/core/native_text/array_string.h"

namespace game::NativeArrayStringExtensions {

// Copies the text's units to the front of the array when the array is at least as long;
// copies nothing otherwise.
void CopyTo(std::u16string_view text, engine::NativeArray<char16_t>& array);
void CopyTo(std::string_view utf8, engine::NativeArray<char16_t>& array);

// The game's own number conversion for JSON text: optional sign, digits with at most one
// point, an optional exponent. It is deliberately not correctly rounded (see the .cpp), so
// stories read the same numbers they always have. Returns false on malformed text.
bool TryParseDouble(const ArrayString::Slice& text, double& result);
bool TryParseDouble(std::u16string_view text, double& result);
// The same over 8-bit text; any byte outside ASCII makes it fail.
bool TryParseDouble(std::string_view text, double& result);

}  // namespace game::NativeArrayStringExtensions
