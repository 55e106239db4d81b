/*
 * Decodes a coded unit field in one of two layouts, chosen by its first byte. Bytes are fetched
 * through helpers that bound the index by both the view's length and the field size, so the parser
 * makes no length checks of its own. The outputs get their defaults first and are then overwritten
 * step by step.
 */
#include "channels/UnitDescriptor.h"

#include "platform/NumberText.h"

#include <algorithm>

#include <cstdint>
#include <string>

namespace {

unsigned char ByteAt(std::string_view unit, std::size_t i) {
    return i < unit.size() && i < kUnitFieldSize ? static_cast<unsigned char>(unit[i]) : 0;
}

// Up to n bytes from position i, stopping at a NUL.
std::string_view Slice(std::string_view unit, std::size_t i, std::size_t n) {
    const std::size_t end = std::min(unit.size(), kUnitFieldSize);
    if (i >= end) {
        return {};
    }
    std::string_view s = unit.substr(i, std::min(n, end - i));
    const std::size_t nul = s.find('\0');
    return nul == std::string_view::npos ? s : s.substr(0, nul);
}

} // namespace

bool IsUnitDescriptor(std::string_view unit) {
    const unsigned char first = ByteAt(unit, 0);
    return first == 9 || first == 11;
}

bool ParseUnitDescriptor(std::string_view unit, int& unitCode, int& decimals, int& baseUnit) {
    unitCode = -1;
    decimals = 1;
    baseUnit = -1;
    const unsigned char first = ByteAt(unit, 0);
    if (first == 11) {
        // Bytes 0x05 and 0x21 make the word 0x2105: unit code 0x105, which is 261, and 2 decimals.
        const unsigned word = ByteAt(unit, 1) | (static_cast<unsigned>(ByteAt(unit, 2)) << 8);
        unitCode = static_cast<int>(word & 0x0FFF);
        decimals = static_cast<int>(word >> 12);
        baseUnit = ByteAt(unit, 9);
        return true;
    }
    if (first != 9) {
        return false;
    }
    int32_t code = 0;
    if (!platform::ScanInt(Slice(unit, 1, 4), code)) {
        unitCode = -1;
        return false;
    }
    // Stored before the decimals are checked, so a false result can still come with a unit code.
    unitCode = code;
    const unsigned char d = ByteAt(unit, 5);
    if (d < '0' || d > '9') {
        return false;
    }
    decimals = d - '0';
    if (ByteAt(unit, 6) != 0) {
        int32_t base = 0;
        // A base unit that does not scan stays -1 without failing the parse.
        if (platform::ScanInt(Slice(unit, 6, 3), base)) {
            baseUnit = base;
        }
    }
    return true;
}
