#include "controls/CellNumberFormat.h"

#include "platform/NumberText.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace controls {

namespace {

struct SConversion {
    std::string spec; // "%" flags width precision conversion
    char conversion = 0;
};

// Splits the format into the text before the conversion, the conversion and the text after;
// nullopt when the format is not one that a single number may fill.
std::optional<std::string> BuildFormat(const std::string& format, SConversion& conversion) {
    std::string out;
    bool found = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += "%%";
            ++i;
            continue;
        }
        if (found)
            return std::nullopt;
        std::size_t j = i + 1;
        std::string spec = "%";
        while (j < format.size() && std::strchr("-+ #0", format[j]) != nullptr)
            spec += format[j++];
        int digits = 0;
        while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
            spec += format[j++];
            if (++digits > 2)
                return std::nullopt;
        }
        if (j < format.size() && format[j] == '.') {
            spec += format[j++];
            digits = 0;
            while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
                spec += format[j++];
                if (++digits > 2)
                    return std::nullopt;
            }
        }
        // Length modifiers change nothing here: the number is passed as the conversion wants.
        while (j < format.size() && (format[j] == 'l' || format[j] == 'h' || format[j] == 'L'))
            ++j;
        if (j >= format.size() || std::strchr("diuxXfFeEgG", format[j]) == nullptr) {
            return std::nullopt;
        }
        conversion.conversion = format[j];
        conversion.spec = spec;
        out += '\x01'; // where the number goes
        found = true;
        i = j;
    }
    return out;
}

std::string FormatNumber(const SConversion& conversion, double value) {
    const char c = conversion.conversion;
    if (std::strchr("fFeEgG", c) != nullptr) {
        return platform::FormatC((conversion.spec + c).c_str(), value);
    }
    // Integer conversions take the number truncated and kept within 32 bits.
    double whole = std::isfinite(value) ? std::trunc(value) : 0.0;
    whole = std::fmax(whole, static_cast<double>(std::numeric_limits<int>::min()));
    whole = std::fmin(whole, static_cast<double>(std::numeric_limits<int>::max()));
    const int number = static_cast<int>(whole);
    if (c == 'd' || c == 'i')
        return platform::FormatC((conversion.spec + 'd').c_str(), number);
    return platform::FormatC((conversion.spec + c).c_str(), static_cast<unsigned>(number));
}

std::string Apply(const std::string& built, const SConversion& conversion, double value) {
    std::string out;
    for (std::size_t i = 0; i < built.size(); ++i) {
        const char c = built[i];
        if (c == '\x01') {
            out += FormatNumber(conversion, value);
        } else if (c == '%' && i + 1 < built.size() && built[i + 1] == '%') {
            out += '%';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::string FormatCellNumber(const QString& format, const char* fallback, double value) {
    SConversion conversion;
    const std::string text = format.toStdString();
    if (!text.empty() && text.find('\x01') == std::string::npos) {
        if (std::optional<std::string> built = BuildFormat(text, conversion)) {
            return conversion.conversion != 0 ? Apply(*built, conversion, value)
                                              : Apply(*built, conversion, 0.0);
        }
    }
    SConversion fallbackConversion;
    const std::optional<std::string> built = BuildFormat(fallback, fallbackConversion);
    return built ? Apply(*built, fallbackConversion, value) : std::string();
}

QString CutToCharacters(const QString& text, int count) {
    if (count <= 0)
        return QString();
    qsizetype units = 0;
    int characters = 0;
    while (units < text.size() && characters < count) {
        units += (text[units].isHighSurrogate() && units + 1 < text.size() &&
                  text[units + 1].isLowSurrogate())
                     ? 2
                     : 1;
        ++characters;
    }
    return text.left(units);
}

} // namespace controls
