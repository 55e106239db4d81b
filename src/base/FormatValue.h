#pragma once
// A channel's value through its unit's number format, which comes from the sensors database or
// the user's preferences and so is checked before printf sees it.

#include <string>
#include <string_view>

namespace base {

// The value through format when it is literal text, "%%" and exactly one conversion of f, F, e,
// E, g, G (flags, width and precision of up to two digits, no "*", no length modifier but "l") or
// of d, i, u (the value truncated toward zero and kept within 32 bits), in the "C" locale. Any
// other format (no conversion, two, "%s", "%n", "*", ...) gives the value through "%.2f".
[[nodiscard]] std::string FormatValue(std::string_view format, double value);

} // namespace base
