// The beacon of a test: the lap search in whole seconds from the first GPS sample, the refusals
// of short tracks and tests with one lap, each failure's message, and the beacon point on a
// straight drive at constant velocity against GeographicLib's frame of the track's origin.

#include "gps/manager/GpsBeaconFromTest.h"

#include "data/CTLX.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "platform/IniFile.h"
#include "support/GpsFixture.h"
#include "support/GpsTrajectory.h"
#include "support/SessionGenerator.h"
#include "support/TempDir.h"
#include "support/TlxFixture.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/LocalCartesian.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kHeadingRad = 30.0 * 3.141592653589793 / 180.0;
constexpr double kSpeed = 25.0;

class GpsBeaconFromTest : public ::testing::Test {
protected:
    void SetUp() override {
        DestroyGPSManagerGlobal();
        platform::IniFlushCache();
        SGpsManagerContext context;
        context.programFolder = m_dir.Path();
        context.iniFileName = "QZ2Analysis.ini";
        SetGPSManagerContext(std::move(context));
    }
    void TearDown() override {
        DestroyGPSManagerGlobal();
        SetGPSManagerContext({});
    }

    // A generated test keeping its first laps; the lap starts as the test reads them.
    std::vector<std::uint32_t> WriteTest(std::size_t laps) {
        testsupport::SessionOptions options;
        options.vehicle = testsupport::SessionVehicle::Kart;
        options.gpsChannels = false;
        testsupport::Session session = testsupport::GenerateSession(options, 600);
        session.fixture.laps.resize(laps);
        testsupport::FillDerivedFields(session.fixture);
        testsupport::SaveTlx(testsupport::WriteTlx(session.fixture), m_dir.File("beacon.tlx"));
        CTLX test(nullptr, nullptr, nullptr, nullptr, 0);
        int error = 0;
        EXPECT_NE(test.Open(m_dir.File("beacon.tlx"), 1, 0, 0, error), 0);
        std::vector<std::uint32_t> starts(laps);
        for (std::size_t i = 0; i < laps; ++i) {
            EXPECT_TRUE(test.GetLapStartTime(static_cast<int>(i), starts[i]));
        }
        return starts;
    }
    // A straight drive at 25 m/s, heading 30 degrees, from firstMs: one sample every 125 ms.
    void WriteTrack(std::uint32_t firstMs, std::size_t samples) {
        testsupport::GpsPathOptions path;
        path.kind = testsupport::GpsPathKind::Straight;
        path.headingDeg = 30.0;
        path.speed = kSpeed;
        path.hz = 8.0;
        path.durationS = std::max(2.0, samples / 8.0 + 1.0);
        m_gps = testsupport::SynthesiseGps(path);
        testsupport::GpkFile file;
        file.originX = m_gps.originEcef[0];
        file.originY = m_gps.originEcef[1];
        file.originZ = m_gps.originEcef[2];
        for (std::size_t i = 0; i < samples; ++i) {
            const testsupport::GpsTruth& t = m_gps.truth[i];
            testsupport::GpkSample s;
            s.timeMs = firstMs + static_cast<std::uint32_t>(125 * i);
            s.gpsFix = 3;
            s.posEast = t.east;
            s.posNorth = t.north;
            s.posUp = t.up;
            s.velEast = kSpeed * std::sin(kHeadingRad);
            s.velNorth = kSpeed * std::cos(kHeadingRad);
            s.speed = t.speed;
            s.distance = t.distance;
            file.samples.push_back(s);
        }
        testsupport::WriteBytes(m_dir.File("beacon.gpk"), testsupport::WriteGpk(file));
    }
    SGpsBeaconResult Find() { return FindBeaconOfTest(m_dir.Path() + "/", "beacon.tlx"); }

    testsupport::TempDir m_dir;
    testsupport::GpsTrajectory m_gps;
};

TEST_F(GpsBeaconFromTest, TheBeaconIsTheStraightDrivesPositionAtTheNextLapsStart) {
    const std::vector<std::uint32_t> starts = WriteTest(2);
    // The first sample in the same second as lap 1's start, a little after it: the beacon is
    // the start of lap 2.
    const std::uint32_t first = starts[0] / 1000 * 1000 + 999;
    WriteTrack(first, (starts[1] - first) / 125 + 40);
    const SGpsBeaconResult result = Find();
    ASSERT_TRUE(result.Found()) << result.message.text;
    // The closed form: the start position plus the velocity times the time since the first
    // sample, in the frame of the track's origin.
    const double dt = (static_cast<double>(starts[1]) - first) / 1000.0;
    const double east = m_gps.truth[0].east + dt * kSpeed * std::sin(kHeadingRad);
    const double north = m_gps.truth[0].north + dt * kSpeed * std::cos(kHeadingRad);
    double lat0 = 0;
    double lon0 = 0;
    double h0 = 0;
    GeographicLib::Geocentric::WGS84().Reverse(m_gps.originEcef[0], m_gps.originEcef[1],
                                               m_gps.originEcef[2], lat0, lon0, h0);
    double lat = 0;
    double lon = 0;
    double h = 0;
    GeographicLib::LocalCartesian(lat0, lon0, h0)
        .Reverse(east, north, m_gps.truth[0].up, lat, lon, h);
    double x = 0;
    double y = 0;
    double z = 0;
    GeographicLib::Geocentric::WGS84().Forward(lat, lon, h, x, y, z);
    EXPECT_NEAR(result.pointM.x, x, 1e-3);
    EXPECT_NEAR(result.pointM.y, y, 1e-3);
    EXPECT_NEAR(result.pointM.z, z, 1e-3);
}

TEST_F(GpsBeaconFromTest, EachFailureTellsItsMessage) {
    struct Case {
        const char* what;
        std::size_t laps;    // 0: no test file
        int firstFromLap;    // first sample: -1 lap 1's second, 0 lap 1's next second,
                             // 1 after lap 2
        std::size_t samples; // 0: no GPS file
        GpsBeaconFailure failure;
        const char* key;
        const char* text; // a part of the message
    };
    const Case cases[] = {
        {"no test file", 0, -1, 0, GpsBeaconFailure::LoadFailed,
         "MSG_IMPOSSIBLE_USE_PARALLEL_LOADPROVA", "Impossible to parallely load the test: "},
        {"one lap", 1, -1, 200, GpsBeaconFailure::OneLapOnly, "MSG_TEST_WITH_ONE_LAP_ONLY",
         "has one lap only"},
        {"no GPS", 3, -1, 0, GpsBeaconFailure::NoTrack, "", "RAM Error in GPS Solutions data"},
        {"nine samples", 3, -1, 9, GpsBeaconFailure::TooFewSamples,
         "MSG_INVALID_NAVSOLDATAVECTOR_SIZE", "Solution size '9' is too short"},
        {"ten samples", 3, -1, 10, GpsBeaconFailure::None, "", ""},
        {"lap 1 earlier, two laps", 2, 0, 200, GpsBeaconFailure::NotEnoughLaps,
         "MSG_NOT_ENAUGHT_LAPS", "no lap number 3 to find"},
        {"every lap earlier", 2, 1, 200, GpsBeaconFailure::LapStartUnreadable,
         "MSG_ERROR_IN_GET_DWTINITGIRO", "and lap numer 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(m_dir.File("beacon.tlx"));
        std::filesystem::remove(m_dir.File("beacon.gpk"));
        std::uint32_t first = 0;
        if (c.laps > 0) {
            const std::vector<std::uint32_t> starts = WriteTest(c.laps);
            if (c.firstFromLap < 0) {
                first = starts[0];
            } else if (c.firstFromLap == 0) {
                first = (starts[0] / 1000 + 1) * 1000;
            } else {
                first = (starts.back() / 1000 + 1) * 1000;
            }
        }
        if (c.samples > 0) {
            WriteTrack(first, c.samples);
        }
        const SGpsBeaconResult result = Find();
        EXPECT_EQ(result.failure, c.failure) << result.message.text;
        EXPECT_EQ(result.message.key, c.key);
        EXPECT_NE(result.message.text.find(c.text), std::string::npos) << result.message.text;
        if (c.key[0] != '\0') {
            EXPECT_EQ(result.message.table, "IDD_DLG_GRID_TO_SELECT");
        }
    }
}

} // namespace
