/*
 * Turns a double into text in stages: special values first, then whole numbers through an integer
 * conversion, and the rest from the digits and exponent that to_chars yields. For those, the place
 * of the decimal point picks one of four layouts. FormatNumber does the same into a new string.
 */
#include "platform/ink/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace platform::ink {

void AppendNumber(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-Infinity" : "Infinity";
    return;
  }
  // Both zeros compare equal to 0, so -0.0 prints without a minus sign.
  if (value == 0) {
    out += '0';
    return;
  }
  // Whole numbers below 2^53 are by far the most common: print them directly.
  if (std::fabs(value) < 9007199254740992.0 && value == std::floor(value) && std::fabs(value) < 1e21) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
    out.append(buf, res.ptr);
    return;
  }
  // Shortest round-trip digits in scientific form: d[.ddd]e[+-]x.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
  bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  size_t epos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, epos))
    if (c != '.') digits += c;
  int exp10 = std::atoi(std::string(sci.substr(epos + 1)).c_str());
  int k = static_cast<int>(digits.size());
  // For 2.5 the digits are 25 and n is 1, so the point goes after the first digit. For 1.5e-7 they
  // are 15 and n is -6, just too small for plain notation.
  int n = exp10 + 1;  // value = 0.digits * 10^n
  if (negative) out += '-';
  if (k <= n && n <= 21) {
    out += digits;
    out.append(static_cast<size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out.append(digits, 0, static_cast<size_t>(n));
    out += '.';
    out.append(digits, static_cast<size_t>(n), std::string::npos);
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-n), '0');
    out += digits;
  } else {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out.append(digits, 1, std::string::npos);
    }
    out += 'e';
    out += n - 1 >= 0 ? '+' : '-';
    out += std::to_string(std::abs(n - 1));
  }
}

std::string FormatNumber(double value) {
  std::string s;
  AppendNumber(s, value);
  return s;
}

}  // namespace platform::ink
