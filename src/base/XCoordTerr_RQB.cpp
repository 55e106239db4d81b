/*
 * Splits a number of degrees into whole degrees, whole minutes and seconds, and formats them with
 * a hemisphere letter or signs. The returned reference is to the stored text, so the next call
 * changes it.
 */
#include "base/XCoordTerr_RQB.h"

#include "platform/NumberText.h"

#include <cmath>

const std::string& XCoordTerr_RQB::FormatDms(double degrees, int kind, int westIsW) {
    const double magnitude = std::fabs(degrees);
    // The upper bound keeps the cast to int defined and leaves room for the carry to add one
    // degree.
    if (!std::isfinite(magnitude) || magnitude >= 2147483647.0) {
        m_text.clear();
        return m_text;
    }
    int d = static_cast<int>(magnitude);
    const double minutesReal = (magnitude - d) * 60.0;
    int m = static_cast<int>(minutesReal);
    double s = (minutesReal - m) * 60.0;
    // Seconds that would print as 60.00 carry into the minutes (the 0.001 margin alone lets
    // 59.995 to 59.999 through as "60.00").
    if (60.0 - s < 0.001 || platform::FormatC("%0.2f", s) == "60.00") {
        // For 10.9999999 the parts are 10, 59 and 59.99964; the carry runs through both levels and
        // gives 11, 0 and 0.
        s = 0.0;
        ++m;
        if (m == 60) {
            m = 0;
            ++d;
        }
    }
    const bool negative = degrees < 0.0;
    const char* letter = "";
    if (kind == 0) {
        letter = negative ? "S" : "N";
    } else if (kind == 1) {
        letter = negative ? (westIsW != 0 ? "W" : "O") : "E";
    } else if (negative) {
        d = -d;
        m = -m;
        s = 0.0 - s; // no "-0.00" for whole minutes
    }
    m_text = platform::FormatC("%d\xC2\xB0 %02d' %0.2f\" %s", d, m, s, letter);
    return m_text;
}
