#pragma once
// Coordinate texts of GPS lines in the three coordinate modes (reading and writing them, metric
// or imperial) and the small local distances of the GPS track manager. Texts are UTF-8; numbers
// are read and written in the "C" locale whatever the process locale is.

#include "gps/manager/GpsCoordinates.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct SGpsLine;

enum class DmsParseResult : std::uint8_t { Parsed = 1, FormatError = 255 };

inline constexpr double kMetresPerFoot = 0.3048;

// One latitude or longitude as degrees, minutes and seconds ending in its hemisphere letter
// (N, S, E, W or O), such as 45°30'15.50" N; at most 64 characters are read. degrees is the
// signed value (negative for S, W and O) on success and 0 on a format error.
[[nodiscard]] DmsParseResult ParseDmsCoordinate(std::string_view text, double& degrees);

// Field 0, 1 or 2 of a position typed in mode: in Dms mode the latitude and longitude are read
// as above (valid tells whether they were); everything else is the text's leading decimal number,
// 0 when it has none, and always valid.
[[nodiscard]] double ParseCoordinateText(GpsCoordinateMode mode, int field, std::string_view text,
                                         bool& valid);

// Reads the three texts in mode into the line's shown values and ECEF point (centimetres);
// valid tells which texts could be read. Another mode changes nothing.
void ConvertGpsPointTexts(SGpsLine& line, GpsCoordinateMode mode,
                          const std::array<std::string, 3>& texts, std::array<bool, 3>& valid,
                          GpsUnitSystem units);

// The texts and shown values of an ECEF point in centimetres in mode; a point that is not valid
// shows the mode's zero texts. Another mode changes nothing; a system of units other than metric
// and imperial leaves the height (Z) text as it was.
void FormatGpsPointTexts(double xCm, double yCm, double zCm, GpsCoordinateMode mode, bool valid,
                         std::array<std::string, 3>& texts, std::array<double, 3>& shown,
                         GpsUnitSystem units);

[[nodiscard]] inline double FeetToMetres(double feet) {
    return feet * kMetresPerFoot;
}
[[nodiscard]] inline double MetresToFeet(double metres) {
    return metres / kMetresPerFoot;
}

// The horizontal distance in metres between two points close to each other (degrees), on a
// flat local approximation.
[[nodiscard]] double GpsDistance(double lat1, double lon1, double lat2, double lon2);

// Point 1 seen from point 2: east, north and up in metres at point 2 (heights above the geoid).
void RelativeEnu(double lat1, double lon1, double h1, double lat2, double lon2, double h2,
                 double& east, double& north, double& up);
