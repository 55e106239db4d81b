#pragma once
// One GPS line of the lap splitter (a lap line or a sector line): its position as the texts the
// user typed or sees and as numbers. Copied by value between the splitter, dialogs and sources.

#include "gps/SXYZ.h"
#include "gps/manager/GpsCoordinates.h"

#include <array>
#include <cstdint>
#include <string>

struct SGpsLine {
    // Mode and system of units from the GPS manager; everything else empty or 0.
    SGpsLine();
    // Texts and shown values of the point in the mode (zero texts when not valid).
    SGpsLine(const SXYZ& pointCm, int lineNumber, std::uint8_t valid, GpsCoordinateMode mode,
             GpsUnitSystem units);

    void Assign(const SGpsLine& other) { *this = other; }

    // Kind 0: (a, b, c) is an ECEF point in metres; kinds 1 and 2: latitude, longitude (degrees)
    // and height above the geoid (m), stored in whole centimetres truncated toward zero. Any
    // other kind changes nothing. The texts are left as they are.
    void SetPoint(int kind, double a, double b, double c);
    // Latitude, longitude and height of the ECEF point; false (all 0) when it has none.
    [[nodiscard]] bool ToLatLonAlt(double& latDeg, double& lonDeg, double& heightM) const;

    // Latitude, longitude and height in modes 1 and 2; X, Y and Z in mode 0.
    std::array<std::string, 3> texts;
    SXYZ ecefCm; // centimetres
    // Degrees, degrees and metres in modes 1 and 2; metres in mode 0.
    std::array<double, 3> shownValues{};
    int lineNumber = 0;
    std::uint8_t valid = 0; // 1 once the position is set; 0 shows zero texts
    GpsCoordinateMode coordinateMode = GpsCoordinateMode::Degrees;
    GpsUnitSystem unitSystem = GpsUnitSystem::Metric;
};
