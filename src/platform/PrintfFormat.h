#pragma once
// printf formats that come from outside the code (a database row, a settings file, a list's
// owner), checked before printf sees them: one number's conversion with text around it, never
// one that reads a text, writes through a pointer or takes a second argument.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The conversions a format may hold for a double, and for a number that may also be shown as an
// integer.
inline constexpr std::string_view kDoubleConversions = "feEgG";
inline constexpr std::string_view kNumberConversions = "diuxXfFeEgG";

// A format split around its conversion. The texts are literal: "%%" is already "%".
struct SNumberFormat {
    std::string m_before;
    std::string m_spec;    // "%", flags, width and precision, without the conversion letter
    std::string m_length;  // the length modifier as written ("l", "hh", "L"), not in m_spec
    char m_conversion = 0; // 0 when the format is text only
    std::string m_after;
};

// The format when it holds text, "%%" and at most one conversion of the set, with flags "-+ #0",
// and a width and a precision of at most two digits each; length modifiers (h, l, L) are
// dropped, since the number is passed as the conversion wants it. nullopt for anything else.
[[nodiscard]] std::optional<SNumberFormat>
ParseNumberFormat(std::string_view format, std::string_view conversions = kNumberConversions);

// The value through a parsed format, in the "C" locale. Integer conversions take the value
// truncated toward zero and kept within 32 bits (NaN gives 0).
[[nodiscard]] std::string FormatNumber(const SNumberFormat& format, double value);

// The value through format when it is exactly one f, e, E, g or G conversion with text and "%%"
// around it, else through defaultFormat, the caller's own literal of the same kind.
[[nodiscard]] std::string FormatDouble(std::string_view format, double value,
                                       std::string_view defaultFormat);

} // namespace platform
