#pragma once
// Numbers typed into settings pages and dialogs: one rule for every edit that takes a number,
// as "%f" and "%d" read them, but stricter: decimal only, finite, and within the type. Reading
// and formatting never depend on the process locale.

#include <string>
#include <string_view>

namespace base {

// Leading blanks, an optional sign, decimal digits with an optional fraction and exponent; the
// rest of the text is ignored ("12.5abc" reads 12.5). Hexadecimal is not read ("0x1A" reads
// 0). False, value unchanged, when no digit comes first or the number is not finite in the
// type ("abc", "", "-", "nan", "inf", "1e400").
[[nodiscard]] bool ReadTypedDouble(std::string_view text, double& value);
[[nodiscard]] bool ReadTypedFloat(std::string_view text, float& value);
// Leading blanks, an optional sign and decimal digits ("12.5" reads 12); false, value
// unchanged, without a digit or beyond 32 bits.
[[nodiscard]] bool ReadTypedInt(std::string_view text, int& value);

// "%.<decimals>f" (decimals 0 to 9) and "%d", with a point whatever the locale.
[[nodiscard]] std::string FormatTypedDouble(double value, int decimals);
[[nodiscard]] std::string FormatTypedInt(int value);

} // namespace base
