/*
 * Maps a parser code to its fixed text, which each exception stores when it is constructed, so
 * GetMessage needs no lookup.
 */
#include "gps/CParserException.h"

#include <array>

namespace {

// Indexed by code, so the order must match ParserError.
constexpr std::array<const char*, 8> kTexts = {
    "Error opening file raw!",
    "Error opening file gps!",
    "Error opening file kml!",
    "Raw file structure unknown!",
    "Gps file structure unknown!",
    "Gps samples not found!",
    "Unknown Error!",
    "Error writing file kml!",
};

} // namespace

const char* ParserErrorText(int code) {
    if (code < 0 || code >= static_cast<int>(kTexts.size())) {
        return kTexts[static_cast<int>(ParserError::Unknown)];
    }
    return kTexts[static_cast<std::size_t>(code)];
}

CParserException::CParserException(int code) : m_code(code), m_message(ParserErrorText(code)) {}
