// The lap splitter's lines and flags, SGpsLine's points, and the GPS manager's coordinate state.

#include "channels/CUnitPreferences.h"
#include "gps/Geodesy.h"
#include "gps/manager/CGPSLapSplitter.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/GpsLineGeometry.h"

#include <GeographicLib/Geocentric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The two UTF-8 bytes of the sign, written as escapes so that the value doesn't depend on the
// encoding of the source file.
const std::string kDegreeSign = "\xC2\xB0";

// Each test builds the global object from its own context and frees it afterwards.
class GpsManagerTest : public ::testing::Test {
protected:
    void SetUp() override { UseUnits(0); }
    // The global object goes first, then the context it was built from. That context holds the
    // address of m_units and a callback that captures this fixture, and neither may outlive the
    // test.
    void TearDown() override {
        DestroyGPSManagerGlobal();
        SetGPSManagerContext({});
    }
    // Frees the global object before the context changes, so that the next GetGPSManagerGlobal
    // call builds a new one with these units. Pointers obtained earlier are invalid afterwards. 0
    // gives metric and 1 imperial units.
    void UseUnits(int imperial) {
        DestroyGPSManagerGlobal();
        m_units.SetImperial(imperial);
        SetGPSManagerContext({"/tmp/program",
                              "Analysis.ini",
                              &m_units,
                              [this](const platform::UserMessage& m) { m_shown.push_back(m); },
                              {},
                              {},
                              {}});
    }

    // The context points at this object rather than holding a copy, so it must live as long as the
    // global object does.
    CUnitPreferences m_units;
    // Collects what the context's message callback receives, so a test can see what the user would
    // have been shown.
    std::vector<platform::UserMessage> m_shown;
};

// The arguments are Earth-centred coordinates in centimetres, the unit of SGpsLine::ecefCm.
SXYZ PointCm(double x, double y, double z) {
    return {x, y, z};
}

} // namespace

TEST_F(GpsManagerTest, GlobalStartsInDegreesWithTheSplitterEnabledAndCanBeBuiltAgain) {
    CGPSManagerGlobal* global = GetGPSManagerGlobal();
    EXPECT_EQ(global->GetMeasureSystem(), GpsCoordinateMode::Degrees);
    EXPECT_TRUE(global->GetSplitterEnabled());
    EXPECT_EQ(global->GetUnitPreferences(), &m_units);
    EXPECT_EQ(global->GetUnitSystem(), GpsUnitSystem::Metric);
    EXPECT_EQ(global->GetLapSplitter(), nullptr);
    EXPECT_FALSE(global->NeedsLapDetection());
    EXPECT_EQ(global->GetCurrentTrackName(), "");
    // Moves the mode away from its initial value, so that finding Degrees again after the rebuild
    // proves a fresh object.
    global->SetMeasureSystem(GpsCoordinateMode::Ecef, false);
    platform::UserMessage message;
    message.text = "no track";
    global->ShowMessage(message);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].text, "no track");
    EXPECT_EQ(GetGPSManagerGlobal(), global);

    // From here on the pointer named global refers to a freed object, so only the newly fetched
    // one is used.
    UseUnits(1);
    CGPSManagerGlobal* again = GetGPSManagerGlobal();
    EXPECT_EQ(again->GetMeasureSystem(), GpsCoordinateMode::Degrees);
    EXPECT_EQ(again->GetUnitSystem(), GpsUnitSystem::Imperial);
}

TEST_F(GpsManagerTest, NeedsLapDetectionWhenEnabledAndLineZeroChanged) {
    CGPSManagerGlobal* global = GetGPSManagerGlobal();
    global->SetLapSplitter(
        std::make_unique<CGPSLapSplitter>(GpsCoordinateMode::Degrees, "", "Monza", "", ""));
    EXPECT_EQ(global->GetCurrentTrackName(), "Monza");
    struct Case {
        bool enabled;
        bool changed;
        bool needs;
    };
    for (const Case& c : {Case{true, true, true}, Case{true, false, false},
                          Case{false, true, false}, Case{false, false, false}}) {
        SCOPED_TRACE(c.enabled * 2 + c.changed);
        global->SetSplitterEnabled(c.enabled);
        global->GetLapSplitter()->SetFirstLineChanged(c.changed);
        EXPECT_EQ(global->NeedsLapDetection(), c.needs);
    }
}

TEST_F(GpsManagerTest, SettingASecondSplitterFreesTheFirst) {
    CGPSManagerGlobal* global = GetGPSManagerGlobal();
    global->SetLapSplitter(
        std::make_unique<CGPSLapSplitter>(GpsCoordinateMode::Degrees, "", "first", "", ""));
    // Ownership passes to the manager with the unique_ptr. The mode differs as well as the name,
    // so both answers below must come from the second splitter.
    global->SetLapSplitter(
        std::make_unique<CGPSLapSplitter>(GpsCoordinateMode::Ecef, "", "second", "", ""));
    EXPECT_EQ(global->GetCurrentTrackName(), "second");
    EXPECT_EQ(global->GetLapSplitter()->GetCoordinateMode(), GpsCoordinateMode::Ecef);
}

TEST_F(GpsManagerTest, LinesTakeModeAndUnitsFromTheManager) {
    UseUnits(1);
    GetGPSManagerGlobal()->SetMeasureSystem(GpsCoordinateMode::Dms, false);
    // Must come before the line is constructed, since the default constructor reads the mode and
    // the units from the manager.
    const SGpsLine line;
    EXPECT_EQ(line.coordinateMode, GpsCoordinateMode::Dms);
    EXPECT_EQ(line.unitSystem, GpsUnitSystem::Imperial);
    EXPECT_EQ(line.texts, (std::array<std::string, 3>{}));
    EXPECT_EQ(line.ecefCm.x, 0.0);
    EXPECT_EQ(line.valid, 0);
    EXPECT_EQ(line.lineNumber, 0);

    // The shown values are in metres and the texts in the unit asked for: 30480 cm is 304.8 m,
    // which divided by 0.3048 is 1000 feet, and -3048 cm is -30.48 m or -100 feet.
    const SGpsLine shown(PointCm(30480.0, 60960.0, -3048.0), 3, 1, GpsCoordinateMode::Ecef,
                         GpsUnitSystem::Imperial);
    EXPECT_EQ(shown.texts, (std::array<std::string, 3>{"1000.00", "2000.00", "-100.00"}));
    EXPECT_EQ(shown.shownValues, (std::array<double, 3>{304.8, 609.6, -30.48}));
    EXPECT_EQ(shown.lineNumber, 3);
    // The same point, but with 0 as the third argument and in Degrees: the texts come out as zeros
    // instead of being derived from the coordinates.
    const SGpsLine zero(PointCm(30480.0, 60960.0, -3048.0), 3, 0, GpsCoordinateMode::Degrees,
                        GpsUnitSystem::Metric);
    EXPECT_EQ(zero.texts, (std::array<std::string, 3>{"0.0", "0.0", "0.0"}));
    SGpsLine copy;
    copy.Assign(shown);
    EXPECT_EQ(copy.texts, shown.texts);
    EXPECT_EQ(copy.ecefCm.y, 60960.0);
    EXPECT_EQ(copy.coordinateMode, GpsCoordinateMode::Ecef);
}

TEST_F(GpsManagerTest, SetPointStoresCentimetresByKind) {
    SGpsLine line;
    // Kind 0 takes Earth-centred metres and only multiplies by 100. Nothing is cut off: 1.239 m
    // stays 123.9 cm, unlike the geodetic kinds below.
    line.SetPoint(0, 1.239, -1.239, 4000000.5);
    EXPECT_DOUBLE_EQ(line.ecefCm.x, 123.9);
    EXPECT_DOUBLE_EQ(line.ecefCm.y, -123.9);
    EXPECT_DOUBLE_EQ(line.ecefCm.z, 400000050.0);

    // South-west quadrant: every coordinate's truncation goes toward zero.
    const double lat = -33.45;
    const double lon = -70.66;
    const double h = 520.37;
    double x = 0;
    double y = 0;
    double z = 0;
    // The expected point comes straight from GeographicLib. Its height is measured from the
    // ellipsoid, so the geoid separation is added to the height that SetPoint receives.
    GeographicLib::Geocentric::WGS84().Forward(lat, lon, h + GeoidSeparation(lat, lon), x, y, z);
    // Kinds 1 and 2 both take latitude, longitude and height, and must store the same point.
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        SGpsLine geodetic;
        geodetic.SetPoint(kind, lat, lon, h);
        // Here x is positive while y and z are negative, so rounding down instead of toward zero
        // would put y and z one centimetre off.
        EXPECT_EQ(geodetic.ecefCm.x, std::trunc(x * 100.0));
        EXPECT_EQ(geodetic.ecefCm.y, std::trunc(y * 100.0));
        EXPECT_EQ(geodetic.ecefCm.z, std::trunc(z * 100.0));
        double la = 0;
        double lo = 0;
        double he = 0;
        ASSERT_TRUE(geodetic.ToLatLonAlt(la, lo, he));
        EXPECT_NEAR(la, lat, 1e-7);
        EXPECT_NEAR(lo, lon, 1e-7);
        // Cutting each axis by less than 1 cm moves the point by less than 1.74 cm in all, which
        // stays within these 2 cm.
        EXPECT_NEAR(he, h, 0.02);
    }
    const SXYZ before = line.ecefCm;
    // The kinds 3 and -1 are unknown and must leave the stored point as it was.
    line.SetPoint(3, 45.0, 9.0, 100.0);
    line.SetPoint(-1, 45.0, 9.0, 100.0);
    EXPECT_EQ(line.ecefCm.x, before.x);
    EXPECT_EQ(line.ecefCm.z, before.z);
    SGpsLine centre;
    // The outputs start at 1 to show that a failed conversion sets them to zero. The default point
    // is the Earth's centre, which has no latitude or longitude.
    double la = 1;
    double lo = 1;
    double he = 1;
    EXPECT_FALSE(centre.ToLatLonAlt(la, lo, he));
    EXPECT_EQ(la + lo + he, 0.0);
}

TEST_F(GpsManagerTest, SplitterStartsEmptyWithEightyFreshRecords) {
    const CGPSLapSplitter splitter(GpsCoordinateMode::Dms, "a", "b", "c", "d");
    EXPECT_EQ(splitter.GetLineCount(), 0);
    EXPECT_EQ(splitter.GetCoordinateMode(), GpsCoordinateMode::Dms);
    EXPECT_EQ(splitter.GetText(0), "a");
    EXPECT_EQ(splitter.GetText(3), "d");
    EXPECT_EQ(splitter.GetRecordCount(), 0);
    EXPECT_EQ(splitter.GetRotation(), 0.0f);
    EXPECT_FALSE(splitter.GetFirstLineChanged());
    EXPECT_FALSE(splitter.GetDefaultLines());
    EXPECT_EQ(splitter.GetLastSampleTime(), 0);
    EXPECT_TRUE(splitter.GetRunStartTimes().empty());
    // All 80 records exist from the start, while the record count of 0 tells how many are in use.
    // The size of the list is therefore not the number of crossings.
    ASSERT_EQ(splitter.GetRecords().size(), 80u);
    for (const SGpsLapCrossing& r : splitter.GetRecords()) {
        EXPECT_TRUE(r.IsEmpty());
        EXPECT_EQ(r.run, 1);
        EXPECT_EQ(r.lapInRun, 0);
        EXPECT_EQ(r.kind, GpsLapCrossingKind::Crossing);
    }
    for (int slot = 0; slot < kGpsLineSlots; ++slot) {
        EXPECT_EQ(splitter.GetLineSlot(slot).valid, 0);
        // The slots are in Degrees although the splitter is in Dms, because a default line takes
        // its mode from the manager, not from the splitter that holds it.
        EXPECT_EQ(splitter.GetLineSlot(slot).coordinateMode, GpsCoordinateMode::Degrees);
    }
}

TEST_F(GpsManagerTest, OnlyAMoveOfLineZeroRaisesItsFlag) {
    CGPSLapSplitter splitter(GpsCoordinateMode::Degrees, "", "", "", "");
    SGpsLine line;
    line.SetPoint(0, 4400000.0, 700000.0, 4500000.0);
    splitter.SetLine(3, line);
    EXPECT_FALSE(splitter.GetFirstLineChanged()); // line 3 never touches it
    EXPECT_EQ(splitter.GetLineSlot(3).ecefCm.x, 440000000.0);
    splitter.SetLine(0, line);
    EXPECT_TRUE(splitter.GetFirstLineChanged());
    splitter.SetFirstLineChanged(false);
    // The flag follows the point alone: new text on an unchanged point is stored without raising
    // it.
    line.texts[0] = "changed text, same point";
    splitter.SetLine(0, line);
    EXPECT_FALSE(splitter.GetFirstLineChanged());
    EXPECT_EQ(splitter.GetLineSlot(0).texts[0], "changed text, same point");
    // Moves one axis at a time by half a centimetre, so a comparison that left out an axis or
    // rounded to whole centimetres would fail. Each pass starts from the point stored by the one
    // before.
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        SGpsLine moved = splitter.GetLineSlot(0);
        (axis == 0 ? moved.ecefCm.x : axis == 1 ? moved.ecefCm.y : moved.ecefCm.z) += 0.5;
        splitter.SetFirstLineChanged(false);
        splitter.SetLine(0, moved);
        EXPECT_TRUE(splitter.GetFirstLineChanged());
    }
    // A flag already up stays up on the same point.
    splitter.SetLine(0, splitter.GetLineSlot(0));
    EXPECT_TRUE(splitter.GetFirstLineChanged());
    splitter.SetFirstLine(1, 45.6, 9.3, 200.0);
    SXYZ ecef;
    GeodeticToEcef(45.6, 9.3, 200.0, ecef);
    // GeodeticToEcef gives metres, while the slot holds centimetres cut toward zero.
    EXPECT_EQ(splitter.GetLineSlot(0).ecefCm.y, std::trunc(ecef.y * 100.0));
}

TEST_F(GpsManagerTest, LineTextsAreConvertedInTheSplittersMode) {
    CGPSLapSplitter splitter(GpsCoordinateMode::Dms, "", "", "", "");
    // The arguments are the coordinate (0 latitude, 1 longitude, 2 height), the line slot, the
    // text, its unit, and whether to convert now. With false the text is only stored, so even an
    // unreadable one succeeds and no flag is raised.
    EXPECT_TRUE(splitter.SetLineText(0, 0, "no letter", GpsUnitSystem::Metric, false));
    EXPECT_FALSE(splitter.GetFirstLineChanged());
    EXPECT_EQ(splitter.GetLineSlot(0).texts[0], "no letter");
    EXPECT_TRUE(
        splitter.SetLineText(1, 0, "9" + kDegreeSign + "15' E", GpsUnitSystem::Metric, false));
    // The final true converts all three texts together. The height is fine, yet the call fails
    // because of the latitude stored earlier, which is reset to "0" while the other two texts
    // stay.
    EXPECT_FALSE(splitter.SetLineText(2, 0, "300", GpsUnitSystem::Imperial, true));
    EXPECT_TRUE(splitter.GetFirstLineChanged()); // even though the latitude was bad
    const SGpsLine& line = splitter.GetLineSlot(0);
    EXPECT_EQ(line.texts, (std::array<std::string, 3>{"0", "9" + kDegreeSign + "15' E",
                                                      "300"})); // only it reset
    // 9 degrees and 15 minutes are 9 + 15 / 60 = 9.25.
    EXPECT_DOUBLE_EQ(line.shownValues[1], 9.25);
    // The height was given in feet and is held in metres: 300 * 0.3048 = 91.44.
    EXPECT_NEAR(line.shownValues[2], 91.44, 1e-9);

    splitter.SetFirstLineChanged(false);
    EXPECT_TRUE(
        splitter.SetLineText(0, 2, "45" + kDegreeSign + "30' N", GpsUnitSystem::Metric, false));
    EXPECT_TRUE(
        splitter.SetLineText(1, 2, "9" + kDegreeSign + "15' W", GpsUnitSystem::Metric, true));
    EXPECT_FALSE(splitter.GetFirstLineChanged());
    EXPECT_DOUBLE_EQ(splitter.GetLineSlot(2).shownValues[0], 45.5);
    EXPECT_DOUBLE_EQ(splitter.GetLineSlot(2).shownValues[1], -9.25);

    // SetLineTexts converts in the manager's units (imperial here).
    UseUnits(1);
    CGPSLapSplitter decimal(GpsCoordinateMode::Degrees, "", "", "", "");
    EXPECT_TRUE(decimal.SetLineTexts("45.5", "9.25", "100", 1));
    // The text 100 is read as feet because the manager is now imperial: 100 * 0.3048 = 30.48 m.
    EXPECT_NEAR(decimal.GetLineSlot(1).shownValues[2], 30.48, 1e-9);
    SXYZ ecef;
    GeodeticToEcef(45.5, 9.25, decimal.GetLineSlot(1).shownValues[2], ecef);
    EXPECT_EQ(decimal.GetLineSlot(1).ecefCm.x, std::trunc(ecef.x * 100.0));
}

TEST_F(GpsManagerTest, AddLineFillsSixSlotsThenReplacesTheLast) {
    CGPSLapSplitter splitter(GpsCoordinateMode::Ecef, "", "", "", "");
    // Eight lines for six slots: the first six fill slots 0 to 5, then the seventh and the eighth
    // each overwrite slot 5. It ends up with 1007 m, and the count stays at 6.
    for (int i = 0; i < 8; ++i) {
        splitter.AddLine(0, 1000.0 + i, 2000.0, 3000.0);
        EXPECT_EQ(splitter.GetLineCount(), std::min(i + 1, 6));
    }
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_DOUBLE_EQ(splitter.GetLineSlot(slot).ecefCm.x, (1000.0 + slot) * 100.0);
    }
    EXPECT_DOUBLE_EQ(splitter.GetLineSlot(5).ecefCm.x, 1007.0 * 100.0);
}

TEST_F(GpsManagerTest, ReferencePointFollowsTheMode) {
    const double lat = 45.6;
    const double lon = 9.3;
    const double h = 200.0;
    struct Case {
        GpsCoordinateMode mode;
        double lat, lon, h;
    };
    // Ecef computes the answer from the stored point, Degrees and Dms return the shown values, and
    // LocalOffsets leaves the caller's variables alone, so their -7 remains.
    const std::vector<Case> cases = {{GpsCoordinateMode::Ecef, lat, lon, h},
                                     {GpsCoordinateMode::Degrees, 1.0, 2.0, 3.0},
                                     {GpsCoordinateMode::Dms, 1.0, 2.0, 3.0},
                                     {GpsCoordinateMode::LocalOffsets, -7.0, -7.0, -7.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        CGPSLapSplitter splitter(c.mode, "", "", "", "");
        SGpsLine line;
        line.SetPoint(1, lat, lon, h);
        // Set after SetPoint so that the shown values contradict the stored point, which reveals
        // the source each mode uses.
        line.shownValues = {1.0, 2.0, 3.0};
        splitter.SetLine(0, line);
        double la = -7.0;
        double lo = -7.0;
        double he = -7.0;
        splitter.GetReferencePoint(la, lo, he);
        EXPECT_NEAR(la, c.lat, 1e-7);
        EXPECT_NEAR(lo, c.lon, 1e-7);
        EXPECT_NEAR(he, c.h, 0.02);
    }
    // With no line set, slot 0 holds the Earth's centre, which can't be converted, so the outputs
    // become zero rather than keeping -7.
    CGPSLapSplitter none(GpsCoordinateMode::Ecef, "", "", "", "");
    double la = -7.0;
    double lo = -7.0;
    double he = -7.0;
    none.GetReferencePoint(la, lo, he);
    EXPECT_EQ(la + lo + he, 0.0);
}

TEST_F(GpsManagerTest, RunStartTimesAreTheSplittersOwnCopy) {
    CGPSLapSplitter splitter(GpsCoordinateMode::Degrees, "", "", "", "");
    {
        auto starts = std::make_unique<std::vector<std::uint32_t>>(
            std::vector<std::uint32_t>{0, 200000, 400000});
        // The splitter gets a bare pointer to a vector that is destroyed at the end of this block.
        // The values read back afterwards must therefore be its own copy.
        splitter.SetRunStartTimes(starts.get());
    }
    EXPECT_EQ(splitter.GetRunStartTimes(), (std::vector<std::uint32_t>{0, 200000, 400000}));
    // A null pointer is allowed and clears the list.
    splitter.SetRunStartTimes(nullptr);
    EXPECT_TRUE(splitter.GetRunStartTimes().empty());
}
