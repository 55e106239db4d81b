#include "platform/PrintfFormat.h"

#include "platform/NumberText.h"
#include "platform/SoftAssert.h"

#include <cmath>
#include <limits>

namespace platform {

namespace {

// Two digits bound what one number can make printf write, whatever the format's origin.
constexpr int kMaxDigits = 2;
constexpr std::string_view kFlags = "-+ #0";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Copies the digits at format[i] into spec; false when there are more than kMaxDigits.
bool ReadDigits(std::string_view format, std::size_t& i, std::string& spec) {
    int digits = 0;
    while (i < format.size() && IsDigit(format[i])) {
        spec += format[i++];
        if (++digits > kMaxDigits) {
            return false;
        }
    }
    return true;
}

// The conversion whose "%" is just before format[i]; i ends on its letter.
bool ReadConversion(std::string_view format, std::size_t& i, std::string_view conversions,
                    SNumberFormat& out) {
    std::string spec = "%";
    while (i < format.size() && kFlags.find(format[i]) != std::string_view::npos) {
        spec += format[i++];
    }
    if (!ReadDigits(format, i, spec)) {
        return false;
    }
    if (i < format.size() && format[i] == '.') {
        spec += format[i++];
        if (!ReadDigits(format, i, spec)) {
            return false;
        }
    }
    std::string length;
    while (i < format.size() && (format[i] == 'l' || format[i] == 'h' || format[i] == 'L')) {
        length += format[i++];
    }
    if (i >= format.size() || conversions.find(format[i]) == std::string_view::npos) {
        return false;
    }
    out.m_spec = std::move(spec);
    out.m_length = std::move(length);
    out.m_conversion = format[i];
    return true;
}

std::string Convert(const SNumberFormat& format, double value) {
    const char c = format.m_conversion;
    if (kDoubleConversions.find(c) != std::string_view::npos || c == 'F') {
        return FormatC((format.m_spec + c).c_str(), value);
    }
    double whole = std::isfinite(value) ? std::trunc(value) : 0.0;
    whole = std::fmax(whole, static_cast<double>(std::numeric_limits<int>::min()));
    whole = std::fmin(whole, static_cast<double>(std::numeric_limits<int>::max()));
    const int number = static_cast<int>(whole);
    if (c == 'd' || c == 'i') {
        return FormatC((format.m_spec + 'd').c_str(), number);
    }
    return FormatC((format.m_spec + c).c_str(), static_cast<unsigned>(number));
}

} // namespace

std::optional<SNumberFormat> ParseNumberFormat(std::string_view format,
                                               std::string_view conversions) {
    SNumberFormat out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        std::string& text = out.m_conversion == 0 ? out.m_before : out.m_after;
        if (c != '%') {
            text += c;
        } else if (i + 1 < format.size() && format[i + 1] == '%') {
            text += '%';
            ++i;
        } else if (out.m_conversion != 0 || !ReadConversion(format, ++i, conversions, out)) {
            return std::nullopt;
        }
    }
    return out;
}

std::string FormatNumber(const SNumberFormat& format, double value) {
    std::string out = format.m_before;
    if (format.m_conversion != 0) {
        out += Convert(format, value);
    }
    out += format.m_after;
    return out;
}

std::string FormatDouble(std::string_view format, double value, std::string_view defaultFormat) {
    std::optional<SNumberFormat> parsed;
    // printf would stop at a zero byte: such a format is not what its source says.
    if (format.find('\0') == std::string_view::npos) {
        parsed = ParseNumberFormat(format, kDoubleConversions);
    }
    if (!parsed || parsed->m_conversion == 0) {
        parsed = ParseNumberFormat(defaultFormat, kDoubleConversions);
        ANALYSIS_ASSERT(parsed && parsed->m_conversion != 0, return {});
    }
    return FormatNumber(*parsed, value);
}

} // namespace platform
