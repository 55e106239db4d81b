#pragma once
// Texts of fixed-width record fields taken and stored as their bytes (Windows-1252), without
// conversion: the math engine and the math-channel definitions work on those bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace data {

// The bytes up to the first zero byte, never past the field.
inline std::string RawFieldText(const void* field, std::size_t width) {
    const char* p = static_cast<const char*>(field);
    const std::size_t n = static_cast<std::size_t>(std::find(p, p + width, '\0') - p);
    return std::string(p, n);
}

// At most width - 1 bytes of text (up to its first zero byte), zero-padded: always terminated.
inline void SetRawFieldText(void* field, std::size_t width, std::string_view text) {
    char* p = static_cast<char*>(field);
    std::memset(p, 0, width);
    if (width == 0) {
        return;
    }
    const std::size_t end = std::min(text.find('\0'), text.size());
    std::memcpy(p, text.data(), std::min(end, width - 1));
}

// ASCII letters compared without case; every other byte exactly.
inline bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace data
