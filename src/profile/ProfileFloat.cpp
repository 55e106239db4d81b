/*
 * Turns floats into profile text and back without losing a bit of a finite value. FormatFloat
 * tries the fixed form first and keeps it only if ReadsBackAs confirms it; WriteFloat stores that
 * text, and ReadFloat parses it as a float, with a wider second try.
 */
#include "profile/ProfileFloat.h"

#include "base/IMarkup.h"
#include "platform/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace profile {

namespace {

// The whole text must be used up and the value must match exactly; a partial parse counts as
// failure.
bool ReadsBackAs(const std::string& text, float value) {
    float back = 0.0f;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, back);
    return ec == std::errc() && ptr == end && back == value;
}

} // namespace

std::string FormatFloat(float value) {
    if (std::isfinite(value)) {
        std::string fixed = platform::FormatC("%f", static_cast<double>(value));
        if (ReadsBackAs(fixed, value)) {
            return fixed;
        }
    }
    // 64 characters hold the shortest form of any float, so the "0" below is only a guard.
    char buffer[64];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string("0");
}

bool WriteFloat(IMarkup& markup, const char* name, float value) {
    return markup.SetChildValue(name, FormatFloat(value));
}

float ReadFloat(IMarkup& markup, const char* name, float def) {
    std::string text;
    markup.GetChildValue(text, name, "");
    std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) {
        return def;
    }
    // Parsed as a float directly, so that the shortest form reads back bit for bit.
    float value = 0.0f;
    // Text after the number is ignored: "3.5 m" gives 3.5.
    const char* first = text.data() + start;
    const auto [ptr, ec] = std::from_chars(first, text.data() + text.size(), value);
    if (ec == std::errc() && ptr != first) {
        return value;
    }
    // Second try for text the float parser refuses, such as a leading plus sign or a number
    // outside float range.
    double wide = 0.0;
    if (!platform::ScanDouble(text, wide) || std::isnan(wide)) {
        return def;
    }
    // Converting a double beyond float range is undefined, so a scanned 1e39 becomes infinity here
    // instead.
    if (std::fabs(wide) > static_cast<double>(std::numeric_limits<float>::max())) {
        return wide > 0 ? std::numeric_limits<float>::infinity()
                        : -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(wide);
}

} // namespace profile
