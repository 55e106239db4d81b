/*
 * Trims and lower-cases by comparing bytes, without consulting the locale; trimming returns a view
 * into the caller's text, which must outlive it.
 */
#include "platform/AsciiText.h"

namespace platform {

std::string_view TrimBlanks(std::string_view text, std::string_view set) {
    const std::size_t first = text.find_first_not_of(set);
    if (first == std::string_view::npos) {
        return {};
    }
    // Cannot be npos: a byte outside set was found above.
    const std::size_t last = text.find_last_not_of(set);
    return text.substr(first, last - first + 1);
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = AsciiLower(c);
    }
    return out;
}

} // namespace platform
