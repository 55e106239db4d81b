#pragma once
// Locale-free trimming and case folding of texts whose markup is ASCII (INI keys, number texts,
// connection strings, math expressions). Bytes >= 0x80 are never touched, so UTF-8 survives.

#include <string>
#include <string_view>

namespace platform {

// What TrimBlanks removes unless told otherwise: space, tab, carriage return, line feed,
// vertical tab and form feed, as the "C" locale's isspace.
inline constexpr std::string_view kAsciiBlanks = " \t\r\n\v\f";

// The text without leading and trailing bytes of set.
[[nodiscard]] std::string_view TrimBlanks(std::string_view text,
                                          std::string_view set = kAsciiBlanks);

// 'A'..'Z' become 'a'..'z'; every other byte stays.
[[nodiscard]] char AsciiLower(char c);
[[nodiscard]] std::string AsciiLower(std::string_view text);

} // namespace platform
