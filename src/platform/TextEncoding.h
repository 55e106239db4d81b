#pragma once
// Windows-1252 <-> UTF-8 at file boundaries. Every text in memory is UTF-8; the legacy files
// and fixed-width record fields hold Windows-1252 bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Every byte maps to one character; the five bytes Windows leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the C1 controls of the same value, so any byte string survives a round trip.
[[nodiscard]] std::string Cp1252ToUtf8(std::string_view bytes);

// A character without a Windows-1252 byte, and every malformed UTF-8 sequence, becomes '?'.
[[nodiscard]] std::string Utf8ToCp1252(std::string_view utf8);

// The Windows-1252 byte of one Unicode code point, or -1 when there is none.
[[nodiscard]] int Cp1252ByteOf(char32_t codePoint);
char32_t Cp1252CodePoint(unsigned char byte);

// A fixed-width field: the text stops at the first zero byte or at the width, never past it.
[[nodiscard]] std::string FixedFieldToUtf8(const char* field, std::size_t width);

// Writes the text into a fixed-width field, zero-padded. With keepTerminator at most
// width - 1 bytes of text are written, so the field always holds a zero byte.
void Utf8ToFixedField(std::string_view utf8, char* field, std::size_t width,
                      bool keepTerminator = true);

// True when the text is well-formed UTF-8 (no overlong forms, surrogates or stray bytes).
[[nodiscard]] bool IsValidUtf8(std::string_view text);

// What DecodeUtf8 gives for a malformed sequence.
inline constexpr char32_t kBadUtf8 = 0xFFFFFFFF;

// The code point at text[i] (i < text.size()), advancing i past it. A malformed sequence (stray
// or cut bytes, overlong forms, surrogates, beyond U+10FFFF) gives kBadUtf8 and skips one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& i);

// Equal but for the case of letters (std::tolower on each byte).
[[nodiscard]] bool EqualsNoCase(std::string_view a, std::string_view b);

// Cuts a UTF-8 text to at most maxBytes bytes without splitting a character.
[[nodiscard]] std::string TruncateUtf8(std::string_view utf8, std::size_t maxBytes);

// Characters of a UTF-8 text; each byte of a malformed sequence counts as one, as DecodeUtf8
// steps over it.
[[nodiscard]] std::size_t CountUtf8Characters(std::string_view utf8);

// The count characters from character first on (fewer at the end of the text, empty past it),
// counted as CountUtf8Characters counts them; a view into utf8.
[[nodiscard]] std::string_view Utf8Characters(std::string_view utf8, std::size_t first,
                                              std::size_t count);

} // namespace platform
