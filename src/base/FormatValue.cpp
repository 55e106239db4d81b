#include "base/FormatValue.h"

#include "platform/NumberText.h"
#include "platform/PrintfFormat.h"

#include <optional>

namespace base {

namespace {

constexpr std::string_view kValueConversions = "fFeEgGdiu";

std::optional<platform::SNumberFormat> ParseValueFormat(std::string_view format) {
    // printf would stop at a zero byte: such a format is not what its source says.
    if (format.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::optional<platform::SNumberFormat> parsed =
        platform::ParseNumberFormat(format, kValueConversions);
    if (!parsed || parsed->m_conversion == 0 ||
        (!parsed->m_length.empty() && parsed->m_length != "l")) {
        return std::nullopt;
    }
    return parsed;
}

} // namespace

std::string FormatValue(std::string_view format, double value) {
    if (const std::optional<platform::SNumberFormat> parsed = ParseValueFormat(format)) {
        return platform::FormatNumber(*parsed, value);
    }
    return platform::FormatC("%.2f", value);
}

} // namespace base
