/*
 * Converts between earth-centred coordinates, geodetic positions and local east-north-up axes, and
 * turns GPS week time into calendar dates. GeodeticToEcef adds the value of GeoidSeparation to the
 * height, and EcefToGeodetic takes it off again away from the polar axis. GeodeticToLocalEnu
 * chains the others: the point goes to earth-centred form, the origin to latitude and longitude,
 * and their difference is rotated. Angles are passed in degrees and become radians only inside.
 */
#include "gps/Geodesy.h"

#include "gps/GeoidTable.h"

#include <cmath>

namespace {

constexpr double kDegToRad = kGpsPi / 180.0;
constexpr double kRadToDeg = 180.0 / kGpsPi;

} // namespace

bool EcefToEnu(double latDeg, double lonDeg, const SXYZ& v, SXYZ& enu) {
    const double sp = std::sin(latDeg * kDegToRad);
    const double cp = std::cos(latDeg * kDegToRad);
    const double sl = std::sin(lonDeg * kDegToRad);
    const double cl = std::cos(lonDeg * kDegToRad);
    enu.Set(-sl * v.x + cl * v.y, -sp * cl * v.x - sp * sl * v.y + cp * v.z,
            cp * cl * v.x + cp * sl * v.y + sp * v.z);
    return true;
}

// The matrix is the transpose of the one in EcefToEnu, so at the same latitude and longitude each
// undoes the other; a change to one needs the matching change here.
bool EnuToEcef(double latDeg, double lonDeg, const SXYZ& v, SXYZ& ecef) {
    const double sp = std::sin(latDeg * kDegToRad);
    const double cp = std::cos(latDeg * kDegToRad);
    const double sl = std::sin(lonDeg * kDegToRad);
    const double cl = std::cos(lonDeg * kDegToRad);
    ecef.Set(-sl * v.x - sp * cl * v.y + cp * cl * v.z, cl * v.x - sp * sl * v.y + cp * sl * v.z,
             cp * v.y + sp * v.z);
    return true;
}

// Iterates on dZ, the offset along z that makes the line from the shifted axis point to the
// position normal to the ellipsoid. It stops when dZ moves by at most 1e-10 or after 50 rounds. A
// false return leaves the three outputs at 0.
bool EcefToGeodetic(const SXYZ& ecef, double& latDeg, double& lonDeg, double& heightM) {
    latDeg = lonDeg = heightM = 0.0;
    const double p2 = ecef.x * ecef.x + ecef.y * ecef.y;
    double dZ = kWgs84E2 * ecef.z;
    double zt = 0.0;
    double r = 0.0;
    double n = 0.0;
    for (int iteration = 1;; ++iteration) {
        zt = ecef.z + dZ;
        r = std::sqrt(zt * zt + p2);
        // Written as a negated comparison so that NaN input fails as well as a point at the
        // earth's centre.
        if (!(r >= 1e-10)) {
            return false;
        }
        const double sinPhi = zt / r;
        const double k = 1.0 - kWgs84E2 * sinPhi * sinPhi;
        if (!(k >= 1e-10)) {
            return false;
        }
        n = kWgs84A / std::sqrt(k);
        const double next = n * kWgs84E2 * sinPhi;
        if (iteration >= 50 || std::fabs(next - dZ) <= 1e-10) {
            break;
        }
        dZ = next;
    }
    double h = r - n;
    double lat = std::atan2(zt, std::sqrt(p2)) * kRadToDeg;
    double lon = std::atan2(ecef.y, ecef.x) * kRadToDeg;
    // On the polar axis the longitude is undefined, so it is fixed at 0.
    if (p2 < 1e-10) {
        lat = ecef.z > 0 ? 90.0 : -90.0;
        lon = 0.0;
    } else {
        h -= GeoidSeparation(lat, lon);
    }
    latDeg = lat;
    lonDeg = lon;
    heightM = h;
    return true;
}

bool GeodeticToEcef(double latDeg, double lonDeg, double heightM, SXYZ& ecef) {
    const double h = heightM + GeoidSeparation(latDeg, lonDeg);
    const double phi = latDeg * kDegToRad;
    const double lambda = lonDeg * kDegToRad;
    const double t = std::tan(phi);
    const double w = std::sqrt(1.0 + kWgs84OneMinusE2 * t * t);
    const double sp = std::sin(phi);
    const double cp = std::cos(phi);
    // The first term equals N cos(phi), with N the radius of curvature in the prime vertical, for
    // latitudes from -90 to 90.
    const double horizontal = kWgs84A / w + h * cp;
    ecef.Set(std::cos(lambda) * horizontal, std::sin(lambda) * horizontal,
             sp * kWgs84AOneMinusE2 / std::sqrt(1.0 - kWgs84E2 * sp * sp) + h * sp);
    return true;
}

bool GeodeticToLocalEnu(double latDeg, double lonDeg, double heightM, const SXYZ& originEcef,
                        SXYZ& enu) {
    SXYZ point;
    (void)GeodeticToEcef(latDeg, lonDeg, heightM, point);
    double lat0 = 0.0;
    double lon0 = 0.0;
    double h0 = 0.0;
    if (!EcefToGeodetic(originEcef, lat0, lon0, h0)) {
        return false;
    }
    // The origin is subtracted first because EcefToEnu only rotates a vector and does not shift
    // it.
    return EcefToEnu(lat0, lon0, point.Minus(originEcef), enu);
}

namespace gps {

// Rounds in two stages, to whole degrees and then to tens, with halves going towards zero each
// time: 15.5 gives 10, 15.6 gives 20 and -15.6 gives -20.
int GeoidNode(double deg) {
    // The rule of positive values on the magnitude, the sign put back.
    const double magnitude = std::fabs(deg);
    auto whole = static_cast<long long>(magnitude);
    if (magnitude - static_cast<double>(whole) > 0.5) {
        ++whole;
    }
    long long node = whole / 10 * 10;
    if (whole - node > 5) {
        node += 10;
    }
    return static_cast<int>(deg < 0 ? -node : node);
}

} // namespace gps

int GeoidSeparation(double latDeg, double lonDeg) {
    // The bound keeps the integer conversion in GeoidNode within range.
    if (!std::isfinite(latDeg) || !std::isfinite(lonDeg) || std::fabs(latDeg) > 1000.0 ||
        std::fabs(lonDeg) > 1000.0) {
        return 0;
    }
    const int lat = gps::GeoidNode(latDeg);
    int lon = gps::GeoidNode(lonDeg);
    if (lat < -90 || lat > 90 || lon < -180 || lon > 180) {
        return 0;
    }
    // Both values are the same meridian, and the column index starts at -180. Latitude 47,
    // longitude 8 has the nodes 50 and 10, so row 14 and column 19.
    if (lon == 180) {
        lon = -180;
    }
    return kGeoidTable[static_cast<std::size_t>((lat + 90) / 10)]
                      [static_cast<std::size_t>((lon + 180) / 10)];
}

// Takes a Modified Julian Day, and counts in the Gregorian calendar once z passes 2299160, in the
// Julian one before. For m = 44244, b is 2445782, c 6695, d 2445348 and e 14, which gives 6
// January 1980. Years are counted from March inside, hence the different offsets for January and
// February.
void JulianDayToDate(int m, std::int16_t& day, std::int16_t& month, std::int16_t& year) {
    const double z = static_cast<double>(m) + 2400001.0;
    double b = 0.0;
    if (z > 2299160.0) {
        const double alpha = std::trunc((z - 1867216.25) / 36524.25);
        b = m + alpha - std::trunc(alpha / 4) + 2401526.0;
    } else {
        b = m + 2401525.0;
    }
    const double c = std::trunc((b - 122.1) / 365.25);
    const double d = std::trunc(365.25 * c);
    const double e = std::trunc((b - d) / 30.6001);
    day = static_cast<std::int16_t>(b - d - std::trunc(30.6001 * e));
    month = static_cast<std::int16_t>(e < 14 ? e - 1 : e - 13);
    year = static_cast<std::int16_t>(month >= 3 ? c - 4716 : c - 4715);
}

// No leap seconds are applied, so the result stays in GPS time. 93,784 s is day 1 of the week,
// 02:03:04; a fraction stays in seconds.
void GpsTimeToDate(std::uint16_t week, double secondsOfWeek, std::int16_t& year,
                   std::int16_t& month, std::int16_t& day, std::int16_t& hour, std::int16_t& minute,
                   double& seconds) {
    const double d = std::trunc(secondsOfWeek / 86400.0);
    JulianDayToDate(7 * week + static_cast<int>(d) + kGpsEpochMjd, day, month, year);
    const double t = secondsOfWeek - 86400.0 * d;
    hour = static_cast<std::int16_t>(std::trunc(t / 3600.0));
    minute = static_cast<std::int16_t>((static_cast<long long>(std::trunc(t)) % 3600) / 60);
    seconds = t - 3600.0 * hour - 60.0 * minute;
}

void AddToGpsTime(SGpsTime& time, double ms) {
    double v = static_cast<double>(time.timeOfWeekMs) + ms;
    // An infinite value would never leave the loops below, so the time is kept unchanged.
    if (!std::isfinite(v)) {
        return;
    }
    while (v > kGpsWeekMs) {
        v -= kGpsWeekMs;
        ++time.week;
    }
    // Borrows whole weeks: 1,000 ms plus -2,000 becomes 604,799,000 ms of the week before. The
    // final cast drops fractions of a millisecond.
    while (v < 0.0) {
        v += kGpsWeekMs;
        --time.week;
    }
    time.timeOfWeekMs = static_cast<std::uint32_t>(v);
}
