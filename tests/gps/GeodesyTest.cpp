// Geodesy against GeographicLib (WGS-84 ECEF and local ENU frames), the geoid grid against
// EGM96 as proj-data ships it, and the calendar against <chrono>.

#include "gps/Geodesy.h"
#include "gps/GeoidTable.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/LocalCartesian.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The grid node of a coordinate, by the test's own reading of the rounding rules: nearest whole
// degree (a half rounds towards zero), then the multiple of 10 (a remainder of 5 goes towards
// zero), on the magnitude with the sign put back.
int Node(double v) {
    // Working on the magnitude makes both signs round alike. 45.5 stays 45, whose remainder 5
    // drops to 40; 45.6 becomes 46 and goes up to 50; -175.6 becomes 176 and ends at -180.
    const double m = std::fabs(v);
    long whole = static_cast<long>(std::floor(m));
    if (m - std::floor(m) > 0.5) {
        ++whole;
    }
    long node = (whole / 10) * 10;
    if (whole % 10 > 5) {
        node += 10;
    }
    return static_cast<int>(v < 0 ? -node : node);
}

// Looks up the table directly, with no range check, so callers must pass coordinates whose nodes
// lie on the grid. Row 0 is latitude -90 and column 0 is longitude -180. For 45.6, 9.4 the nodes
// are 50 and 10, giving row 14, column 19, which holds 48.
int GridValue(double lat, double lon) {
    int la = Node(lat);
    int lo = Node(lon);
    // Both signs of 180 name the same meridian and the grid stores it once, as column 0. Without
    // the fold the index would be 36, one past the last column.
    if (lo == 180) {
        lo = -180;
    }
    return kGeoidTable[(la + 90) / 10][(lo + 180) / 10];
}

// Latitude and longitude in degrees, height in metres above the geoid rather than the ellipsoid.
struct Point {
    double lat, lon, h;
};

// Latitudes rise from near one pole to near the other, and some longitudes sit beside the 180
// degree meridian to reach the column fold. The order matters to the local frame test, which pairs
// neighbours to get distant points.
const Point kPoints[] = {
    {-89.9, -179.9, 0},   {-75.3, 120.2, 2500}, {-60.7, -45.1, -100}, {-44.2, 170.3, 800},
    {-33.8, 18.4, 12000}, {-20.3, -179.9, 5},   {-12.1, 96.7, 300},   {-1.3, -78.4, 2800},
    {0.0, 0.0, 0},        {3.7, 179.9, 10},     {14.6, -61.2, 1200},  {22.3, 114.2, 40},
    {31.2, -8.7, 600},    {40.4, -3.7, 650},    {45.6, 9.3, 250},     {51.7, -1.3, 90},
    {59.9, 30.3, 15},     {64.1, -21.9, 40},    {78.2, 15.6, 1900},   {89.9, 179.9, 3000},
};

TEST(Geodesy, GeodeticAndEcefAgreeWithGeographicLib) {
    const GeographicLib::Geocentric& earth = GeographicLib::Geocentric::WGS84();
    for (const Point& p : kPoints) {
        SCOPED_TRACE(std::to_string(p.lat) + ", " + std::to_string(p.lon));
        const double n = GridValue(p.lat, p.lon);
        double x = 0, y = 0, z = 0;
        // GeographicLib expects a height above the ellipsoid, while the functions under test take
        // one above the geoid. The separation n therefore has to be added here.
        earth.Forward(p.lat, p.lon, p.h + n, x, y, z);
        SXYZ ecef;
        EXPECT_TRUE(GeodeticToEcef(p.lat, p.lon, p.h, ecef));
        EXPECT_NEAR(ecef.x, x, 1e-6);
        EXPECT_NEAR(ecef.y, y, 1e-6);
        EXPECT_NEAR(ecef.z, z, 1e-6);
        double lat = 0, lon = 0, h = 0;
        // The input is GeographicLib's position and not the one computed above, so an error in the
        // forward conversion cannot cancel out in the inverse.
        ASSERT_TRUE(EcefToGeodetic({x, y, z}, lat, lon, h));
        EXPECT_NEAR(lat, p.lat, 1e-9);
        EXPECT_NEAR(lon, p.lon, 1e-9);
        EXPECT_NEAR(h, p.h, 1e-6);
    }
}

TEST(Geodesy, LocalFramesAgreeWithGeographicLib) {
    const GeographicLib::Geocentric& earth = GeographicLib::Geocentric::WGS84();
    // Stops one short of the end because each origin is paired with the point after it.
    for (std::size_t i = 0; i + 1 < std::size(kPoints); ++i) {
        const Point& o = kPoints[i];
        SCOPED_TRACE(i);
        // A point a few kilometres away, and one across the world.
        for (const Point& p : {Point{o.lat + 0.03, o.lon - 0.02, o.h + 35}, kPoints[i + 1]}) {
            // Origin and target can fall on different grid nodes, so each height needs its own
            // separation.
            const double no = GridValue(o.lat, o.lon);
            const double np = GridValue(p.lat, p.lon);
            const GeographicLib::LocalCartesian frame(o.lat, o.lon, o.h + no, earth);
            double e = 0, n = 0, u = 0;
            frame.Forward(p.lat, p.lon, p.h + np, e, n, u);
            double ox = 0, oy = 0, oz = 0, px = 0, py = 0, pz = 0;
            earth.Forward(o.lat, o.lon, o.h + no, ox, oy, oz);
            earth.Forward(p.lat, p.lon, p.h + np, px, py, pz);
            const SXYZ difference{px - ox, py - oy, pz - oz};
            SXYZ enu;
            // EcefToEnu is given just the frame's latitude and longitude, so it rotates a
            // difference vector; the origin has to be subtracted beforehand.
            EXPECT_TRUE(EcefToEnu(o.lat, o.lon, difference, enu));
            EXPECT_NEAR(enu.x, e, 1e-6);
            EXPECT_NEAR(enu.y, n, 1e-6);
            EXPECT_NEAR(enu.z, u, 1e-6);
            SXYZ back;
            // The opposite rotation must restore the difference, which catches a wrong sign or a
            // swapped axis that one direction alone might hide.
            EXPECT_TRUE(EnuToEcef(o.lat, o.lon, enu, back));
            EXPECT_NEAR(back.x, difference.x, 1e-6);
            EXPECT_NEAR(back.y, difference.y, 1e-6);
            EXPECT_NEAR(back.z, difference.z, 1e-6);
            // The frame's latitude and longitude come back within 1e-9 degree: at up to
            // 13,000 km that turns the point by at most 2.3e-4 m.
            SXYZ local;
            // Here the frame is given by its ECEF origin, so its latitude and longitude must first
            // be recovered from that point.
            ASSERT_TRUE(GeodeticToEnu(p.lat, p.lon, p.h, {ox, oy, oz}, local));
            EXPECT_NEAR(local.x, e, 5e-4);
            EXPECT_NEAR(local.y, n, 5e-4);
            EXPECT_NEAR(local.z, u, 5e-4);
        }
    }
}

TEST(Geodesy, EquatorPoleAndCentre) {
    double lat = 1, lon = 1, h = 1;
    // This point lies on the ellipsoid at the equator, so its ellipsoidal height is 0. The grid
    // holds 18 at latitude 0, longitude 0, and 0 - 18 gives the expected -18.
    ASSERT_TRUE(EcefToGeodetic({6378137, 0, 0}, lat, lon, h));
    EXPECT_NEAR(lat, 0, 1e-12);
    EXPECT_NEAR(lon, 0, 1e-12);
    EXPECT_NEAR(h, -18, 1e-6);
    // On the polar axis the height is the ellipsoidal one, with no reduction.
    const double zPole = 6356852.3;
    double gLat = 0, gLon = 0, gH = 0;
    GeographicLib::Geocentric::WGS84().Reverse(0, 0, zPole, gLat, gLon, gH);
    ASSERT_TRUE(EcefToGeodetic({0, 0, zPole}, lat, lon, h));
    EXPECT_EQ(lat, 90);
    // Longitude has no meaning on the polar axis, and the conversion answers 0 there. The starting
    // value 1 shows that it really is written.
    EXPECT_EQ(lon, 0);
    EXPECT_NEAR(h, gH, 1e-6);
    ASSERT_TRUE(EcefToGeodetic({0, 0, -zPole}, lat, lon, h));
    EXPECT_EQ(lat, -90);
    // A point at the earth's centre, or 1e-11 m from it, has no usable direction. EcefToGeodetic
    // then returns false but still sets its three outputs to 0, which the starting value 5 makes
    // visible.
    for (const SXYZ& centre : {SXYZ{0, 0, 0}, SXYZ{1e-11, 0, 0}, SXYZ{0, 0, 1e-11}}) {
        SCOPED_TRACE(centre.x + centre.z);
        lat = lon = h = 5;
        EXPECT_FALSE(EcefToGeodetic(centre, lat, lon, h));
        EXPECT_EQ(lat, 0);
        EXPECT_EQ(lon, 0);
        EXPECT_EQ(h, 0);
        // GeodeticToLocalEnu follows another rule on failure: it returns false and leaves the
        // caller's output as it was.
        SXYZ untouched{7, 8, 9};
        EXPECT_FALSE(GeodeticToLocalEnu(45, 9, 100, centre, untouched));
        EXPECT_EQ(untouched.x, 7);
        EXPECT_EQ(untouched.z, 9);
    }
}

TEST(GeoidSeparation, CoordinatesRoundToTheirNodes) {
    struct Case {
        double lat, lon;
        double nodeLat, nodeLon; // NaN: beyond the grid (0)
    };
    const double beyond = std::nan("");
    const Case cases[] = {
        {45.6, 9.4, 50, 10},     {44.4, 9.4, 40, 10},    {45.5, 9.4, 40, 10},
        {-45.6, 9.4, -50, 10},   {-45.5, 9.4, -40, 10},  {10.0, -175.6, 10, -180},
        {10.0, 175.6, 10, -180}, {10.0, 175.4, 10, 170}, {90, 33, 90, 30},
        {-90, -33, -90, -30},    {95, 0, 90, 0},         {96, 0, beyond, 0},
        {-96, 0, beyond, 0},     {0, -185.9, beyond, 0}, {0, 186, beyond, 0},
        {0.4, 0.4, 0, 0},        {-0.6, -4.9, 0, 0},     {-0.6, -5.6, 0, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lat) + ", " + std::to_string(c.lon));
        // The expected value comes from the same function at the exact node, so this loop checks
        // rounding alone. The fixed numbers after the loop check the table values.
        const int expected = std::isnan(c.nodeLat) ? 0 : GeoidSeparation(c.nodeLat, c.nodeLon);
        EXPECT_EQ(GeoidSeparation(c.lat, c.lon), expected);
        if (!std::isnan(c.nodeLat)) {
            EXPECT_EQ(gps::GeoidNode(c.lat), static_cast<int>(c.nodeLat));
        }
    }
    // These pin actual values. 95 still counts as the pole, because its remainder of 5 goes
    // towards zero to node 90, whereas 96 rounds to 100 and leaves the grid.
    EXPECT_EQ(GeoidSeparation(45.6, 9.4), 48);
    EXPECT_EQ(GeoidSeparation(90, 0), 13);
    EXPECT_EQ(GeoidSeparation(-90, 100), -30);
    EXPECT_EQ(GeoidSeparation(95, 0), 13);
    // Neither NaN nor infinity has a node, and converting either to an integer is undefined in
    // C++, so the answer must be 0 before a cast happens.
    EXPECT_EQ(GeoidSeparation(std::nan(""), 0), 0);
    EXPECT_EQ(GeoidSeparation(0, std::numeric_limits<double>::infinity()), 0);
}

TEST(GeoidSeparation, GridIsEgm96WithTheFixedRows) {
    const std::vector<int> row50 = {-8,  8,   8,   1,   -11, -19, -16, -18, -22, -35, -40, -26,
                                    -12, 24,  45,  63,  62,  59,  47,  48,  42,  28,  12,  -10,
                                    -19, -33, -43, -42, -43, -29, -2,  17,  23,  22,  6,   2};
    const std::vector<int> row0 = {22,  16,  17,   13,  1,  -12, -23, -20, -14, -3, 14,  10,
                                   -15, -27, -18,  3,   12, 20,  18,  12,  -13, -9, -28, -49,
                                   -62, -89, -102, -63, -9, 33,  58,  73,  74,  63, 50,  32};
    for (int c = 0; c < kGeoidColumns; ++c) {
        SCOPED_TRACE(c);
        // All longitudes meet at a pole, so a polar row carries one value throughout: 13 in the
        // north and -30 in the south.
        EXPECT_EQ(kGeoidTable[18][c], 13);
        EXPECT_EQ(kGeoidTable[14][c], row50[c]);
        EXPECT_EQ(kGeoidTable[9][c], row0[c]);
        EXPECT_EQ(kGeoidTable[0][c], -30);
    }
    // EGM96, 15-minute grid, big-endian GTX: a 40-byte header, then rows from the south.
    std::ifstream in("/usr/share/proj/egm96_15.gtx", std::ios::binary);
    ASSERT_TRUE(in) << "proj-data's egm96_15.gtx is missing (scripts/bootstrap installs it)";
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    // Four nodes per degree give 180 * 4 + 1 = 721 rows with both poles included, and 360 * 4 =
    // 1440 columns, with a 4-byte float at each node.
    ASSERT_EQ(bytes.size(), 40U + 4U * 721U * 1440U);
    // Finds a node by whole degrees. Latitude 50, longitude 10 is row 560, column 760, at byte 40
    // + 4 * (560 * 1440 + 760) = 3228680.
    const auto value = [&](int lat, int lon) {
        const std::size_t r = static_cast<std::size_t>((lat + 90) * 4);
        const std::size_t c = static_cast<std::size_t>((lon + 180) * 4);
        const std::size_t at = 40 + 4 * (r * 1440 + c);
        std::uint32_t word = 0;
        for (int k = 0; k < 4; ++k) {
            // Assembling the word by shifts works on a host of either byte order. The cast to an
            // unsigned byte stops a negative char from spreading its sign over the higher bits.
            word = (word << 8) | static_cast<std::uint8_t>(bytes[at + k]);
        }
        float f = 0;
        std::memcpy(&f, &word, 4);
        return static_cast<double>(f);
    };
    for (int r = 0; r < kGeoidRows; ++r) {
        for (int c = 0; c < kGeoidColumns; ++c) {
            SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
            // The table need not match the finer grid exactly; a difference of up to 5 m is
            // accepted.
            EXPECT_NEAR(kGeoidTable[r][c], value(-90 + 10 * r, -180 + 10 * c), 5.0);
        }
    }
}

TEST(GpsCalendar, JulianDaysMatchChrono) {
    using namespace std::chrono;
    // The modified Julian day of 1 January 1970, where the day count of sys_days starts.
    // JulianDayToDate therefore takes modified Julian days.
    constexpr int kMjdOfUnixEpoch = 40587;
    // Covers about 273 years on both sides of 17 November 1858, including 1700, 1800, 1900 and
    // 2100, which are not leap years, and 1600 and 2000, which are.
    for (int mjd = -100000; mjd <= 100000; ++mjd) {
        const year_month_day ymd{sys_days{days{mjd - kMjdOfUnixEpoch}}};
        std::int16_t d = 0, m = 0, y = 0;
        // The outputs come in the order day, month, year, the reverse of GpsTimeToDate. All are
        // 16-bit integers, so a swap would compile.
        JulianDayToDate(mjd, d, m, y);
        ASSERT_EQ(y, static_cast<int>(ymd.year())) << mjd;
        ASSERT_EQ(m, static_cast<int>(static_cast<unsigned>(ymd.month()))) << mjd;
        ASSERT_EQ(d, static_cast<int>(static_cast<unsigned>(ymd.day()))) << mjd;
    }
}

TEST(GpsCalendar, GpsTimesMatchChrono) {
    using namespace std::chrono;
    struct Case {
        std::uint16_t week;
        std::int64_t ms; // of the week
    };
    // The second case is day 3 of week 2000, 45296.789 s into the day: 9 May 2018, 12:34:56.789.
    // Others sit on the last millisecond of a week or a day, where a rounding error would change
    // the date.
    const Case cases[] = {
        {0, 0},           {2000, 3LL * 86400000 + 45296789}, {1, 604799999},
        {1024, 86399999}, {2345, 5LL * 86400000 + 3600000},  {3000, 6LL * 86400000 + 59999}};
    // GPS weeks count from this Sunday. The expected date is a plain day count, so no leap seconds
    // enter into it.
    const sys_days epoch = year{1980} / January / 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.week) + " " + std::to_string(c.ms));
        const std::int64_t dayMs = c.ms % 86400000;
        const year_month_day ymd{epoch + days{7 * c.week + c.ms / 86400000}};
        std::int16_t y = 0, mo = 0, d = 0, h = 0, mi = 0;
        double s = 0;
        // The time of week is passed in seconds, hence the division of the milliseconds.
        GpsTimeToDate(c.week, static_cast<double>(c.ms) / 1000.0, y, mo, d, h, mi, s);
        EXPECT_EQ(y, static_cast<int>(ymd.year()));
        EXPECT_EQ(mo, static_cast<int>(static_cast<unsigned>(ymd.month())));
        EXPECT_EQ(d, static_cast<int>(static_cast<unsigned>(ymd.day())));
        EXPECT_EQ(h, dayMs / 3600000);
        EXPECT_EQ(mi, dayMs % 3600000 / 60000);
        EXPECT_NEAR(s, static_cast<double>(dayMs % 60000) / 1000.0, 1e-6);
    }
}

TEST(GpsCalendar, AddingMillisecondsCarriesWeeks) {
    struct Case {
        SGpsTime start;
        double ms;
        SGpsTime expected;
    };
    // The week carries only when the time exceeds 604800000, so a sum of exactly that value stays
    // in week 100, and one more millisecond gives week 101, time 1. Going below 0 borrows weeks:
    // 10 - 3 * 604800000 - 5 becomes week 97, time 5. The sum 1062.5 is stored as 1062.
    const Case cases[] = {
        {{100, 604799999}, 1, {100, 604800000}}, {{100, 604799999}, 2, {101, 1}},
        {{100, 0}, -1, {99, 604799999}},         {{100, 10}, -3.0 * 604800000 - 5, {97, 5}},
        {{100, 7}, 10.0 * 604800000, {110, 7}},  {{5, 1000}, 62.5, {5, 1062}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        // AddToGpsTime changes its argument in place, so it works on a copy of the constant case.
        SGpsTime t = c.start;
        AddToGpsTime(t, c.ms);
        EXPECT_EQ(t.week, c.expected.week);
        EXPECT_EQ(t.timeOfWeekMs, c.expected.timeOfWeekMs);
    }
}

} // namespace
