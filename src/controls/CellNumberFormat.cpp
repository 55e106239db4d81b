#include "controls/CellNumberFormat.h"

#include "platform/PrintfFormat.h"

#include <optional>

namespace controls {

std::string FormatCellNumber(const QString& format, const char* fallback, double value) {
    const std::string text = format.toStdString();
    // A control byte 1 has always sent a format to the fallback; it stays so.
    if (!text.empty() && text.find('\x01') == std::string::npos) {
        if (const std::optional<platform::SNumberFormat> parsed =
                platform::ParseNumberFormat(text)) {
            return platform::FormatNumber(*parsed, value);
        }
    }
    const std::optional<platform::SNumberFormat> parsed = platform::ParseNumberFormat(fallback);
    return parsed ? platform::FormatNumber(*parsed, value) : std::string();
}

QString CutToCharacters(const QString& text, int count) {
    if (count <= 0) {
        return QString();
    }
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
