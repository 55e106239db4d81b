// The GPS manager's display set: the scene objects of the shown ranges and their colours, the
// lap-line slots against GeographicLib's local frame, removing a track, the lap detection's
// entry, and the data holder's loads under the wait cursor.

#include "gps/manager/CGPSShowDataMng.h"

#include "../GpsManagerFixtures.h"
#include "gps/CGPSTrackData.h"
#include "gps/CGPSTrackDataMap.h"
#include "gps/CGPSTrackDataMng.h"
#include "gps/CGPSTrackRange.h"
#include "gps/manager/CGPSLapSplitter.h"
#include "gps/manager/CGPSManagerDoc.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/GpsLapDetection.h"
#include "platform/IniFile.h"
#include "support/GpsFixture.h"
#include "support/GpsTrajectory.h"
#include "support/TempDir.h"
#include "support/TlxFixture.h"
#include "view3d/CGLCursor.h"
#include "view3d/CGLDisplayContext.h"
#include "view3d/CGLLapLine.h"
#include "view3d/CGLTrajectory.h"
#include "view3d/GLGUIContext.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/LocalCartesian.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Packs the three colour bytes with c[0] lowest, so the bytes FF, 5F, 00 read as 0x005FFF and the
// expected values in the tests are written in that order.
std::uint32_t ShownColourOf(CGLObject& object) {
    unsigned char c[3] = {};
    object.GetColor(c);
    return std::uint32_t{c[0]} | (std::uint32_t{c[1]} << 8) | (std::uint32_t{c[2]} << 16);
}

// Returns the objects in list order, which the tests rely on when they check by index. The
// pointers are borrowed, so a list taken before the scene is rebuilt must not be used afterwards.
std::vector<CGLObject*> ObjectsOf(const CListOfCGLObject& list) {
    std::vector<CGLObject*> objects;
    for (CListIteratorOfListOfCGLObject it(list); it.HasCurrent(); it.Advance()) {
        objects.push_back(it.Current());
    }
    return objects;
}

// The range an object of the lap list is bound to.
const CGPSTrackRange* RangeOfObject(CGLObject* object) {
    // A null object or an object of another type falls through the casts to nullptr, so comparing
    // the result with a real range also fails for an unexpected object.
    if (auto* t = dynamic_cast<CGLTrajectory*>(object)) {
        return t->GetRange();
    }
    if (auto* c = dynamic_cast<CGLCursor*>(object)) {
        return c->GetFrame().GetRange();
    }
    if (auto* l = dynamic_cast<CGLLapLine*>(object)) {
        return l->GetFrame().GetRange();
    }
    return nullptr;
}

// An ECEF point at east, north (up 0) of the geodetic point, through GeographicLib.
SXYZ EcefAt(double lat, double lon, double h, double east, double north) {
    const GeographicLib::LocalCartesian frame(lat, lon, h);
    SXYZ p;
    // The frame took its origin at construction, so the parameters can be reused here as outputs.
    // From this line on they hold the geodetic position of the offset point, which Forward then
    // turns into ECEF.
    frame.Reverse(east, north, 0.0, lat, lon, h);
    GeographicLib::Geocentric::WGS84().Forward(lat, lon, h, p.x, p.y, p.z);
    return p;
}

// The cache of a synthesised path, laid out by the fixture writer.
std::string ShownGpkOf(const testsupport::GpsTrajectory& gps) {
    testsupport::GpkFile file;
    // The samples below are offsets from this origin, so both must come from the same trajectory
    // or the whole path would be moved.
    file.originX = gps.originEcef[0];
    file.originY = gps.originEcef[1];
    file.originZ = gps.originEcef[2];
    for (const testsupport::GpsTruth& t : gps.truth) {
        testsupport::GpkSample s;
        // Rounds instead of truncating, because a product such as seconds times 1000.0 can land
        // just under a whole number and would then lose a millisecond.
        s.timeMs = static_cast<std::uint32_t>(std::lround(t.timeS * 1000.0));
        s.gpsFix = 3;
        s.posEast = t.east;
        s.posNorth = t.north;
        s.posUp = t.up;
        s.speed = t.speed;
        s.distance = t.distance;
        file.samples.push_back(s);
    }
    return testsupport::WriteGpk(file);
}

class GpsShowDataMngTest : public ::testing::Test {
protected:
    // The old manager goes first and the context is set before the manager is asked for again, so
    // each test starts from a manager that sees this test's folder and callbacks. The document and
    // its track 1 come last, after the lap splitter is in place.
    void SetUp() override {
        DestroyGPSManagerGlobal();
        platform::IniFlushCache();
        SGpsManagerContext context;
        context.programFolder = m_dir.Path();
        context.iniFileName = "QZ2Analysis.ini";
        // The callbacks log their calls in order, which lets a test check that the wait cursor is
        // both raised and dropped. They capture the fixture, so they must not outlive it.
        context.beginWaitCursor = [this] { m_calls.push_back("begin"); };
        context.endWaitCursor = [this] { m_calls.push_back("end"); };
        SetGPSManagerContext(std::move(context));
        GetGPSManagerGlobal()->SetLapSplitter(
            std::make_unique<CGPSLapSplitter>(GpsCoordinateMode::Degrees, "", "Mugello", "", ""));
        m_doc = std::make_unique<CGPSManagerDoc>(platform::WindowHandle{7});
        (void)gpstest::BuildInto(Tracks(), 1, gpstest::CircleAt(45.6, 9.3, 40));
    }
    // Undoes SetUp in reverse: the document goes while the manager still exists, then the manager.
    // The empty context drops the callbacks that point into this fixture before its members are
    // destroyed.
    void TearDown() override {
        m_doc.reset();
        DestroyGPSManagerGlobal();
        SetGPSManagerContext({});
    }
    // These accessors go through m_doc at each call, because a test may replace the document; a
    // reference kept across that replacement would dangle.
    CGPSTrackDataMng& Tracks() { return m_doc->GetTrackManager(); }
    CGPSShowDataMng& Show() { return m_doc->GetShowDataMng(); }
    CGLDisplayContext& Display() { return m_doc->GetDisplayContext(); }
    // Line points east of the track's origin.
    void AddLinePoints(int n) {
        // Needs track 1, which SetUp builds; the pointer is used without a null check.
        const CGPSTrackData* track = Tracks().FindTrack(1);
        double lat = 0;
        double lon = 0;
        double h = 0;
        GeographicLib::Geocentric::WGS84().Reverse(track->origin.x, track->origin.y,
                                                   track->origin.z, lat, lon, h);
        for (int i = 0; i < n; ++i) {
            // Point i lies 10(i + 1) m east and 7i m south of the origin: point 0 at 10 and 0,
            // point 11 at 120 and 77. No two points coincide, so a point in the wrong slot shows
            // up as a wrong position.
            const SXYZ p = EcefAt(lat, lon, h, 10.0 * (i + 1), -7.0 * i);
            Show().AddLinePoint(p.x, p.y, p.z);
        }
    }

    testsupport::TempDir m_dir;
    std::vector<std::string> m_calls;
    std::unique_ptr<CGPSManagerDoc> m_doc;
};

TEST_F(GpsShowDataMngTest, ShowsTrajectoryCursorAndOneMarkerPerLinePointInItsColour) {
    // Seven points are used because the marker colours stop changing at the sixth; the seventh
    // shows that the last colour repeats.
    AddLinePoints(7);
    Show().ShowTrackRange(1, 1, 0, 40000);
    ASSERT_EQ(Show().GetShownEntries().size(), 1U);
    const CGPSTrackRange* range = Show().GetShownEntries().front().range;
    const std::vector<CGLObject*> objects = ObjectsOf(Display().GetLapList());
    // One trajectory, one cursor and seven markers. This must stop the test on a mismatch, since
    // the loop below indexes the nine expected colours by the number of objects.
    ASSERT_EQ(objects.size(), 9U);
    const std::uint32_t kGreen = 0x00AF00;
    // The trajectory and cursor share the range's green. The markers keep the low byte at FF while
    // the middle byte goes 00, 5F, 87, AF, D7, FF and then stays at FF.
    const std::uint32_t expected[] = {kGreen,   kGreen,   0x0000FF, 0x005FFF, 0x0087FF,
                                      0x00AFFF, 0x00D7FF, 0x00FFFF, 0x00FFFF};
    for (std::size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ShownColourOf(*objects[i]), expected[i]);
        EXPECT_EQ(RangeOfObject(objects[i]), range);
    }
    EXPECT_NE(dynamic_cast<CGLTrajectory*>(objects[0]), nullptr);
    EXPECT_NE(dynamic_cast<CGLCursor*>(objects[1]), nullptr);
    for (std::size_t i = 2; i < objects.size(); ++i) {
        auto* marker = dynamic_cast<CGLLapLine*>(objects[i]);
        ASSERT_NE(marker, nullptr);
        // Markers follow the trajectory and the cursor, so object 2 must carry lap line index 0
        // and object 8 index 6.
        EXPECT_EQ(marker->GetFrame().GetLapLineIndex(), static_cast<int>(i - 2));
    }
    // The current point is the range's position.
    EXPECT_EQ(Show().GetCurrentPoint().x, range->currentPos.x);
    EXPECT_EQ(Show().GetCurrentPoint().y, range->currentPos.y);
}

TEST_F(GpsShowDataMngTest, LinePointsGoIntoTheirSlotsInTheTracksLocalFrame) {
    // Two more points than there are slots, so that the wrap-around is exercised.
    AddLinePoints(12);
    Show().ShowTrackRange(1, 1, 0, 40000);
    const CGPSTrackData* track = Tracks().FindTrack(1);
    const CGPSTrackRange* range = Show().GetShownEntries().front().range;
    // The origin goes to the GPS manager as its current point.
    const GpsPointValues current = GetGPSManagerGlobal()->GetCurrentPointAs(kGpsPointEcef);
    // Compared exactly, since the origin is handed over and read back as ECEF and no conversion
    // should disturb it.
    EXPECT_EQ(current[0], track->origin.x);
    EXPECT_EQ(current[1], track->origin.y);
    EXPECT_EQ(current[2], track->origin.z);
    double lat0 = 0;
    double lon0 = 0;
    double h0 = 0;
    GeographicLib::Geocentric::WGS84().Reverse(track->origin.x, track->origin.y, track->origin.z,
                                               lat0, lon0, h0);
    const GeographicLib::LocalCartesian frame(lat0, lon0, h0);
    const std::vector<SXYZ>& points = Show().GetLinePoints();
    // Slot i mod 10: points 10 and 11 end in slots 0 and 1; the rest keep their own.
    for (std::size_t slot = 0; slot < CGPSTrackRange::kLapLineCount; ++slot) {
        SCOPED_TRACE(slot);
        const std::size_t i = slot < 2 ? slot + 10 : slot;
        double lat = 0;
        double lon = 0;
        double h = 0;
        GeographicLib::Geocentric::WGS84().Reverse(points[i].x, points[i].y, points[i].z, lat, lon,
                                                   h);
        double east = 0;
        double north = 0;
        double up = 0;
        frame.Forward(lat, lon, h, east, north, up);
        // The expected offsets come from GeographicLib, a separate calculation, so a millimetre of
        // difference is allowed.
        EXPECT_NEAR(range->lapLinePoints[slot].x, east, 1e-3);
        EXPECT_NEAR(range->lapLinePoints[slot].y, north, 1e-3);
        // The height is expected to be exactly zero, not merely close to it; the up value computed
        // above is left out of the comparison.
        EXPECT_EQ(range->lapLinePoints[slot].z, 0.0);
        // The sample of a slot must repeat the point of that slot exactly, so the two arrays have
        // to be updated together.
        EXPECT_EQ(range->lapLineSamples[slot].posEast, range->lapLinePoints[slot].x);
        EXPECT_EQ(range->lapLineSamples[slot].posNorth, range->lapLinePoints[slot].y);
        EXPECT_EQ(range->lapLineSamples[slot].posUp, 0.0);
    }
}

TEST_F(GpsShowDataMngTest, ShowingATrackTwiceListsTwoEntriesAndDrawsTwoTrajectories) {
    Show().ShowTrackRange(1, 1, 0, 40000);
    // The same track under another range number must get an entry of its own instead of replacing
    // the first one.
    Show().ShowTrackRange(1, 2, 5000, 10000);
    EXPECT_EQ(Show().GetShownEntries().size(), 2U);
    int trajectories = 0;
    for (CGLObject* o : ObjectsOf(Display().GetLapList())) {
        // Only trajectories are counted, because the lap list also holds the cursor of each shown
        // range.
        trajectories += dynamic_cast<CGLTrajectory*>(o) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(trajectories, 2);
}

TEST_F(GpsShowDataMngTest, RemovingATrackLeavesTheOthersRebuilt) {
    (void)gpstest::BuildInto(Tracks(), 2, gpstest::CircleAt(45.61, 9.3, 30));
    AddLinePoints(2);
    // Track 2 was put straight into the track manager, so the rebuild is asked for by hand before
    // the track list is counted.
    Show().RebuildTrajectories();
    Show().ShowTrackRange(1, 1, 0, 40000);
    Show().ShowTrackRange(2, 1, 0, 30000);
    ASSERT_EQ(ObjectsOf(Display().GetTrackList()).size(), 2U);
    // Both addresses are taken before the removal. Finding them again afterwards proves that track
    // 2 and its shown range survived and were not created anew.
    const CGPSTrackData* second = Tracks().FindTrack(2);
    const CGPSTrackRange* secondRange = Show().GetShownEntries().back().range;

    Show().RemoveTrack(1);
    EXPECT_EQ(Tracks().FindTrack(1), nullptr);
    ASSERT_EQ(Show().GetShownEntries().size(), 1U);
    EXPECT_EQ(Show().GetShownEntries().front().track, second);
    const std::vector<CGLObject*> tracks = ObjectsOf(Display().GetTrackList());
    ASSERT_EQ(tracks.size(), 1U);
    // Objects in the track list are bound to the track's full range, while those in the lap list
    // are bound to the range that was shown.
    EXPECT_EQ(RangeOfObject(tracks[0]), second->fullRange.get());
    const std::vector<CGLObject*> objects = ObjectsOf(Display().GetLapList());
    ASSERT_EQ(objects.size(), 4U) << "trajectory, cursor and two markers of track 2";
    for (CGLObject* o : objects) {
        EXPECT_EQ(RangeOfObject(o), secondRange);
    }

    // An unknown code clears and rebuilds the same scene.
    Show().RemoveTrack(99);
    EXPECT_EQ(ObjectsOf(Display().GetTrackList()).size(), 1U);
    EXPECT_EQ(ObjectsOf(Display().GetLapList()).size(), 4U);
}

TEST_F(GpsShowDataMngTest, AMissingTrackOrRangeLeavesTheSceneAsItWas) {
    Show().ShowTrackRange(1, 1, 0, 40000);
    const std::size_t objects = ObjectsOf(Display().GetLapList()).size();
    // A recognisable point, so that a reset to zero can be told from a point left alone. The two
    // refusals differ here: an unknown track code zeroes the current point, while a track without
    // samples keeps it.
    Show().SetCurrentPoint(1.0, 2.0, 3.0);
    Show().ShowTrackRange(5, 1, 0, 40000);
    EXPECT_EQ(Show().GetCurrentPoint().x, 0.0);
    EXPECT_EQ(Show().GetCurrentPoint().y, 0.0);
    EXPECT_EQ(Show().GetCurrentPoint().z, 0.0);
    // A track without samples gives no range.
    Tracks().trackMap->Insert(6, std::make_unique<CGPSTrackData>(6));
    // Set again because the refused call above has zeroed it.
    Show().SetCurrentPoint(1.0, 2.0, 3.0);
    Show().ShowTrackRange(6, 1, 0, 40000);
    EXPECT_EQ(Show().GetCurrentPoint().x, 1.0);
    EXPECT_EQ(Show().GetShownEntries().size(), 1U);
    EXPECT_EQ(ObjectsOf(Display().GetLapList()).size(), objects);
}

TEST_F(GpsShowDataMngTest, LapDetectionOfATrackCountsItsCrossings) {
    CGPSLapSplitter& splitter = *GetGPSManagerGlobal()->GetLapSplitter();
    SGpsLapCrossings& records = splitter.GetRecords();
    // A marker value: neither the missing track 9 nor the empty track 6 may touch the records, so
    // it must still be there after both calls.
    records[0].timeMs = 4242;
    EXPECT_EQ(Show().ComputeLapsOfTrack(9, &records), 0);
    Tracks().trackMap->Insert(6, std::make_unique<CGPSTrackData>(6));
    EXPECT_EQ(Show().ComputeLapsOfTrack(6, &records), 0);
    EXPECT_EQ(records[0].timeMs, 4242U) << "records left as they were";

    // Line 0 on the circle at a sample 5 s in.
    const CGPSTrackData* track = Tracks().FindTrack(1);
    const SGpsSample& s = track->samples[50];
    double lat0 = 0;
    double lon0 = 0;
    double h0 = 0;
    GeographicLib::Geocentric::WGS84().Reverse(track->origin.x, track->origin.y, track->origin.z,
                                               lat0, lon0, h0);
    double lat = 0;
    double lon = 0;
    double h = 0;
    // The sample is an offset in the track's local frame, but the splitter works in degrees, so
    // the point is turned into latitude, longitude and height first.
    GeographicLib::LocalCartesian(lat0, lon0, h0)
        .Reverse(s.posEast, s.posNorth, s.posUp, lat, lon, h);
    SGpsLine line;
    line.SetPoint(1, lat, lon, h);
    line.shownValues = {lat, lon, h};
    splitter.SetLine(0, line);
    splitter.SetLineCount(1);
    const int count = Show().ComputeLapsOfTrack(1, &records);
    EXPECT_GT(count, 0);
    // A copy is needed, because the direct run below writes into the same records; without it the
    // loop would compare the array with itself.
    const SGpsLapCrossings found = records;
    splitter.SetFirstLineChanged(true);
    // The direct run must give the same count before the times are compared, as count bounds the
    // reads from both arrays.
    ASSERT_EQ(ComputeTrackLaps(*track, &records, splitter, GpsCoordinateMode::Degrees), count);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(found[static_cast<std::size_t>(i)].timeMs,
                  records[static_cast<std::size_t>(i)].timeMs);
    }
}

TEST_F(GpsShowDataMngTest, TheDocumentLoadsUnderTheWaitCursorAndShowsTheWholeTrack) {
    const testsupport::GpsTrajectory circle =
        testsupport::SynthesiseGps(gpstest::CircleAt(45.6, 9.3, 30));
    // Only run.gpk is written, yet the load is asked for run.tlx: the cache with the same stem is
    // enough for it to succeed.
    testsupport::WriteBytes(m_dir.File("run.gpk"), ShownGpkOf(circle));
    // Replaces the fixture's document, so the first pass starts without the track that SetUp
    // built.
    m_doc = std::make_unique<CGPSManagerDoc>(platform::WindowHandle{7});
    CGPSLapSplitter& splitter = *GetGPSManagerGlobal()->GetLapSplitter();
    // Sets the end of the shown range: 12000 + 1000 gives 13000 ms, which at one sample per 100 ms
    // is about 130 samples, well inside the synthesised path.
    splitter.SetLastSampleTime(12000);
    // A load, then a reload replacing track 1 while its range is shown.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // Cleared in each pass, so the check below sees the calls of this load alone.
        m_calls.clear();
        EXPECT_TRUE(m_doc->LoadTestTrackShown(m_dir.File("run.tlx"), 0));
        EXPECT_EQ(m_calls, (std::vector<std::string>{"begin", "end"}));
        EXPECT_EQ(Tracks().trackMap->RetiredTrackCount(), 0U);
        // Still one entry in the second pass: the reload has to drop the entry of the replaced
        // track before it adds the new one.
        ASSERT_EQ(Show().GetShownEntries().size(), 1U);
        const CGPSTrackRange* range = Show().GetShownEntries().front().range;
        EXPECT_EQ(Show().GetShownEntries().front().track, Tracks().FindTrack(1));
        // From 0 to the splitter's last sample time + 1000 ms: samples of 0 … 13 s at 10 Hz.
        EXPECT_NEAR(range->count, 130, 1);
        EXPECT_EQ(ObjectsOf(Display().GetTrackList()).size(), 1U);
        // After the reload no scene object may still be bound to the range of the replaced track.
        for (CGLObject* o : ObjectsOf(Display().GetLapList())) {
            EXPECT_EQ(RangeOfObject(o), range);
        }
    }
    // As the map reloads: the shown track removed first, then nothing to load.
    Show().RemoveTrack(1);
    m_calls.clear();
    EXPECT_FALSE(m_doc->LoadTestTrackShown(m_dir.File("missing.tlx"), 0));
    EXPECT_TRUE(Show().GetShownEntries().empty());
    EXPECT_TRUE(Display().IsEmpty());
    // A failed load must end the wait cursor too, or it would stay up after the refusal.
    EXPECT_EQ(m_calls, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(GpsShowDataMngTest, TheRegisteredFactoryMakesTheDataHolder) {
    SetGPSManagerDocFactory(MakeGpsManagerDocFactory());
    GetGPSManagerGlobal()->CreateManagerDoc(platform::WindowHandle{9});
    auto* doc = dynamic_cast<CGPSManagerDoc*>(GetGPSManagerGlobal()->GetManagerDoc());
    // The factory is unregistered before the assertion, because a failing ASSERT leaves the test
    // at once and later tests would then find it still registered.
    SetGPSManagerDocFactory({});
    ASSERT_NE(doc, nullptr);
    // Handle 9 differs from the 7 of the fixture's own document, so the two cannot be confused.
    EXPECT_EQ(doc->GetOwner(), platform::WindowHandle{9});
    // The links must close: the GUI context leads to the display set, and the display set leads
    // back to the document.
    EXPECT_EQ(doc->GetGuiContext().GetDataManager(), &doc->GetShowDataMng());
    EXPECT_EQ(doc->GetShowDataMng().GetOwner(), doc);
}

} // namespace
