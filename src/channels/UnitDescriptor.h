#pragma once
// Coded unit descriptors: a channel unit field (10 bytes in the test file) whose first byte is
// TAB (text form: TAB, four digits of displayed-unit code, one digit of decimals, optionally
// three digits of base unit) or VT (packed form: little-endian word at bytes 1-2 with the unit
// code in its low 12 bits and the decimals in its high 4 bits, base unit in byte 9).

#include <cstddef>
#include <string_view>

// At most this many bytes of a unit text are ever read.
inline constexpr std::size_t kUnitFieldSize = 10;

// True when the first byte is TAB (9) or VT (11).
[[nodiscard]] bool IsUnitDescriptor(std::string_view unit);

// Starts from unit code -1, decimals 1, base unit -1. Packed form: always true (base unit 0
// means none). Text form: false with unit code -1 when bytes 1-4 do not begin with a number,
// false with decimals 1 when byte 5 is not a digit, else true. Any other first byte: false.
// Bytes past the end of the view (or past 10) read as NUL.
[[nodiscard]] bool ParseUnitDescriptor(std::string_view unit, int& unitCode, int& decimals,
                                       int& baseUnit);
