#include "platform/TextEncoding.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace platform {
namespace {

// 0x80..0x9F; the undefined bytes keep their C1 code point.
constexpr char32_t kHighTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
        minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
        minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
        minimum = 0x10000;
    } else {
        ++i;
        return kBadUtf8;
    }
    if (i + static_cast<std::size_t>(len) > text.size()) {
        ++i;
        return kBadUtf8;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kBadUtf8;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kBadUtf8;
    }
    i += static_cast<std::size_t>(len);
    return cp;
}

char32_t Cp1252CodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        return kHighTable[byte - 0x80];
    }
    return byte;
}

int Cp1252ByteOf(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<int>(cp);
    }
    for (int k = 0; k < 32; ++k) {
        if (kHighTable[k] == cp) {
            return 0x80 + k;
        }
    }
    return -1;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else {
            AppendUtf8(out, Cp1252CodePoint(b));
        }
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        const char32_t cp = DecodeUtf8(utf8, i);
        const int byte = cp == kBadUtf8 ? -1 : Cp1252ByteOf(cp);
        out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    }
    return out;
}

std::string FixedFieldToUtf8(const char* field, std::size_t width) {
    if (field == nullptr) {
        return {};
    }
    const void* zero = std::memchr(field, 0, width);
    const std::size_t len =
        zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - field) : width;
    return Cp1252ToUtf8(std::string_view(field, len));
}

void Utf8ToFixedField(std::string_view utf8, char* field, std::size_t width, bool keepTerminator) {
    if (field == nullptr || width == 0) {
        return;
    }
    const std::string bytes = Utf8ToCp1252(utf8);
    const std::size_t room = keepTerminator ? width - 1 : width;
    const std::size_t n = std::min(room, bytes.size());
    std::memcpy(field, bytes.data(), n);
    std::memset(field + n, 0, width - n);
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
        } else if (DecodeUtf8(text, i) == kBadUtf8) {
            return false;
        }
    }
    return true;
}

std::string TruncateUtf8(std::string_view utf8, std::size_t maxBytes) {
    if (utf8.size() <= maxBytes) {
        return std::string(utf8);
    }
    std::size_t cut = maxBytes;
    // Step back over continuation bytes so that no character is split.
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return std::string(utf8.substr(0, cut));
}

std::size_t CountUtf8Characters(std::string_view utf8) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < utf8.size(); ++count) {
        (void)DecodeUtf8(utf8, i);
    }
    return count;
}

std::string_view Utf8Characters(std::string_view utf8, std::size_t first, std::size_t count) {
    std::size_t begin = 0;
    for (std::size_t n = 0; n < first && begin < utf8.size(); ++n) {
        (void)DecodeUtf8(utf8, begin);
    }
    std::size_t end = begin;
    for (std::size_t n = 0; n < count && end < utf8.size(); ++n) {
        (void)DecodeUtf8(utf8, end);
    }
    return utf8.substr(begin, end - begin);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace platform
