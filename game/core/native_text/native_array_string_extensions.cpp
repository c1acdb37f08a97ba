#include "game/core/native_text/native_array_string_extensions.h"

#include <cmath>
#include <cstring>

#include "game/core/native_text/utf16_text.h"

namespace game::NativeArrayStringExtensions {

namespace {

bool IsWhitespace(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u' '; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Digits weighted 1, 10, 100, ... from the last towards the first, summed in that order.
// A zero digit adds nothing; skipping it keeps a long run of zeros at 0 instead of 0 × inf.
template <typename View>
double IntegerValue(View digits) {
  double sum = 0.0;
  double weight = 1.0;
  for (size_t i = digits.size(); i-- > 0;) {
    int d = digits[i] - u'0';
    if (d) sum += d * weight;
    weight *= 10.0;
  }
  return sum;
}

// Over UTF-16 units or 8-bit characters alike: everything it accepts is ASCII.
template <typename View>
bool ParseDouble(View s, double& result) {
  result = 0.0;
  size_t begin = 0;
  size_t end = s.size();
  while (begin < end && IsWhitespace(s[begin])) ++begin;
  while (end > begin && IsWhitespace(s[end - 1])) --end;
  bool negative = false;
  if (begin < end && (s[begin] == u'+' || s[begin] == u'-')) negative = s[begin++] == u'-';

  // Positions of the point and the exponent letter, and where the exponent's digits start.
  size_t point = View::npos;
  size_t exponent = View::npos;
  size_t exponentDigits = end;
  bool exponentNegative = false;
  bool sawDigit = false;
  for (size_t i = begin; i < end; ++i) {
    char16_t c = s[i];
    if (IsDigit(c)) {
      sawDigit = true;
    } else if (c == u'.') {
      if (point != View::npos || exponent != View::npos) return false;
      point = i;
    } else if (c == u'e' || c == u'E') {
      if (exponent != View::npos || !sawDigit) return false;
      exponent = i;
      exponentDigits = i + 1;
    } else if (c == u'+' || c == u'-') {
      if (exponent == View::npos || i != exponent + 1 || i + 1 >= end) return false;
      exponentNegative = c == u'-';
      exponentDigits = i + 1;
    } else {
      return false;
    }
  }
  if (exponent != View::npos && exponentDigits >= end) return false;

  size_t mantissaEnd = exponent != View::npos ? exponent : end;
  size_t integerEnd = point != View::npos ? point : mantissaEnd;
  double integerPart = IntegerValue(s.substr(begin, integerEnd - begin));

  // Fraction digits weighted 0.1, 0.01, ... (each the previous times 0.1), from the first on.
  double fractionPart = 0.0;
  if (point != View::npos) {
    double weight = 0.1;
    for (size_t i = point + 1; i < mantissaEnd; ++i) {
      fractionPart += (s[i] - u'0') * weight;
      weight *= 0.1;
    }
  }

  double value = fractionPart + integerPart;
  if (exponent != View::npos && value != 0.0) {
    double power = IntegerValue(s.substr(exponentDigits, end - exponentDigits));
    value *= std::pow(10.0, exponentNegative ? -power : power);
  }
  result = negative ? -value : value;
  return true;
}

}  // namespace

void CopyTo(std::u16string_view text, engine::NativeArray<char16_t>& array) {
  if (array.Length() < text.size() || text.empty()) return;
  std::memcpy(array.data(), text.data(), text.size() * sizeof(char16_t));
}

void CopyTo(std::string_view utf8, engine::NativeArray<char16_t>& array) {
  CopyTo(std::u16string_view(Utf16Text::FromUtf8(utf8)), array);
}

bool TryParseDouble(const ArrayString::Slice& text, double& result) { return ParseDouble(text.View(), result); }
bool TryParseDouble(std::u16string_view text, double& result) { return ParseDouble(text, result); }
bool TryParseDouble(std::string_view text, double& result) { return ParseDouble(text, result); }

}  // namespace game::NativeArrayStringExtensions
