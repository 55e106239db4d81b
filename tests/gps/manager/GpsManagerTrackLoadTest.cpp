/*
 * Exercises loading a track for a recorded test or from a track shape, using real files in
 * temporary folders. Helpers lay out cache and shape bytes, the fixture puts a program-wide GPS
 * manager with its own lap splitter in place, and the tests load into a track manager and inspect
 * track 1. Messages meant for the user are collected in a vector, so both their text and their
 * absence can be checked. The later tests generate a whole kart session and compare the lap
 * crossings found with the session's true laps.
 */
#include "gps/manager/GpsManagerTrackLoad.h"

#include "../GpsManagerFixtures.h"
#include "../GpsTestTracks.h"
#include "data/CTLX.h"
#include "gps/CGPSTrackDataMng.h"
#include "gps/CVEKStreamBuffer.h"
#include "gps/Geodesy.h"
#include "gps/manager/CGPSLapSplitter.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/SGpsLapCrossing.h"
#include "platform/FileAccess.h"
#include "platform/IniFile.h"
#include "platform/NumberText.h"
#include "support/GpsFixture.h"
#include "support/GpsTrajectory.h"
#include "support/SessionGenerator.h"
#include "support/TempDir.h"
#include "support/TlxFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// A cache of the trajectory's true track, laid out by the fixture writer.
std::string GpkOf(const testsupport::GpsTrajectory& gps) {
    testsupport::GpkFile file;
    file.originX = gps.originEcef[0];
    file.originY = gps.originEcef[1];
    file.originZ = gps.originEcef[2];
    for (const testsupport::GpsTruth& t : gps.truth) {
        testsupport::GpkSample s;
        // Rounded rather than truncated: a decimal time multiplied by 1000 can land just below the
        // whole millisecond and would otherwise be stored one too low.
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

// A .kmb from its layout: the points in 1e-7 degree after a 256-byte header, the checksum
// summed over the signed words from offset 16.
std::string KmbOf(const std::vector<std::pair<double, double>>& points) {
    // The header stays zero apart from the checksum written last, so it adds nothing to the sum.
    // Without points the result is the bare 256 bytes.
    std::string bytes(256 + 8 * points.size(), '\0');
    for (std::size_t i = 0; i < points.size(); ++i) {
        // 45.6 degrees becomes 456000000; even 180 degrees gives 1800000000, which still fits a
        // signed 32-bit word.
        const auto lat = static_cast<std::int32_t>(std::lround(points[i].first * 1e7));
        const auto lon = static_cast<std::int32_t>(std::lround(points[i].second * 1e7));
        std::memcpy(&bytes[256 + 8 * i], &lat, 4);
        std::memcpy(&bytes[260 + 8 * i], &lon, 4);
    }
    // The total needs 64 bits: four points at 45.6, 9.3 already add up to 2196000000, past the
    // largest signed 32-bit value.
    std::int64_t sum = 0;
    for (std::size_t offset = 16; offset + 4 <= bytes.size(); offset += 4) {
        std::int32_t word = 0;
        std::memcpy(&word, &bytes[offset], 4);
        sum += word;
    }
    // Keeps the low 32 bits. Going through the unsigned type makes this a plain modulo, for a
    // negative sum too.
    const auto checksum = static_cast<std::uint32_t>(static_cast<std::uint64_t>(sum));
    std::memcpy(&bytes[0], &checksum, 4);
    return bytes;
}

// A .kml in the writer's shape around the points (longitude, latitude, height).
std::string KmlOf(const std::vector<std::pair<double, double>>& points) {
    std::string coordinates;
    // The pairs hold latitude first but the text needs longitude first, so the order is swapped
    // here. Ten decimals are finer than the 1e-7 degree to which the points are compared after
    // loading.
    for (const auto& [lat, lon] : points) {
        coordinates += platform::FormatC("%.10f,%.10f,0 ", lon, lat);
    }
    return std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") +
           "<kml xmlns=\"http://earth.google.com/kml/2.1\"><Placemark><name>n</name>"
           "<LookAt><longitude>0</longitude></LookAt><visibility>1</visibility>"
           "<open>1</open><Style/><LineString><extrude>0</extrude><coordinates>" +
           coordinates + "</coordinates></LineString></Placemark></kml>";
}

// Spreads n points evenly over an ellipse around 45.6, 9.3. The end point is not repeated, since i
// stops at n - 1; with n = 40, i = 10 is a quarter turn and gives 45.602, 9.3.
std::vector<std::pair<double, double>> ShapePoints(std::size_t n) {
    std::vector<std::pair<double, double>> points;
    for (std::size_t i = 0; i < n; ++i) {
        const double a = 2.0 * 3.141592653589793 * static_cast<double>(i) / n;
        points.emplace_back(45.6 + 0.002 * std::sin(a), 9.3 + 0.003 * std::cos(a));
    }
    return points;
}

// Keeps the program folder and the test's files in two separate temporary folders, so that a load
// has to find the cache and recording beside the test and the shapes under the program folder.
class GpsManagerTrackLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // State left by an earlier test is dropped first, and the context is set before the
        // manager is fetched, so the manager is used only with this test's folder and message
        // handler.
        DestroyGPSManagerGlobal();
        platform::IniFlushCache();
        m_program = m_parent.Path() + "/prog";
        fs::create_directories(m_program);
        SGpsManagerContext context;
        context.programFolder = m_program;
        context.iniFileName = "QZ2Analysis.ini";
        context.showMessage = [this](const platform::UserMessage& m) { m_shown.push_back(m); };
        SetGPSManagerContext(std::move(context));
        CGPSManagerGlobal* global = GetGPSManagerGlobal();
        global->SetLapSplitter(
            std::make_unique<CGPSLapSplitter>(GpsCoordinateMode::Degrees, "", "", "", ""));
        // The manager owns the splitter; this plain pointer is valid only until the manager is
        // destroyed or given another splitter.
        m_splitter = global->GetLapSplitter();
        m_test = m_dir.File("session.tlx");
    }
    void TearDown() override {
        DestroyGPSManagerGlobal();
        // The message handler captures this fixture object, so the context must be replaced before
        // the object goes away.
        SetGPSManagerContext({});
    }
    // Gives the path next to the test with the same stem, which is where the load looks for the
    // .gpk cache and the .rrk recording.
    std::string Side(const char* extension) const {
        return m_dir.File(std::string("session.") + extension);
    }

    testsupport::TempDir m_parent;
    testsupport::TempDir m_dir;
    std::string m_program;
    std::string m_test;
    CGPSLapSplitter* m_splitter = nullptr;
    std::vector<platform::UserMessage> m_shown;
};

// Runs one load per combination of cache and recording and checks four outcomes: whether a track
// results, whose origin it has, whether the cache file is rewritten and that no message appears. A
// cache that opens for writing keeps its own origin; in the other successful cases the track takes
// the origin of the nearby one.
TEST_F(GpsManagerTrackLoadTest, EachRoadOfATestsTrackAsTheDocumentTakesIt) {
    const testsupport::GpsTrajectory circle =
        testsupport::SynthesiseGps(gpstest::CircleAt(45.6, 9.3, 60));
    const std::string gpk = GpkOf(circle);
    const std::string rrk = gpstest::RrkOf({circle.records});
    // Cut 20 bytes past the offset of sample 3, so the file begins like a valid cache but ends in
    // the middle of its data.
    const std::string truncated = testsupport::Truncated(gpk, testsupport::GpkSampleOffset(3) + 20);
    struct Case {
        const char* what;
        const std::string* cache; // null: none
        const std::string* recording;
        bool refuseCache; // read-write open refused: read-only
        bool refuseRecording;
        bool loaded;
        bool aligned;
        bool cacheWritten; // a new cache from the recording
    };
    const Case cases[] = {
        {"read-write cache", &gpk, nullptr, false, false, true, false, false},
        {"read-only cache", &gpk, nullptr, true, false, true, true, false},
        {"empty cache beside a recording", &gpk, &rrk, false, false, true, true, true},
        {"read-only recording alone", nullptr, &rrk, false, true, true, true, true},
        {"broken cache beside a recording", &truncated, &rrk, false, false, true, true, true},
        {"nothing", nullptr, nullptr, false, false, false, false, false},
        {"truncated cache alone", &truncated, nullptr, false, false, false, false, false},
    };
    const std::string empty;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without the files of the previous one, including a cache which that
        // load may have written. Removing a file that is absent is not an error.
        fs::remove(Side("gpk"));
        fs::remove(Side("rrk"));
        // The word "empty" in the label selects a cache of zero bytes, although the table entry
        // points at the full one. Rewording a label can therefore change what its case tests.
        const bool emptyCache = std::string(c.what).find("empty") != std::string::npos;
        if (c.cache != nullptr) {
            WriteBytes(Side("gpk"), emptyCache ? empty : *c.cache);
        }
        if (c.recording != nullptr) {
            WriteBytes(Side("rrk"), *c.recording);
        }
        // A track nearby, 170 m to the north: an aligned track takes its origin.
        CGPSTrackDataMng tracks;
        (void)gpstest::BuildInto(tracks, 2, gpstest::CircleAt(45.6015, 9.3, 20));
        // The neighbour sits in slot 2 because the load fills slot 1. It must be aligned before
        // its origin is read for the comparison below.
        ASSERT_TRUE(tracks.AlignToNearbyTrack(2).Succeeded());
        const SXYZ nearby = tracks.FindTrack(2)->origin;
        const std::string gpkPath = Side("gpk");
        const std::string rrkPath = Side("rrk");
        // Declared after the two paths its lambda refers to, so it is destroyed before them. It
        // lasts for one pass of the loop and so never affects the next case.
        platform::ScopedReadWriteRefusal refusal([&](const std::string& path) {
            return (c.refuseCache && path == gpkPath) || (c.refuseRecording && path == rrkPath);
        });
        EXPECT_EQ(LoadTestTrack(m_test, tracks, m_splitter), c.loaded);
        // This holds for the failing cases too: a test without a usable cache or recording is
        // refused silently.
        EXPECT_TRUE(m_shown.empty());
        if (!c.loaded) {
            EXPECT_EQ(tracks.FindTrack(1), nullptr);
            // A failed load must not touch the file: the truncated cache has to be found byte for
            // byte as it was written.
            if (c.cache != nullptr) {
                EXPECT_EQ(ReadBytes(gpkPath), *c.cache) << "the cache stays as it was";
            }
            continue;
        }
        const CGPSTrackData* track = tracks.FindTrack(1);
        ASSERT_NE(track, nullptr);
        if (c.aligned) {
            EXPECT_EQ(track->referencePoint.x, nearby.x);
            EXPECT_EQ(track->referencePoint.z, nearby.z);
        } else {
            EXPECT_EQ(track->referencePoint.x, circle.originEcef[0]);
            // Taken straight from the cache, the track has one sample for each true position that
            // was written.
            EXPECT_EQ(track->samples.size(), circle.truth.size());
        }
        if (c.cacheWritten) {
            // The new cache reads back as the built track.
            const std::string written = ReadBytes(gpkPath);
            // Rules out a bare header or a few samples before the bytes are parsed.
            ASSERT_GT(written.size(), testsupport::GpkSampleOffset(100));
            CGPSTrackDataMng other;
            const auto buffer = gpstest::BufferOf(written);
            // A second manager reads the file, so the comparison rests on what reached the disk
            // and not on the track already in memory.
            ASSERT_TRUE(other.LoadGpkBuffer(*buffer, 1).Succeeded());
            ASSERT_EQ(other.FindTrack(1)->samples.size(), track->samples.size());
            EXPECT_EQ(other.FindTrack(1)->samples.back().timeMs, track->samples.back().timeMs);
        }
    }
}

// Uses the splitter's last sample time as a probe: it is set to 0 before each load, and a value
// other than 0 afterwards shows that the detection ran. The load lowers the changed flag in both
// passes.
TEST_F(GpsManagerTrackLoadTest, TheDetectionRunsOnlyWhileLineZeroChanged) {
    const testsupport::GpsTrajectory circle =
        testsupport::SynthesiseGps(gpstest::CircleAt(45.6, 9.3, 60));
    WriteBytes(Side("gpk"), GpkOf(circle));
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        m_splitter->SetLastSampleTime(0);
        m_splitter->SetFirstLineChanged(changed);
        CGPSTrackDataMng tracks;
        ASSERT_TRUE(LoadTestTrack(m_test, tracks, m_splitter));
        EXPECT_FALSE(m_splitter->GetFirstLineChanged());
        EXPECT_EQ(m_splitter->GetLastSampleTime() != 0, changed);
    }
    // Switched off, the splitter is left alone.
    GetGPSManagerGlobal()->SetSplitterEnabled(false);
    // The flag is raised again because the last load lowered it; finding it still raised after the
    // next load shows that the splitter was not touched.
    m_splitter->SetFirstLineChanged(true);
    CGPSTrackDataMng tracks;
    ASSERT_TRUE(LoadTestTrack(m_test, tracks, m_splitter));
    EXPECT_TRUE(m_splitter->GetFirstLineChanged());
}

// A shape has no times of its own, so its points are stamped at a fixed step: point 0 at 0 ms,
// point 1 at 125 ms, point 39 at 4875 ms.
TEST_F(GpsManagerTrackLoadTest, ShapesLoadAsTracksOfOneSampleEvery125Ms) {
    const std::string tracksFolder = GetGPSManagerGlobal()->GetTracksFolder();
    const std::vector<std::pair<double, double>> points = ShapePoints(40);
    // The file name is appended without a separator, so the folder string must already end in one.
    WriteBytes(tracksFolder + "Monza.kmb", KmbOf(points));
    CGPSTrackDataMng tracks;
    std::string detail;
    ASSERT_TRUE(LoadTrackShape("Monza", ".kmb", detail, tracks, m_splitter));
    const CGPSTrackData* track = tracks.FindTrack(1);
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->samples.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(track->samples[i].timeMs, 125 * i);
    }
    // This is 5000, one step beyond the last sample at 4875 ms.
    EXPECT_EQ(m_splitter->GetLastSampleTime(), 40 * 125);
    EXPECT_TRUE(m_shown.empty());

    // The point list of the shape track gives back the shape (its reference point is ECEF).
    WriteBytes(tracksFolder + "Imola.kml", KmlOf(points));
    // Loads into the same manager as before. Getting back exactly 40 points shows that the second
    // shape replaced the first in slot 1 instead of being added to it.
    ASSERT_TRUE(LoadTrackShape("Imola", ".kml", detail, tracks, m_splitter));
    std::vector<KmlTrackPoint> back;
    ASSERT_TRUE(tracks.CollectKmlPoints(1, back));
    ASSERT_EQ(back.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // A tolerance of 1e-7 degree is about one centimetre of latitude, which leaves room for
        // rounding in the conversion to ECEF and back.
        EXPECT_NEAR(back[i].latitude, points[i].first, 1e-7);
        EXPECT_NEAR(back[i].longitude, points[i].second, 1e-7);
    }
}

// Only the .kmb with a wrong checksum brings up a message; the other refusals just return false.
// None of them leaves a track in slot 1.
TEST_F(GpsManagerTrackLoadTest, ShapesThatCannotBeReadAndPathsThatLeaveTheFolder) {
    const std::string tracksFolder = GetGPSManagerGlobal()->GetTracksFolder();
    std::string broken = KmbOf(ShapePoints(10));
    // Flips one bit of the stored checksum and leaves the points intact, so the mismatch is the
    // only reason to refuse the file.
    broken[0] = static_cast<char>(broken[0] ^ 1);
    WriteBytes(tracksFolder + "Broken.kmb", broken);
    WriteBytes(tracksFolder + "Bad.kml", "<kml>no coordinates");
    // The content is a readable .kml, which means the extension alone decides the refusal.
    WriteBytes(tracksFolder + "Other.gpx", KmlOf(ShapePoints(10)));
    // A shape beside the tracks folder, reachable only by a name that leaves it.
    WriteBytes(m_parent.Path() + "/prog/COMMON/Outside.kml", KmlOf(ShapePoints(10)));
    CGPSTrackDataMng tracks;
    std::string detail;
    EXPECT_FALSE(LoadTrackShape("Broken", ".kmb", detail, tracks, m_splitter));
    ASSERT_EQ(m_shown.size(), 1U);
    EXPECT_FALSE(detail.empty());
    // The detail filled in by the call is also part of the message, so the two have to agree.
    EXPECT_EQ(m_shown[0].text, "error reading file '" + tracksFolder + "Broken.kmb':" + detail +
                                   "\nPlease save again track shape.");
    m_shown.clear();
    EXPECT_FALSE(LoadTrackShape("Bad", ".kml", detail, tracks, m_splitter));
    EXPECT_FALSE(LoadTrackShape("Other", ".gpx", detail, tracks, m_splitter));
    EXPECT_FALSE(LoadTrackShape("Missing", ".kml", detail, tracks, m_splitter));
    // The file exists and is readable, so these two calls can fail only because of the name. Both
    // kinds of slash are tried.
    EXPECT_FALSE(LoadTrackShape("../Outside", ".kml", detail, tracks, m_splitter));
    EXPECT_FALSE(LoadTrackShape("..\\Outside", ".kml", detail, tracks, m_splitter));
    EXPECT_TRUE(m_shown.empty());
    EXPECT_EQ(tracks.FindTrack(1), nullptr);
}

// A generated kart test without GPS channels, its raw recording from the trajectory synthesiser
// (one run per run of the test, each on its own clock) and no cache.
struct SGeneratedSession {
    testsupport::Session session;
    // Start of each run in milliseconds on the clock of the whole test; the first entry is 0.
    std::vector<std::uint32_t> runStarts;
};

// Simulates one kart session and derives both files from it: the test file, and a recording of the
// same drive. The fixes are made on one continuous clock, then dealt out to the runs and shifted
// so that each run begins near 0. The returned starts allow the runs to be placed on the test's
// clock again.
SGeneratedSession WriteGeneratedSession(const std::string& testPath, const std::string& rrkPath) {
    testsupport::SessionOptions options;
    options.vehicle = testsupport::SessionVehicle::Kart;
    options.gpsChannels = false;
    const auto simulated = testsupport::SimulateSession(options);
    SGeneratedSession out{testsupport::EncodeSession(*simulated, 600), {0}};
    testsupport::SaveTlx(testsupport::WriteTlx(out.session.fixture), testPath);
    testsupport::GpsPathOptions path;
    path.kind = testsupport::GpsPathKind::Circuit;
    path.circuit = simulated;
    path.hz = 10;
    // Starting at 0 puts the fixes on the same clock as the laps, which the comparison with the
    // run starts below relies on.
    path.startClockMs = 0;
    path.durationS = out.session.truth.durationMs / 1000.0;
    const testsupport::GpsTrajectory trajectory = testsupport::SynthesiseGps(path);
    const std::vector<testsupport::TruthLap>& laps = out.session.truth.laps;
    for (std::size_t i = 1; i < laps.size(); ++i) {
        // A run begins at the first lap whose run number differs from that of the lap before it.
        if (laps[i].run != laps[i - 1].run) {
            out.runStarts.push_back(laps[i].startMs);
        }
    }
    std::vector<testsupport::RrkRun> runs(out.runStarts.size());
    for (const testsupport::RrkNavSol& fix : trajectory.records) {
        std::size_t run = 0;
        // Finds the last run that has started by the time of the fix. With starts 0 and 60000, a
        // fix at 59900 stays in run 0, while one at 60000 goes to run 1 and gets time 0.
        while (run + 1 < out.runStarts.size() && fix.timeMs >= out.runStarts[run + 1]) {
            ++run;
        }
        testsupport::RrkNavSol own = fix;
        own.timeMs -= out.runStarts[run];
        runs[run].records.push_back(own);
    }
    WriteBytes(rrkPath, testsupport::WriteRrk(runs));
    return out;
}

// Line 0 of the splitter at the generated circuit's finish line, in ECEF mode.
void PutLineAtFinish(CGPSLapSplitter& splitter, const testsupport::Session& session) {
    GetGPSManagerGlobal()->SetMeasureSystem(GpsCoordinateMode::Ecef, false);
    splitter.SetCoordinateMode(GpsCoordinateMode::Ecef);
    const testsupport::GeoPoint finish = session.truth.centreline.front();
    splitter.SetFirstLine(1, finish.latDeg, finish.lonDeg, 0.0);
    splitter.SetLineCount(1);
}

// The crossings of the splitter's records; each lap the logger ended at its beacon on the
// finish line has one within 125 ms of its true end. The number of those laps.
std::size_t CheckCrossingsAtLapEnds(const CGPSLapSplitter& splitter,
                                    const testsupport::Session& session) {
    const SGpsLapCrossings& records = splitter.GetRecords();
    std::vector<std::uint32_t> crossings;
    // Bounded by the splitter's own record count, not by the size of the container.
    for (int i = 0; i < splitter.GetRecordCount(); ++i) {
        const SGpsLapCrossing& r = records[static_cast<std::size_t>(i)];
        if (r.kind == GpsLapCrossingKind::Crossing || r.kind == GpsLapCrossingKind::FirstOfRun) {
            crossings.push_back(r.timeMs);
        }
    }
    std::size_t atBeacons = 0;
    for (const testsupport::TruthLap& lap : session.truth.laps) {
        // Laps that ended in another way have no known crossing of the line and are neither
        // checked nor counted.
        if (lap.what != "out" && lap.what != "flying" && lap.what != "missed beacon") {
            continue;
        }
        ++atBeacons;
        const double end = static_cast<double>(lap.startMs) + lap.durationMs;
        const bool crossed =
            std::any_of(crossings.begin(), crossings.end(), [end](std::uint32_t t) {
                // With the fixes 100 ms apart, this allows slightly more than one interval: a lap
                // ending at 61000 ms accepts a crossing from 60875 to 61125.
                return std::fabs(static_cast<double>(t) - end) <= 125.0;
            });
        EXPECT_TRUE(crossed) << lap.what << " lap ending at " << end << " ms";
    }
    // Callers require a minimum, because with no such laps the loop would check nothing and still
    // pass.
    return atBeacons;
}

TEST_F(GpsManagerTrackLoadTest, AGeneratedTestsLapsAreFoundAtTheFinishLine) {
    const SGeneratedSession generated = WriteGeneratedSession(m_test, Side("rrk"));
    // Passes the address of the vector, so the generated session is kept alive through both loads.
    m_splitter->SetRunStartTimes(&generated.runStarts);
    PutLineAtFinish(*m_splitter, generated.session);
    ASSERT_TRUE(m_splitter->GetFirstLineChanged());

    CGPSTrackDataMng tracks;
    ASSERT_TRUE(LoadTestTrack(m_test, tracks, m_splitter));
    EXPECT_GT(ReadBytes(Side("gpk")).size(), testsupport::GpkSampleOffset(100));
    EXPECT_GT(CheckCrossingsAtLapEnds(*m_splitter, generated.session), 10U);

    // The second load takes the cache the first one wrote.
    const std::string cache = ReadBytes(Side("gpk"));
    // Without the recording, only the cache can supply the second track.
    fs::remove(Side("rrk"));
    CGPSTrackDataMng again;
    ASSERT_TRUE(LoadTestTrack(m_test, again, m_splitter));
    EXPECT_EQ(ReadBytes(Side("gpk")), cache);
}

// A first call with a file that does not exist must report one message and leave no track. The
// second call opens the generated test and runs the detection on the splitter passed in.
TEST_F(GpsManagerTrackLoadTest, ABeaconSourceOpensItsTestAndSplitsItOnItsOwnSplitter) {
    CGPSTrackDataMng tracks;
    CGPSLapSplitter splitter(GpsCoordinateMode::Ecef, "", "", "", "");
    CTLX missing(nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_FALSE(LoadTestForBeacon(m_dir.File("none.tlx"), tracks, splitter, missing));
    ASSERT_EQ(m_shown.size(), 1U);
    EXPECT_FALSE(m_shown[0].key.empty());
    EXPECT_FALSE(m_shown[0].text.empty());
    EXPECT_EQ(tracks.FindTrack(1), nullptr);
    m_shown.clear();

    const SGeneratedSession generated = WriteGeneratedSession(m_test, Side("rrk"));
    PutLineAtFinish(splitter, generated.session);
    // The program's splitter keeps its state: the detection is the private one's alone.
    m_splitter->SetFirstLineChanged(false);
    CTLX test(nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_TRUE(LoadTestForBeacon(m_test, tracks, splitter, test));
    EXPECT_TRUE(m_shown.empty());
    EXPECT_TRUE(tracks.HasSamples(1));
    // Nothing in this test sets the run starts on this splitter; the load has to work them out
    // from the test file.
    EXPECT_EQ(splitter.GetRunStartTimes(), generated.runStarts);
    EXPECT_GT(CheckCrossingsAtLapEnds(splitter, generated.session), 0U);
    // No records and a last sample time of 0 show that the program's splitter took no part.
    EXPECT_EQ(m_splitter->GetRecordCount(), 0);
    EXPECT_EQ(m_splitter->GetLastSampleTime(), 0);
}

} // namespace
