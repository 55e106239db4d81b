// The realistic session opened in every version reports what the generator knows: laps and
// their times, the best lap, lap lengths against the track, channel maxima and the speed
// reference the selection rules give.

#include "TlxTestFiles.h"

#include "channels/CDBSensori.h"
#include "support/SensorsDb.h"
#include "support/SessionGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using namespace testsupport;

namespace {

struct Sims {
    std::shared_ptr<const SimulatedSession> car;
    std::shared_ptr<const SimulatedSession> kart;
    std::shared_ptr<const SimulatedSession> car41;
};

const Sims& Shared() {
    static const Sims s = [] {
        Sims out;
        SessionOptions o;
        out.car = SimulateSession(o);
        o.vehicle = SessionVehicle::Kart;
        out.kart = SimulateSession(o);
        o.vehicle = SessionVehicle::Car;
        o.logger41 = true;
        out.car41 = SimulateSession(o);
        return out;
    }();
    return s;
}

// The sensors database: GPS channels carry coded units that it decodes.
class SessionOpen : public ::testing::TestWithParam<std::tuple<int, std::uint16_t>> {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir();
        BuildSensorsDatabase(s_dir->Path());
        s_db = new CDBSensori();
        std::string error;
        ASSERT_TRUE(s_db->Open(s_dir->Path(), error)) << error;
    }
    static void TearDownTestSuite() {
        delete s_db;
        delete s_dir;
        s_db = nullptr;
        s_dir = nullptr;
    }
    void SetUp() override { m_units.Init(s_db, &m_prefs); }

    static TempDir* s_dir;
    static CDBSensori* s_db;
    CUnitPreferences m_prefs;
    CUnitsManager m_units;
    TempDir m_files;
};

TempDir* SessionOpen::s_dir = nullptr;
CDBSensori* SessionOpen::s_db = nullptr;

const SimulatedSession& SimOf(int which) {
    return which == 0 ? *Shared().car : which == 1 ? *Shared().kart : *Shared().car41;
}

// The change of a channel's value over one raw step at the raw value r.
float StepAt(const CUnitsManager& units, const TlxChannelRecord& c, std::uint16_t r) {
    float params[5];
    for (std::size_t k = 0; k < 5; ++k) {
        params[k] = c.GetParam(k);
    }
    const std::uint16_t raw[3] = {static_cast<std::uint16_t>(r - 1), r,
                                  static_cast<std::uint16_t>(r + 1)};
    float v[3] = {0, 0, 0};
    (void)units.ConvertChannel(c.GetSensorCode(), params, c.GetUnitField(), raw, 3,
                               v); // always true
    return std::max(std::fabs(v[1] - v[0]), std::fabs(v[2] - v[1])) * std::fabs(c.GetGain());
}

// The truth of the GPS channels is in SI units; they are shown in km/h, g and degrees.
double DisplayFactor(const std::string& name) {
    const double degrees = 180.0 / 3.14159265358979323846;
    if (name == "GPS_Speed") {
        return 3.6;
    }
    if (name == "GPS_LatAcc" || name == "GPS_LonAcc") {
        return 1.0 / 9.80665;
    }
    if (name == "GPS_Slope" || name == "GPS_Heading" || name == "GPS_Gyro") {
        return degrees;
    }
    return 1.0;
}

} // namespace

TEST_P(SessionOpen, ReportsTheGeneratorsTruth) {
    const auto [which, version] = GetParam();
    const Session s = EncodeSession(SimOf(which), version);
    const SessionTruth& truth = s.truth;
    const std::string path = m_files.File("session.tlx");
    SaveTlx(WriteTlx(s.fixture), path);

    CTLX t(nullptr, nullptr, &m_units, nullptr, 1);
    int error = -1;
    ASSERT_EQ(t.Open(path, 1, 0, 0, error), 1) << error;
    ASSERT_EQ(t.GetLapRecords().size(), truth.laps.size());
    for (std::size_t i = 0; i < truth.laps.size(); ++i) {
        SCOPED_TRACE(i);
        const TlxLapRecord& r = t.GetLapRecords()[i];
        const TruthLap& l = truth.laps[i];
        EXPECT_EQ(r.GetStartMs(), l.startMs);
        EXPECT_EQ(r.GetDurationMs(), l.durationMs);
        EXPECT_EQ(r.GetOfficialMs(), l.officialMs);
        EXPECT_EQ(r.GetLapNumber(), l.number);
        EXPECT_EQ(r.GetRunNumber(), l.run);
    }
    const TruthLap& best = truth.laps[truth.bestLapIndex];
    EXPECT_EQ(t.GetHeader().GetBestLapMs(), truth.bestLapMs);
    EXPECT_EQ(t.GetHeader().GetBestLapNumber(), best.number);
    EXPECT_EQ(t.GetHeader().GetBestLapRun(), best.run);
    EXPECT_EQ(t.GetExtension().GetBestOfficialMs(), best.officialMs);
    EXPECT_EQ(t.GetSpeedReferenceChannel(), truth.speedReference);
    if (truth.speedReference >= 0) {
        // Flying laps measure the track within 1 %; other laps (from or to the pits, cut short
        // by a spurious beacon) within 1.5 % of the track of what was driven: a 1 Hz reference
        // integrates whole seconds, which misses the standing start.
        ASSERT_TRUE(t.HasDistanceTable());
        for (std::size_t i = 0; i < truth.laps.size(); ++i) {
            SCOPED_TRACE(truth.laps[i].what);
            const double length = t.GetLapLength(static_cast<int>(i));
            if (truth.laps[i].flying) {
                EXPECT_NEAR(length, truth.trackLengthM, 0.01 * truth.trackLengthM);
            } else {
                EXPECT_NEAR(length, truth.laps[i].lengthM, 0.015 * truth.trackLengthM);
            }
        }
    }

    // Without the filters every channel's maximum is the truth's within one raw step (two for
    // a thermocouple, whose cold junction adds its own).
    CTLX plain(nullptr, nullptr, &m_units, nullptr, 1);
    plain.SetApplyFilters(false);
    ASSERT_EQ(plain.Open(path, 1, 0, 0, error), 1) << error;
    // The kart's logger model (48) adds four calculated channels after the file's.
    const std::size_t calculated = plain.GetLoggerInfo().GetModelCode() == 48 ? 4 : 0;
    ASSERT_EQ(truth.channels.size() + calculated, plain.GetChannelRecords().size());
    const int coldJunction = plain.FindColdJunctionChannel();
    for (std::size_t k = 0; k < truth.channels.size(); ++k) {
        SCOPED_TRACE(truth.channels[k].name);
        const int n = static_cast<int>(k);
        const TlxChannelRecord& c = plain.GetChannelRecords()[k];
        const std::span<const float> v = plain.GetChannelSamples(n);
        const std::span<const std::uint16_t> raw = plain.GetChannelRawSamples(n);
        ASSERT_FALSE(v.empty());
        const std::size_t at =
            static_cast<std::size_t>(std::max_element(v.begin(), v.end()) - v.begin());
        float step = StepAt(m_units, c, raw[at]);
        if (c.GetSensorCode() >= 3 && c.GetSensorCode() <= 6 && coldJunction >= 0) {
            const TlxChannelRecord& cj = plain.GetChannelRecords()[coldJunction];
            step += StepAt(m_units, cj, plain.GetChannelRawSamples(coldJunction)[at]);
        }
        EXPECT_EQ(plain.GetTimingTable()[k].maximum, v[at]);
        EXPECT_NEAR(v[at], truth.channels[k].maximum * DisplayFactor(truth.channels[k].name),
                    step * 1.001 + 1e-4);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryVersion, SessionOpen,
                         ::testing::Values(std::make_tuple(0, 100), std::make_tuple(1, 200),
                                           std::make_tuple(0, 320), std::make_tuple(1, 400),
                                           std::make_tuple(0, 450), std::make_tuple(0, 451),
                                           std::make_tuple(1, 451), std::make_tuple(0, 550),
                                           std::make_tuple(0, 600), std::make_tuple(1, 600),
                                           std::make_tuple(2, 600), std::make_tuple(2, 451)),
                         [](const ::testing::TestParamInfo<SessionOpen::ParamType>& p) {
                             const int which = std::get<0>(p.param);
                             return std::string(which == 0   ? "Car"
                                                : which == 1 ? "Kart"
                                                             : "Car41") +
                                    "_" + std::to_string(std::get<1>(p.param));
                         });
