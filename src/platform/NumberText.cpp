/*
 * Formats and scans numbers without regard to the locale the program has set. The integer and hex
 * scanners share the handling of blanks, sign and result, and accept text that goes on after the
 * number, reporting where they stopped. The Parse functions build on them and insist that the
 * whole trimmed text is consumed. On failure the caller's value is left unchanged.
 */
#include "platform/NumberText.h"
#include "platform/AsciiText.h"

#include <cerrno>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace platform {
namespace {

locale_t CLocale() {
    // Created once and never freed, since every later format and scan uses it.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

std::size_t SkipBlanks(std::string_view text) {
    const std::size_t i = text.find_first_not_of(kAsciiBlanks);
    return i == std::string_view::npos ? text.size() : i;
}

// The blanks and an optional sign before a number's digits: the index of the first digit.
std::size_t SkipBlanksAndSign(std::string_view text, bool& negative) {
    std::size_t i = SkipBlanks(text);
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}

// The end of a scan over the digits from digitsStart to end: false when there were none.
bool FinishScan(std::size_t digitsStart, std::size_t end, uint32_t v, bool negative,
                uint32_t& value, std::size_t* consumed) {
    if (end == digitsStart) {
        return false;
    }
    // Unsigned negation wraps modulo 2^32, so "-5" gives 4294967291, which ScanInt turns back into
    // -5.
    value = negative ? 0u - v : v;
    if (consumed != nullptr) {
        *consumed = end;
    }
    return true;
}

// A whole text (blanks around it allowed) as one number of the scanner.
template <typename T, typename Scan> bool ParseWhole(std::string_view text, T& value, Scan scan) {
    const std::string_view t = TrimBlanks(text);
    std::size_t used = 0;
    T v{};
    // " 12 " is trimmed and passes with two characters used; "12a" fails because two of its three
    // are used.
    if (!scan(t, v, &used) || used != t.size()) {
        return false;
    }
    value = v;
    return true;
}

} // namespace

std::string FormatC(const char* format, ...) {
    // uselocale affects just the calling thread, and the previous locale must be put back before
    // returning.
    const locale_t previous = uselocale(CLocale());
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args, so a second pass for long results needs its own copy.
    va_copy(copy, args);
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string out;
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof small) {
        out.assign(small, static_cast<std::size_t>(n));
    } else if (n >= 0) {
        // n leaves out the terminator: a result of 256 characters misses the small buffer and
        // needs 257 bytes, then the extra one is cut off. A negative n yields an empty string.
        out.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, copy);
        out.resize(static_cast<std::size_t>(n));
    }
    va_end(copy);
    uselocale(previous);
    return out;
}

bool ScanUnsigned(std::string_view text, uint32_t& value, std::size_t* consumed) {
    bool negative = false;
    std::size_t i = SkipBlanksAndSign(text, negative);
    const std::size_t digitsStart = i;
    uint32_t v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Large numbers wrap instead of failing: "4294967297" gives 1.
        v = v * 10u + static_cast<uint32_t>(text[i] - '0');
        ++i;
    }
    return FinishScan(digitsStart, i, v, negative, value, consumed);
}

bool ScanInt(std::string_view text, int32_t& value, std::size_t* consumed) {
    uint32_t u = 0;
    if (!ScanUnsigned(text, u, consumed)) {
        return false;
    }
    value = static_cast<int32_t>(u);
    return true;
}

bool ScanHex(std::string_view text, uint32_t& value, std::size_t* consumed) {
    bool negative = false;
    std::size_t i = SkipBlanksAndSign(text, negative);
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        // The prefix is skipped when a hex digit follows it. In "0xg" the scan reads the 0 and
        // stops at the x, with one character consumed.
        const char c = i + 2 < text.size() ? text[i + 2] : '\0';
        const bool hexFollows =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (hexFollows) {
            i += 2;
        }
    }
    const std::size_t digitsStart = i;
    uint32_t v = 0;
    while (i < text.size()) {
        const char c = text[i];
        uint32_t d = 0;
        if (c >= '0' && c <= '9') {
            d = static_cast<uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            d = static_cast<uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            d = static_cast<uint32_t>(c - 'A' + 10);
        } else {
            break;
        }
        v = (v << 4) | d;
        ++i;
    }
    return FinishScan(digitsStart, i, v, negative, value, consumed);
}

bool ScanDouble(std::string_view text, double& value, std::size_t* consumed) {
    // strtod needs a terminated text; numbers are short, so copy at most a bounded prefix.
    const std::size_t start = SkipBlanks(text);
    std::string buffer(text.substr(start, 400));
    char* end = nullptr;
    errno = 0;
    const double v = strtod_l(buffer.c_str(), &end, CLocale());
    // strtod leaves end at the start when it found no number.
    if (end == buffer.c_str()) {
        return false;
    }
    value = v;
    if (consumed != nullptr) {
        *consumed = start + static_cast<std::size_t>(end - buffer.c_str());
    }
    return true;
}

bool ParseInt(std::string_view text, int32_t& value) {
    return ParseWhole(text, value, ScanInt);
}

bool ParseDouble(std::string_view text, double& value) {
    return ParseWhole(text, value, ScanDouble);
}

} // namespace platform
