#pragma once
// Coordinate systems and time scales of GPS data: WGS-84 earth-centred (ECEF) positions,
// geodetic latitude, longitude (degrees) and height above the geoid of the coarse separation
// grid, local east-north-up (ENU) frames, and the GPS calendar.

#include "gps/SXYZ.h"

#include <cstdint>

inline constexpr double kGpsPi = 3.141592653589793;
inline constexpr double kWgs84A = 6378137.0;
inline constexpr double kWgs84E2 = 0.00669437999014133;
inline constexpr double kWgs84OneMinusE2 = 0.9933056200098587;
inline constexpr double kWgs84AOneMinusE2 = 6335439.3272928195;
inline constexpr std::uint32_t kGpsWeekMs = 604800000;
inline constexpr int kGpsEpochMjd = 44244; // 6 January 1980, the start of week 0

// A GPS time: week and milliseconds of the week.
struct SGpsTime {
    std::uint16_t week = 0;
    std::uint32_t timeOfWeekMs = 0;
};

// Rotations of a vector into and out of the ENU frame at a latitude and longitude (degrees).
bool EcefToEnu(double latDeg, double lonDeg, const SXYZ& ecef, SXYZ& enu);
bool EnuToEcef(double latDeg, double lonDeg, const SXYZ& enu, SXYZ& ecef);
// False, with all three outputs 0, within 1e-10 m of the earth's centre or for a degenerate
// intermediate value. On the polar axis the height is the ellipsoidal one.
[[nodiscard]] bool EcefToGeodetic(const SXYZ& ecef, double& latDeg, double& lonDeg,
                                  double& heightM);
bool GeodeticToEcef(double latDeg, double lonDeg, double heightM, SXYZ& ecef);
// The point's ENU position in the frame of an ECEF origin; enu untouched (false) on failure.
bool GeodeticToLocalEnu(double latDeg, double lonDeg, double heightM, const SXYZ& originEcef,
                        SXYZ& enu);
inline bool GeodeticToEnu(double latDeg, double lonDeg, double heightM, const SXYZ& originEcef,
                          SXYZ& enu) {
    return GeodeticToLocalEnu(latDeg, lonDeg, heightM, originEcef, enu);
}
// Geoid separation in whole metres at the grid node of a coordinate; 0 beyond the grid.
[[nodiscard]] int GeoidSeparation(double latDeg, double lonDeg);

void JulianDayToDate(int modifiedJulianDay, std::int16_t& day, std::int16_t& month,
                     std::int16_t& year);
void GpsTimeToDate(std::uint16_t week, double secondsOfWeek, std::int16_t& year,
                   std::int16_t& month, std::int16_t& day, std::int16_t& hour, std::int16_t& minute,
                   double& seconds);
// Moves the GPS time by ms (either way), carrying whole weeks; exactly one week stays.
void AddToGpsTime(SGpsTime& time, double ms);

namespace gps {

// The node a coordinate rounds to (a multiple of 10 degrees), as the separation grid uses it.
[[nodiscard]] int GeoidNode(double deg);

} // namespace gps
