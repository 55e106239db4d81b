#pragma once
// Latitude and longitude texts in degrees, minutes and seconds; keeps the last text made.

#include <string>

class XCoordTerr_RQB {
public:
    XCoordTerr_RQB() = default;

    // kind 0 latitude (N/S), 1 longitude (E, and "W" when westIsW is non-zero else "O"), any
    // other kind no letter and signed parts. The text is UTF-8 ("45° 30' 0.00\" N"); a value
    // that is not a finite number of degrees gives an empty text.
    const std::string& FormatDms(double degrees, int kind, int westIsW);

    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
};
