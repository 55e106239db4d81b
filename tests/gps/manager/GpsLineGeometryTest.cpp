// Coordinate texts of GPS lines: degrees-minutes-seconds reading, the texts of each mode and
// system of units, and the local distances against GeographicLib and written-out formulas.

#include "base/CGestioneLingue.h"
#include "base/XCoordTerr_RQB.h"
#include "gps/Geodesy.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/GpsLineGeometry.h"
#include "gps/manager/SGpsLine.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/LocalCartesian.hpp>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The degree sign in UTF-8, written as bytes so that the encoding of the source does not matter.
// It is one character but two bytes, which counts in the length cases below.
const std::string kDeg = "\xC2\xB0";
constexpr double kSecondDeg = 1.0 / 3600.0;

// ECEF centimetres (unrounded) of a point given above the geoid, from GeographicLib.
SXYZ EcefCmOf(double lat, double lon, double heightAboveGeoid) {
    double x = 0;
    double y = 0;
    double z = 0;
    GeographicLib::Geocentric::WGS84().Forward(
        lat, lon, heightAboveGeoid + GeoidSeparation(lat, lon), x, y, z);
    return {x * 100.0, y * 100.0, z * 100.0};
}

// The letter for west depends on the language: O for language index 0 and W for the others. The
// expected text has to follow the running setting.
std::string WestLetter() {
    return CGestioneLingue::GetInstance(2)->GetLanguageIndex() == 0 ? "O" : "W";
}

class GpsLineGeometryTest : public ::testing::Test {
protected:
    // Drops the global manager after each test, so that none inherits settings from the one
    // before.
    void TearDown() override { DestroyGPSManagerGlobal(); }
};

} // namespace

// The rows fix what the reader forgives and what it refuses. Missing seconds and O or W for west
// are accepted; a missing letter, a third decimal, a fifth field, or minutes and seconds of 60 and
// more are not. Degrees must stay below 90 for a latitude and below 180 for a longitude. South and
// west give negative values.
TEST(ParseDmsCoordinate, ReadsDegreesMinutesSecondsAndRefusesMalformedTexts) {
    struct Case {
        std::string text;
        bool ok;
        double degrees;
    };
    // Two digits, the degree sign and 60 blanks are 63 characters but 64 bytes. The letter
    // appended is thus character 64, the last one read, which shows that the limit counts
    // characters and not bytes.
    const std::string sixtyThree = "45" + kDeg + std::string(60, ' ');
    const std::vector<Case> cases = {
        {"45" + kDeg + "30'15.50\" N", true, 45.0 + 30.0 / 60.0 + 15.5 / 3600.0},
        {"45" + kDeg + " 30' 15.50\" N", true, 45.0 + 30.0 / 60.0 + 15.5 / 3600.0},
        {"45" + kDeg + "30'15.505\" N", false, 0.0}, // three decimals
        {"90" + kDeg + "00'00\" N", false, 0.0},     // at the limit
        {"89" + kDeg + "59'59.99\" S", true, -(89.0 + 59.0 / 60.0 + 59.99 / 3600.0)},
        {"12" + kDeg + "30' O", true, -12.5},
        {"12" + kDeg + "30' W", true, -12.5},
        {"12" + kDeg + "30' E", true, 12.5},
        {"33" + kDeg + "52'10,25\" S", true, -(33.0 + 52.0 / 60.0 + 10.25 / 3600.0)},
        {"180" + kDeg + "00'00\" E", false, 0.0},
        {"179" + kDeg + "59'59.99\" E", true, 179.0 + 59.0 / 60.0 + 59.99 / 3600.0},
        {"45" + kDeg + "61' N", false, 0.0},         // minutes > 59.99
        {"45" + kDeg + "30'60\" N", false, 0.0},     // seconds > 59.99
        {"45" + kDeg + "30'15.50\"", false, 0.0},    // no hemisphere letter
        {"45" + kDeg + "30'15 N", true, 45.5},       // the unmarked 15 is dropped
        {"45" + kDeg + "30'15.5.0\" N", false, 0.0}, // a second decimal mark
        {"45" + kDeg + "30-15 N", true, 45.5},       // '-' ends the minutes field
        {"45-30-15-1 N", true, 45.5},                // four fields
        {"45-30-15-1-2 N", false, 0.0},              // a fifth field
        {sixtyThree + "N", true, 45.0},              // the letter is character 64
        {sixtyThree + " N", false, 0.0},             // character 65
        {"N45", true, 0.0},                          // a letter first ends the text
        {"", false, 0.0},
        {kDeg, false, 0.0},
        {std::string(200, '1'), false, 0.0},
        {"abc", false, 0.0},
        {"45\xB0 N", true, 45.0},   // a lone 1252 degree byte
        {"45\xE2\x82", false, 0.0}, // cut-off UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at a value no row expects, so a refused text has to set the result to 0 and not
        // merely leave it alone.
        double degrees = 7.0;
        const DmsParseResult r = ParseDmsCoordinate(c.text, degrees);
        EXPECT_EQ(r, c.ok ? DmsParseResult::Parsed : DmsParseResult::FormatError);
        EXPECT_NEAR(degrees, c.degrees, 1e-12);
    }
}

// The text carries hundredths of a second, so reading it back may miss the value by half of that,
// 0.005 seconds of arc. The ranges stop short of 90 and 180 degrees because the reader refuses the
// limits themselves, and both letters for west are tried.
TEST(ParseDmsCoordinate, ReadsBackEveryFormattedLatitudeAndLongitude) {
    XCoordTerr_RQB dms;
    for (int westIsW = 0; westIsW <= 1; ++westIsW) {
        for (double lat = -89.99; lat < 90.0; lat += 3.217) {
            SCOPED_TRACE(lat);
            double read = 0;
            ASSERT_EQ(ParseDmsCoordinate(dms.FormatDms(lat, 0, westIsW), read),
                      DmsParseResult::Parsed);
            EXPECT_NEAR(read, lat, 0.005 * kSecondDeg);
        }
        for (double lon = -179.99; lon < 180.0; lon += 6.173) {
            SCOPED_TRACE(lon);
            double read = 0;
            ASSERT_EQ(ParseDmsCoordinate(dms.FormatDms(lon, 1, westIsW), read),
                      DmsParseResult::Parsed);
            EXPECT_NEAR(read, lon, 0.005 * kSecondDeg);
        }
    }
}

// Only the first two fields in Dms mode go through the strict reader. The third field, the height,
// and all fields of the other modes take the leading number: "12.5.3" gives 12.5, and a text
// without a number gives 0 and still counts as valid. A mode outside the known ones is read as a
// plain number too.
TEST(ParseCoordinateText, ReadsTheLeadingNumberOutsideTheDmsFields) {
    struct Case {
        GpsCoordinateMode mode;
        int field;
        std::string text;
        double value;
        bool valid;
    };
    const std::vector<Case> cases = {
        {GpsCoordinateMode::Degrees, 0, "abc", 0.0, true},
        {GpsCoordinateMode::Degrees, 0, "  45.25xyz", 45.25, true},
        {GpsCoordinateMode::Degrees, 1, "-9.5", -9.5, true},
        {GpsCoordinateMode::Ecef, 2, "12.5.3", 12.5, true},
        {GpsCoordinateMode::Dms, 2, "250.5", 250.5, true},
        {GpsCoordinateMode::Dms, 0, "12" + kDeg + "30' N", 12.5, true},
        {GpsCoordinateMode::Dms, 1, "12.5", 0.0, false},
        {static_cast<GpsCoordinateMode>(7), 0, "3.5", 3.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts as the opposite of the expected value, so the flag has to be written in every
        // case.
        bool valid = !c.valid;
        EXPECT_DOUBLE_EQ(ParseCoordinateText(c.mode, c.field, c.text, valid), c.value);
        EXPECT_EQ(valid, c.valid);
    }
}

// The inputs are centimetres; the texts are metres or feet with two decimals for earth-centred
// values, and whole metres or feet for heights. For example 30480 cm are 304.8 m or 1000 ft. An
// unknown system of units leaves the height text alone, and LocalOffsets leaves all texts and
// values alone.
TEST_F(GpsLineGeometryTest, FormatsEachModeAndSystemOfUnits) {
    const std::string west = WestLetter();
    const SXYZ milan = EcefCmOf(45.0 + 30.0 / 60.0 + 15.5 / 3600.0, -9.25, 123.2);
    // On the equator at longitude 0 the point and its height come back exactly.
    const SXYZ tie = EcefCmOf(0.0, 0.0, 100.5);
    const SXYZ tieUp = EcefCmOf(0.0, 0.0, 101.5);
    const SXYZ feet = EcefCmOf(0.0, 0.0, 30.48 * 3.0); // 300 ft
    struct Case {
        const char* what;
        SXYZ cm;
        GpsCoordinateMode mode;
        bool valid;
        GpsUnitSystem units;
        std::array<std::string, 3> texts;
    };
    // Texts that no format produces. A field still holding one of them was not written.
    const auto keep = std::array<std::string, 3>{"keep0", "keep1", "keep2"};
    const std::vector<Case> cases = {
        {"ecef metric",
         {419894412.0, 70000050.0, -474700025.0},
         GpsCoordinateMode::Ecef,
         true,
         GpsUnitSystem::Metric,
         {"4198944.12", "700000.50", "-4747000.25"}},
        {"ecef imperial",
         {30480.0, -60960.0, 3048.0},
         GpsCoordinateMode::Ecef,
         true,
         GpsUnitSystem::Imperial,
         {"1000.00", "-2000.00", "100.00"}},
        {"ecef invalid",
         {30480.0, 1.0, 2.0},
         GpsCoordinateMode::Ecef,
         false,
         GpsUnitSystem::Metric,
         {"0.00", "0.00", "0"}},
        {"degrees",
         milan,
         GpsCoordinateMode::Degrees,
         true,
         GpsUnitSystem::Metric,
         {"45.504306", "-9.250000", "123"}},
        {"degrees imperial",
         feet,
         GpsCoordinateMode::Degrees,
         true,
         GpsUnitSystem::Imperial,
         {"0.000000", "0.000000", "300"}},
        {"tie down",
         tie,
         GpsCoordinateMode::Degrees,
         true,
         GpsUnitSystem::Metric,
         {"0.000000", "0.000000", "100"}},
        {"tie up",
         tieUp,
         GpsCoordinateMode::Degrees,
         true,
         GpsUnitSystem::Metric,
         {"0.000000", "0.000000", "102"}},
        {"degrees, units 2",
         milan,
         GpsCoordinateMode::Degrees,
         true,
         static_cast<GpsUnitSystem>(2),
         {"45.504306", "-9.250000", "keep2"}},
        {"degrees invalid",
         milan,
         GpsCoordinateMode::Degrees,
         false,
         GpsUnitSystem::Metric,
         {"0.0", "0.0", "0.0"}},
        {"dms",
         milan,
         GpsCoordinateMode::Dms,
         true,
         GpsUnitSystem::Metric,
         {"45" + kDeg + " 30' 15.50\" N", "9" + kDeg + " 15' 0.00\" " + west, "123"}},
        {"dms invalid",
         milan,
         GpsCoordinateMode::Dms,
         false,
         GpsUnitSystem::Imperial,
         {"0" + kDeg + "00'00.00\" N", "0" + kDeg + "00'00.00\" E", "0.0"}},
        {"mode 3", milan, GpsCoordinateMode::LocalOffsets, true, GpsUnitSystem::Metric, keep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::array<std::string, 3> texts = keep;
        std::array<double, 3> shown{-1.0, -1.0, -1.0};
        FormatGpsPointTexts(c.cm.x, c.cm.y, c.cm.z, c.mode, c.valid, texts, shown, c.units);
        EXPECT_EQ(texts, c.texts);
        if (c.mode == GpsCoordinateMode::LocalOffsets) {
            EXPECT_EQ(shown, (std::array<double, 3>{-1.0, -1.0, -1.0}));
        } else if (!c.valid) {
            // An invalid point also resets the shown values, so the numbers do not keep an older
            // point behind the zero texts.
            EXPECT_EQ(shown, (std::array<double, 3>{0.0, 0.0, 0.0}));
        }
    }
    // Shown values are metres and degrees whatever the units.
    std::array<std::string, 3> texts;
    std::array<double, 3> shown{};
    FormatGpsPointTexts(30480.0, -60960.0, 3048.0, GpsCoordinateMode::Ecef, true, texts, shown,
                        GpsUnitSystem::Imperial);
    // Compared exactly: division by 100 is the only step from centimetres to the shown metres, and
    // the feet go into the texts alone.
    EXPECT_EQ(shown, (std::array<double, 3>{304.8, -609.6, 30.48}));
    FormatGpsPointTexts(milan.x, milan.y, milan.z, GpsCoordinateMode::Dms, true, texts, shown,
                        GpsUnitSystem::Imperial);
    EXPECT_NEAR(shown[0], 45.0 + 30.0 / 60.0 + 15.5 / 3600.0, 1e-9);
    EXPECT_NEAR(shown[1], -9.25, 1e-9);
    EXPECT_NEAR(shown[2], 123.2, 1e-4);
    EXPECT_EQ(texts[2], "404"); // 123.2 m in feet
}

// The reverse direction: texts to the earth-centred point and the shown values, which are in
// metres and degrees whatever the units. Feet are converted first, so 300 gives 91.44 m. A
// malformed latitude clears only its own flag; it counts as 0, and the point is still computed
// from it and the other two fields.
TEST_F(GpsLineGeometryTest, ConvertsEachModeAndSystemOfUnits) {
    struct Case {
        const char* what;
        GpsCoordinateMode mode;
        GpsUnitSystem units;
        std::array<std::string, 3> texts;
        std::array<double, 3> shown;
        std::array<bool, 3> valid;
    };
    const std::vector<Case> cases = {
        {"ecef metric",
         GpsCoordinateMode::Ecef,
         GpsUnitSystem::Metric,
         {"4198944.12", "700000.5", "-4747000.25"},
         {4198944.12, 700000.5, -4747000.25},
         {true, true, true}},
        {"ecef imperial",
         GpsCoordinateMode::Ecef,
         GpsUnitSystem::Imperial,
         {"1000", "-2000", "100"},
         {304.8, -609.6, 30.48},
         {true, true, true}},
        {"degrees imperial",
         GpsCoordinateMode::Degrees,
         GpsUnitSystem::Imperial,
         {"-33.5", "151.25", "300"},
         {-33.5, 151.25, 91.44},
         {true, true, true}},
        {"degrees letters",
         GpsCoordinateMode::Degrees,
         GpsUnitSystem::Metric,
         {"abc", "1.5", ""},
         {0.0, 1.5, 0.0},
         {true, true, true}},
        {"dms",
         GpsCoordinateMode::Dms,
         GpsUnitSystem::Metric,
         {"33" + kDeg + "30' S", "151" + kDeg + "15' E", "12.5"},
         {-33.5, 151.25, 12.5},
         {true, true, true}},
        {"dms bad latitude",
         GpsCoordinateMode::Dms,
         GpsUnitSystem::Metric,
         {"33" + kDeg + "30'", "151" + kDeg + "15' E", "12.5"},
         {0.0, 151.25, 12.5},
         {false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SGpsLine line;
        std::array<bool, 3> valid{};
        ConvertGpsPointTexts(line, c.mode, c.texts, valid, c.units);
        EXPECT_EQ(valid, c.valid);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(line.shownValues[i], c.shown[i], 1e-9) << i;
        }
        if (c.mode == GpsCoordinateMode::Ecef) {
            EXPECT_NEAR(line.ecefCm.x, c.shown[0] * 100.0, 1e-6);
            EXPECT_NEAR(line.ecefCm.z, c.shown[2] * 100.0, 1e-6);
        } else {
            const SXYZ cm = EcefCmOf(c.shown[0], c.shown[1], c.shown[2]);
            // In the geographic modes the point is cut to whole centimetres towards zero, not
            // rounded. The comparison is exact, so a change to rounding would show here.
            EXPECT_EQ(line.ecefCm.x, std::trunc(cm.x));
            EXPECT_EQ(line.ecefCm.y, std::trunc(cm.y));
            EXPECT_EQ(line.ecefCm.z, std::trunc(cm.z));
        }
    }
    SGpsLine untouched;
    untouched.ecefCm.Set(1.0, 2.0, 3.0);
    std::array<bool, 3> valid{};
    // LocalOffsets converts nothing: the point set beforehand and the zero shown values both have
    // to survive, although the texts are readable numbers.
    ConvertGpsPointTexts(untouched, GpsCoordinateMode::LocalOffsets, {"5", "6", "7"}, valid,
                         GpsUnitSystem::Metric);
    EXPECT_EQ(untouched.ecefCm.x, 1.0);
    EXPECT_EQ(untouched.shownValues, (std::array<double, 3>{0.0, 0.0, 0.0}));
}

namespace {

// Texts → point → texts → point: the second point within half a unit of each text's last digit.
void RoundTrip(GpsCoordinateMode mode, GpsUnitSystem units, const std::array<std::string, 3>& in,
               std::array<std::string, 3>& formatted) {
    // The first conversion gives the reference point, and the formatted texts of that point are
    // read again into the second. The input texts themselves are not compared, because they may be
    // written differently, such as "07'24.44" without the blanks the formatter puts in. The
    // formatted texts go back to the caller for the comparison between locales.
    SGpsLine first;
    std::array<bool, 3> valid{};
    ConvertGpsPointTexts(first, mode, in, valid, units);
    // A failed ASSERT leaves only this helper. The calling test goes on and still resets the
    // locale at its end.
    ASSERT_EQ(valid, (std::array<bool, 3>{true, true, true}));
    std::array<double, 3> shown{};
    FormatGpsPointTexts(first.ecefCm.x, first.ecefCm.y, first.ecefCm.z, mode, true, formatted,
                        shown, units);
    SGpsLine second;
    ConvertGpsPointTexts(second, mode, formatted, valid, units);
    ASSERT_EQ(valid, (std::array<bool, 3>{true, true, true}));
    const double unitM = units == GpsUnitSystem::Imperial ? 0.3048 : 1.0;
    if (mode == GpsCoordinateMode::Ecef) {
        // Half of the last digit of a text with two decimals is 0.005 m or 0.005 ft. In the
        // centimetres compared here that is 0.5, times 0.3048 for feet.
        EXPECT_NEAR(second.ecefCm.x, first.ecefCm.x, 0.5 * unitM + 1e-6);
        EXPECT_NEAR(second.ecefCm.y, first.ecefCm.y, 0.5 * unitM + 1e-6);
        EXPECT_NEAR(second.ecefCm.z, first.ecefCm.z, 0.5 * unitM + 1e-6);
        return;
    }
    // Half of the last digit again: the sixth decimal of a degree, or a hundredth of a second of
    // arc.
    const double angle = mode == GpsCoordinateMode::Degrees ? 0.5e-6 : 0.005 * kSecondDeg;
    EXPECT_NEAR(second.shownValues[0], first.shownValues[0], angle + 1e-9);
    EXPECT_NEAR(second.shownValues[1], first.shownValues[1], angle + 1e-9);
    // Heights are shown in whole units, so half a metre or half a foot may be lost. The extra 0.01
    // m leaves room for the point being cut to whole centimetres.
    EXPECT_NEAR(second.shownValues[2], first.shownValues[2], 0.5 * unitM + 0.01);
}

} // namespace

// All cases run once in the starting locale and once in a German one, whose decimal mark is the
// comma. The texts must come out the same, since a number read or written through the locale would
// lose its decimals at the point.
TEST_F(GpsLineGeometryTest, TextsSurviveARoundTripAndIgnoreTheLocale) {
    struct Case {
        GpsCoordinateMode mode;
        GpsUnitSystem units;
        std::array<std::string, 3> texts;
    };
    const std::vector<Case> cases = {
        {GpsCoordinateMode::Ecef, GpsUnitSystem::Metric, {"4198944.12", "700000.57", "-4747000.2"}},
        {GpsCoordinateMode::Ecef, GpsUnitSystem::Imperial, {"13776063.1", "2296587.9", "1.5"}},
        {GpsCoordinateMode::Degrees, GpsUnitSystem::Metric, {"45.123456", "-9.654321", "250"}},
        {GpsCoordinateMode::Degrees, GpsUnitSystem::Imperial, {"-33.9", "151.2", "820"}},
        {GpsCoordinateMode::Dms,
         GpsUnitSystem::Metric,
         {"45" + kDeg + "07'24.44\" N", "9" + kDeg + "39'15.56\" W", "250"}},
        {GpsCoordinateMode::Dms,
         GpsUnitSystem::Imperial,
         {"33" + kDeg + "54'00.00\" S", "151" + kDeg + "12'00.00\" E", "820"}},
    };
    std::vector<std::array<std::string, 3>> inC;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + static_cast<int>(c.units));
        std::array<std::string, 3> formatted;
        RoundTrip(c.mode, c.units, c.texts, formatted);
        inC.push_back(formatted);
    }
    // If the locale is not installed, setlocale changes nothing and the test stops here, as a
    // second run in the old locale would prove nothing.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "run scripts/bootstrap";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        std::array<std::string, 3> formatted;
        RoundTrip(cases[i].mode, cases[i].units, cases[i].texts, formatted);
        EXPECT_EQ(formatted, inC[i]);
    }
    // The locale belongs to the whole process. Left in place, the German one would change number
    // texts in the tests that run afterwards.
    std::setlocale(LC_ALL, "C");
}

// The expected value is rebuilt from its formula: metres per degree for the north part, and the
// same times the cosine of the latitude for the east part. The cosine uses the first point's
// latitude only, so exchanging the points changes the result slightly. The rows include identical
// points, which give 0, and one degree along the equator.
TEST(GpsDistance, IsTheFlatApproximationOfTheInternationalEllipsoid) {
    struct Case {
        double lat1, lon1, lat2, lon2;
    };
    const std::vector<Case> cases = {{45.0, 9.0, 45.0, 9.0},
                                     {45.001, 9.0, 45.0, 9.0},
                                     {45.0, 9.002, 45.001, 9.0},
                                     {-33.9, 151.2, -33.91, 151.19},
                                     {0.0, -0.5, 0.0, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lat1);
        const double n = (c.lat1 - c.lat2) * 111323.87144249001;
        // The factor from degrees to radians is the shortened one on purpose of agreement: with
        // the tolerance of 1e-9 m, more digits here could already show as a difference.
        const double e = std::cos(c.lat1 * 0.0174532925) * 111323.87144249001 * (c.lon1 - c.lon2);
        EXPECT_NEAR(GpsDistance(c.lat1, c.lon1, c.lat2, c.lon2), std::hypot(n, e), 1e-9);
    }
    // A thousandth of a degree of latitude, by hand: 111.32387144249001 m.
    EXPECT_NEAR(GpsDistance(10.001, 3.0, 10.0, 3.0), 111.32387144249001, 1e-6);
}

// The result is the place of the first point seen from the second, so the order of the arguments
// sets the signs. In the first row the first point lies further north and west, which gives a
// positive north and a negative east.
TEST(RelativeEnu, AgreesWithALocalCartesianFrameAtPointTwo) {
    struct Case {
        double lat1, lon1, h1, lat2, lon2, h2;
    };
    const std::vector<Case> cases = {{45.62, 9.28, 210.0, 45.6, 9.3, 200.0},
                                     {-33.9, 151.2, 0.0, -33.91, 151.19, 40.0},
                                     {0.001, -0.002, 5.0, 0.0, 0.0, 0.0},
                                     {64.1, -21.9, 30.0, 64.2, -22.0, 10.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lat1);
        // Both heights count from the geoid, and each needs the separation at its own place. Using
        // one separation for both points would shift the height difference by the change of the
        // geoid between them.
        const GeographicLib::LocalCartesian frame(c.lat2, c.lon2,
                                                  c.h2 + GeoidSeparation(c.lat2, c.lon2));
        double e = 0;
        double n = 0;
        double u = 0;
        frame.Forward(c.lat1, c.lon1, c.h1 + GeoidSeparation(c.lat1, c.lon1), e, n, u);
        double east = 0;
        double north = 0;
        double up = 0;
        RelativeEnu(c.lat1, c.lon1, c.h1, c.lat2, c.lon2, c.h2, east, north, up);
        EXPECT_NEAR(east, e, 1e-5);
        EXPECT_NEAR(north, n, 1e-5);
        EXPECT_NEAR(up, u, 1e-5);
    }
}
