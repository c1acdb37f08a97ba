#pragma once
// Numbers printed the way ink stories print them: ECMAScript Number-to-string rules
// (shortest round-trip digits, plain notation for decimal exponents -6..20, otherwise
// "1e+21" / "1.5e-7"; "Infinity", "NaN"; a whole number has no decimal point).
#include <string>

namespace platform::ink {

void AppendNumber(std::string& out, double value);
std::string FormatNumber(double value);

}  // namespace platform::ink
