#pragma once
// Numbers in files and texts, independent of the user's locale: "%f" always writes a dot.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// printf formatting in the "C" locale, whatever the process locale is.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Like sscanf "%d": leading blanks, an optional sign, then digits. False when no digit follows.
// Values beyond 32 bits wrap modulo 2^32 instead of being undefined.
[[nodiscard]] bool ScanInt(std::string_view text, int32_t& value, std::size_t* consumed = nullptr);

// Like sscanf "%u" (a leading minus negates modulo 2^32).
[[nodiscard]] bool ScanUnsigned(std::string_view text, uint32_t& value,
                                std::size_t* consumed = nullptr);

// Like sscanf "%x": optional "0x", hexadecimal digits, wrapping modulo 2^32.
[[nodiscard]] bool ScanHex(std::string_view text, uint32_t& value, std::size_t* consumed = nullptr);

// Like sscanf "%lf" in the "C" locale: leading blanks, then the longest number strtod reads.
[[nodiscard]] bool ScanDouble(std::string_view text, double& value,
                              std::size_t* consumed = nullptr);

// Whole-text parses: the text (after trimming blanks) must be exactly one number.
[[nodiscard]] bool ParseInt(std::string_view text, int32_t& value);
[[nodiscard]] bool ParseDouble(std::string_view text, double& value);

} // namespace platform
