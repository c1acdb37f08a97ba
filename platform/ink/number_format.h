#pragma once
// Numbers printed the way ink stories print them: ECMAScript Number-to-string rules
// (shortest round-trip digits, plain notation for decimal exponents -6..20, otherwise
// "1e+21" / "1.5e-7"; "Infinity", "NaN"; a whole number has no decimal point).
#include <cmath>
#include <cstdint>
#include <string>

namespace platform::ink {

// A number as a 64-bit integer, truncated toward zero and held within +-2^53 (where
// doubles stop being exact), so that sums of two stay in range; NaN gives 0.
inline int64_t ToInt64(double d) {
  constexpr double kLimit = 9007199254740992.0;
  if (std::isnan(d)) return 0;
  if (d > kLimit) return static_cast<int64_t>(kLimit);
  if (d < -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(d);
}

// The same held within the range of int.
inline int ToInt32(double d) {
  int64_t i = ToInt64(d);
  return i > INT32_MAX ? INT32_MAX : i < INT32_MIN ? INT32_MIN : static_cast<int>(i);
}

void AppendNumber(std::string& out, double value);
std::string FormatNumber(double value);

}  // namespace platform::ink
