#include "base/TypedNumber.h"

#include "platform/AsciiText.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace base {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    return i;
}

std::size_t SkipBlanksAndSign(std::string_view text) {
    std::size_t i = text.find_first_not_of(platform::kAsciiBlanks);
    if (i == std::string_view::npos) {
        return text.size();
    }
    if (text[i] == '+' || text[i] == '-') {
        ++i;
    }
    return i;
}

// The blanks, sign and digits of an integer: the length of that prefix, 0 without a digit.
std::size_t IntegerPrefix(std::string_view text) {
    const std::size_t i = SkipBlanksAndSign(text);
    const std::size_t end = SkipDigits(text, i);
    return end == i ? 0 : end;
}

// The blanks, sign, digits, fraction and exponent of a decimal number; 0 when no digit comes
// before or right after the point. An exponent without digits is left out, as "%f" leaves it.
std::size_t DecimalPrefix(std::string_view text) {
    const std::size_t i = SkipBlanksAndSign(text);
    const std::size_t integerEnd = SkipDigits(text, i);
    bool digits = integerEnd > i;
    std::size_t end = integerEnd;
    if (end < text.size() && text[end] == '.') {
        const std::size_t fractionEnd = SkipDigits(text, end + 1);
        digits = digits || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!digits) {
        return 0;
    }
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t e = end + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) {
            ++e;
        }
        const std::size_t exponentEnd = SkipDigits(text, e);
        if (exponentEnd > e) {
            end = exponentEnd;
        }
    }
    return end;
}

} // namespace

bool ReadTypedDouble(std::string_view text, double& value) {
    const std::size_t length = DecimalPrefix(text);
    double read = 0.0;
    // Only the decimal prefix reaches the scanner, which would also take "0x1A", "nan" or "inf".
    if (length == 0 || !platform::ScanDouble(text.substr(0, length), read) ||
        !std::isfinite(read)) {
        return false;
    }
    value = read;
    return true;
}

bool ReadTypedFloat(std::string_view text, float& value) {
    double read = 0.0;
    if (!ReadTypedDouble(text, read) ||
        std::fabs(read) > static_cast<double>(std::numeric_limits<float>::max())) {
        return false;
    }
    value = static_cast<float>(read);
    return true;
}

bool ReadTypedInt(std::string_view text, int& value) {
    const std::size_t length = IntegerPrefix(text);
    if (length == 0) {
        return false;
    }
    const std::string_view digits = text.substr(0, length);
    // The scanner wraps beyond 32 bits; the same digits as a double tell whether they fit.
    double magnitude = 0.0;
    std::int32_t read = 0;
    if (!platform::ScanDouble(digits, magnitude) || !platform::ScanInt(digits, read) ||
        magnitude < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        magnitude > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return false;
    }
    value = read;
    return true;
}

std::string FormatTypedDouble(double value, int decimals) {
    return platform::FormatC("%.*f", std::clamp(decimals, 0, 9), value);
}

std::string FormatTypedInt(int value) {
    return platform::FormatC("%d", value);
}

} // namespace base
