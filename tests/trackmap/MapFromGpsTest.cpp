// End to end: a kart session recorded without GPS channels gets its eight GPS channels from the
// GPS step (the trajectory synthesiser's raw recording, the track built and resampled to
// channels, the channels added to the test), and the best lap's map from GPS_Speed with
// GPS_LatAcc or GPS_Gyro is the circuit's shape: it matches the generator's centreline after a
// least-squares similarity fit, and it survives a map file's round trip.

#include "trackmap/CVEKGestioneMappa.h"

#include "channels/CDBSensori.h"
#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "data/CTLX.h"
#include "data/GpsSourceInfo.h"
#include "data/PlotState.h"
#include "gps/CGPSTrackDataMng.h"
#include "gps/CVEKStreamBuffer.h"
#include "support/GpsFixture.h"
#include "support/GpsTrajectory.h"
#include "support/SensorsDb.h"
#include "support/SessionGenerator.h"
#include "support/TempDir.h"
#include "support/TlxFixture.h"
#include "trackmap/MapShapeSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

struct SRecordedKart {
    SRecordedKart() {
        testsupport::SessionOptions o;
        o.vehicle = testsupport::SessionVehicle::Kart;
        o.gpsChannels = false;
        sim = testsupport::SimulateSession(o);
        session = testsupport::EncodeSession(*sim, 600);
        testsupport::GpsPathOptions path;
        path.kind = testsupport::GpsPathKind::Circuit;
        path.circuit = sim;
        path.hz = 10;
        path.startClockMs = 0;
        path.durationS = session.truth.durationMs / 1000.0;
        gps = testsupport::SynthesiseGps(path);
    }
    std::shared_ptr<const testsupport::SimulatedSession> sim;
    testsupport::Session session;
    testsupport::GpsTrajectory gps;
};

const SRecordedKart& Kart() {
    static const SRecordedKart kart;
    return kart;
}

// The raw recording of the test: one run per run of the test, each on its own clock.
std::string RawRecording(const SRecordedKart& k, const std::vector<std::uint32_t>& runStarts) {
    std::vector<testsupport::RrkRun> runs(runStarts.size());
    for (const testsupport::RrkNavSol& fix : k.gps.records) {
        std::size_t run = 0;
        while (run + 1 < runStarts.size() && fix.timeMs >= runStarts[run + 1]) {
            ++run;
        }
        testsupport::RrkNavSol own = fix;
        own.timeMs -= runStarts[run];
        runs[run].records.push_back(own);
    }
    return testsupport::WriteRrk(runs);
}

// The GPS step of loading a test from its raw recording, as the document runs it.
bool AddGpsChannelsFromRecording(CTLX& test, const std::string& rrk) {
    CGPSTrackDataMng gps;
    CVEKStreamBuffer raw;
    (void)raw.Append(rrk.data(), static_cast<std::uint32_t>(rrk.size()));
    std::vector<std::uint32_t> runStarts;
    test.GetRunStartTimes(runStarts);
    CVEKStreamBuffer out(5242880);
    double altitudeOffset = 0;
    std::vector<std::uint32_t> marks;
    if (!gps.ParseRrkBuffer(raw).Succeeded() ||
        !gps.BuildTrackToGpkBuffer(out, 1, runStarts, altitudeOffset, 1, 10.0F, 2.0F).Succeeded()) {
        return false;
    }
    test.GetMarkerLapEndTimes(marks);
    if (!gps.AlignToNearbyTrack(1).Succeeded() || !gps.BuildLapLines(1, marks).Succeeded()) {
        return false;
    }
    CTLX::SDurationInfo info;
    test.GetDurationInfo(info);
    GpsSourceInfo source;
    source.rateHz = info.kind;
    source.sampleCount = info.longestTenths;
    source.extensionValue = static_cast<std::uint32_t>(info.extensionValue);
    return gps.ResampleToChannels(1, source, static_cast<float>(altitudeOffset)) &&
           test.AddGpsChannels(source, gps.GetGpsChannelArrays(1), GpsChannelMode::All);
}

// The centreline in metres east and north of its first point.
std::vector<std::complex<double>> CentrelineMetres(const testsupport::SessionTruth& truth) {
    const double earth = 6371000.0;
    const double lat0 = truth.centreline.front().latDeg * M_PI / 180;
    const double lon0 = truth.centreline.front().lonDeg * M_PI / 180;
    std::vector<std::complex<double>> out;
    for (const testsupport::GeoPoint& g : truth.centreline) {
        const double lat = g.latDeg * M_PI / 180;
        const double lon = g.lonDeg * M_PI / 180;
        out.emplace_back((lon - lon0) * std::cos(lat0) * earth, (lat - lat0) * earth);
    }
    return out;
}

// The RMS distance (map units) left after the best similarity b = c a + t (or c conj(a) + t,
// a reflection) between the map's points and the centreline points at the same share of the
// lap, over every place along the circuit where the lap may start (the synthesiser places its
// fixes by the distance driven since the session began, which starts in the pits: its lap
// begins elsewhere on the centreline than the logger's).
double ResidualAtShift(const std::vector<CVEKGestioneMappa::SMapPoint>& map,
                       const std::vector<std::complex<double>>& line, double shift, bool mirror) {
    const std::size_t n = map.size() - 1; // the last repeats the first
    const auto l = static_cast<double>(line.size());
    std::vector<std::complex<double>> a(n);
    std::vector<std::complex<double>> b(n);
    std::complex<double> ma;
    std::complex<double> mb;
    for (std::size_t j = 0; j < n; ++j) {
        const double at = std::fmod((static_cast<double>(j) + 1) * l / n + shift + l, l);
        const std::complex<double> p = line[static_cast<std::size_t>(at) % line.size()];
        a[j] = mirror ? std::conj(p) : p;
        b[j] = {map[j].x, map[j].y};
        ma += a[j];
        mb += b[j];
    }
    ma /= static_cast<double>(n);
    mb /= static_cast<double>(n);
    std::complex<double> num;
    double den = 0;
    for (std::size_t j = 0; j < n; ++j) {
        num += std::conj(a[j] - ma) * (b[j] - mb);
        den += std::norm(a[j] - ma);
    }
    const std::complex<double> c = num / den;
    double squares = 0;
    for (std::size_t j = 0; j < n; ++j) {
        squares += std::norm(c * (a[j] - ma) + mb - b[j]);
    }
    return std::sqrt(squares / static_cast<double>(n));
}

double SimilarityResidual(const std::vector<CVEKGestioneMappa::SMapPoint>& map,
                          const std::vector<std::complex<double>>& line) {
    double best = std::numeric_limits<double>::infinity();
    double bestShift = 0;
    bool bestMirror = false;
    for (double shift = 0; shift < static_cast<double>(line.size()); shift += 8) {
        for (const bool mirror : {false, true}) {
            const double r = ResidualAtShift(map, line, shift, mirror);
            if (r < best) {
                best = r;
                bestShift = shift;
                bestMirror = mirror;
            }
        }
    }
    for (double shift = bestShift - 8; shift <= bestShift + 8; shift += 1) {
        best = std::min(best, ResidualAtShift(map, line, shift, bestMirror));
    }
    return best;
}

class MapFromGps : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::BuildSensorsDatabase(m_dbDir.Path());
        std::string dbError;
        ASSERT_TRUE(m_db.Open(m_dbDir.Path(), dbError)) << dbError;
        m_units.Init(&m_db, &m_prefs);
    }
    std::unique_ptr<CTLX> OpenKart() {
        const std::string path = m_files.File("kart.tlx");
        testsupport::SaveTlx(testsupport::WriteTlx(Kart().session.fixture), path);
        auto test = std::make_unique<CTLX>(nullptr, nullptr, &m_units, nullptr, 1);
        int error = -1;
        EXPECT_EQ(test->Open(path, 1, 0, 0, error), 1) << error;
        return test;
    }

    data::ScopedPlotState m_plotState;
    testsupport::TempDir m_dbDir;
    CDBSensori m_db;
    CUnitPreferences m_prefs;
    CUnitsManager m_units;
    testsupport::TempDir m_files;
};

TEST_F(MapFromGps, TheBestLapsGpsChannelsGiveTheCircuitsShape) {
    const SRecordedKart& k = Kart();
    std::unique_ptr<CTLX> test = OpenKart();
    ASSERT_LT(test->FindChannelByName("GPS_Speed"), 0);
    std::vector<std::uint32_t> runStarts;
    test->GetRunStartTimes(runStarts);
    ASSERT_TRUE(AddGpsChannelsFromRecording(*test, RawRecording(k, runStarts)));
    const int speed = test->FindChannelByName("GPS_Speed");
    const int lateral = test->FindChannelByName("GPS_LatAcc");
    const int gyro = test->FindChannelByName("GPS_Gyro");
    ASSERT_GE(speed, 0);
    ASSERT_TRUE(test->IsRampFilteredChannel(test->FindChannelByName("Speed")));
    // The lateral and yaw-rate searches find the GPS channels by their sensor codes.
    EXPECT_EQ(test->FindNextChannelType10or405or3003(test->FindChannelByName("LatAcc")), lateral);
    EXPECT_EQ(test->FindNextChannelType42or3007(test->FindChannelByName("YawRate")), gyro);
    const auto lap = static_cast<std::int16_t>(k.session.truth.bestLapIndex);
    const std::vector<std::complex<double>> line = CentrelineMetres(k.session.truth);

    struct Case {
        const char* what;
        int algorithm;
        int speed;
        int lateral;
        int yaw;
        double residual; // of 10000
    };
    const Case cases[] = {
        {"GPS_Speed and GPS_LatAcc", CVEKGestioneMappa::kAlgorithmLateral, speed, lateral, gyro,
         300},
        {"GPS_Speed and GPS_Gyro", 0, speed, lateral, gyro, 300},
        // The kart has no wheel-speed channel: its speed is calculated from the shaft.
        {"the kart's own speed and lateral channels", CVEKGestioneMappa::kAlgorithmLateral,
         test->FindChannelByName("Speed"), test->FindChannelByName("LatAcc"),
         test->FindChannelByName("YawRate"), 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVEKGestioneMappa map(nullptr, nullptr, 0);
        maptest::DefaultFactors(map);
        map.SetMapAlgorithm(c.algorithm);
        ASSERT_EQ(map.BuildMapFromLap(test.get(), lap, c.speed, c.lateral, c.yaw), 1);
        EXPECT_NEAR(static_cast<double>(map.GetPointCount()), k.session.truth.trackLengthM,
                    0.03 * k.session.truth.trackLengthM);
        const double residual = SimilarityResidual(map.GetPoints(), line);
        RecordProperty(c.what, std::to_string(residual));
        EXPECT_LT(residual, c.residual);

        // Written and read back, it is the same map.
        const std::string path = m_files.File("gps.mp");
        ASSERT_EQ(map.WriteMapFile(path), 1);
        CVEKGestioneMappa back(nullptr, nullptr, 0);
        ASSERT_EQ(back.ReadMapFile(path), 1);
        EXPECT_EQ(back.GetRecord(), map.GetRecord());
        ASSERT_EQ(back.GetPoints().size(), map.GetPoints().size());
        for (std::size_t i = 0; i < map.GetPointCount(); ++i) {
            ASSERT_EQ(back.GetPoints()[i].x, map.GetPoints()[i].x) << i;
            ASSERT_EQ(back.GetPoints()[i].y, map.GetPoints()[i].y) << i;
        }
    }
}

} // namespace
