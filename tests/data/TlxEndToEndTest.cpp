// The realistic session through a user's day in every file version: opened with a set of math
// channels (a gear and a cornering-radius channel), the GPS channels of the track added,
// removed and added again, the beacon shifted, a lap split and two merged, saved and opened
// again, and what was read compared with what the generator knows.

#include "TlxInvariants.h"

#include "channels/CDBSensori.h"
#include "channels/CMatematica.h"
#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "channels/SCanaleMath.h"
#include "data/CTLX.h"
#include "data/GpsSourceInfo.h"
#include "support/SensorsDb.h"
#include "support/SessionDownload.h"
#include "support/SessionGenerator.h"
#include "support/TempDir.h"
#include "support/TlxFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace testsupport;
using tlxtest::TestInvariantsHold;

namespace {

const SimulatedSession& Car() {
    static const std::shared_ptr<const SimulatedSession> s = SimulateSession(SessionOptions{});
    return *s;
}

Session SessionIn(std::uint16_t version) {
    Session s = EncodeSession(Car(), version);
    if (version == 500) {
        // A download that really holds the samples.
        s = EncodeSession500(std::move(s), Session500Options{}).session;
    }
    return s;
}

SCanaleMath Definition(const char* name, const char* formula) {
    SCanaleMath d = SCanaleMath::Zeroed();
    std::strncpy(d.m_name, name, sizeof d.m_name - 1);
    std::strncpy(d.m_formula, formula, sizeof d.m_formula - 1);
    d.m_insert = 1;
    d.m_rateCode = 2; // 10 Hz
    d.m_channelClass = 1;
    d.m_fullScale = 6.0F;
    return d;
}

// The GPS track of the session as the track data would give it: every kind at 10 Hz.
GpsChannelArrays TrackArrays(std::uint32_t& m) {
    const char* names[8] = {"GPS_Speed", "GPS_Nsat",    "GPS_LatAcc", "GPS_LonAcc",
                            "GPS_Slope", "GPS_Heading", "GPS_Gyro",   "Altitude"};
    GpsChannelArrays a;
    for (int kind = 0; kind < 8; ++kind) {
        const std::vector<double> v = SampleSessionSignal(Car(), names[kind], 10);
        a[kind].assign(v.begin(), v.end());
        m = static_cast<std::uint32_t>(v.size());
    }
    return a;
}

class EndToEnd : public ::testing::TestWithParam<std::uint16_t> {
protected:
    static void SetUpTestSuite() {
        s_db = new TempDir();
        BuildSensorsDatabase(s_db->Path());
    }
    static void TearDownTestSuite() {
        delete s_db;
        s_db = nullptr;
    }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_sensors.Open(s_db->Path(), error)) << error;
        m_units.Init(&m_sensors, &m_prefs);
        m_math = std::make_unique<CMatematica>(&m_prefs, m_program.Path());
        m_math->SetMathChannels({Definition("GearCalc", "gear(RPM, WheelSpd, 1, 6)"),
                                 Definition("Radius", "bike_cornrad(WheelSpd, YawRate)")});
        ASSERT_TRUE(m_math->WriteMathChannelsFile());
    }
    std::unique_ptr<CTLX> Open(const std::string& path) {
        auto t = std::make_unique<CTLX>(nullptr, nullptr, &m_units, m_math.get(), 1);
        int error = -1;
        EXPECT_EQ(t->Open(path, 1, 0, 0, error), 1) << error;
        return t;
    }

    static TempDir* s_db;
    CDBSensori m_sensors;
    CUnitPreferences m_prefs;
    CUnitsManager m_units;
    TempDir m_program;
    TempDir m_files;
    std::unique_ptr<CMatematica> m_math;
};

TempDir* EndToEnd::s_db = nullptr;

std::vector<float> Samples(const CTLX& t, int n) {
    const std::span<const float> s = t.GetChannelSamples(n);
    return {s.begin(), s.end()};
}

// The samples as bit patterns, so that a math channel's "not a number" equals itself.
std::vector<std::uint32_t> Bits(const CTLX& t, int n) {
    std::vector<std::uint32_t> bits;
    for (const float v : t.GetChannelSamples(n)) {
        bits.push_back(std::bit_cast<std::uint32_t>(v));
    }
    return bits;
}

std::vector<std::uint16_t> Raw(CTLX& t, int n) {
    const std::span<const std::uint16_t> s = t.GetChannelRawSamples(n);
    return {s.begin(), s.end()};
}

// Everything the channel operations touch, to tell "as it was" (timing: period, frequency and
// the statistics).
struct Snapshot {
    explicit Snapshot(CTLX& t)
        : header(t.GetHeader()), extension(t.GetExtension()), records(t.GetChannelRecords()),
          extras(t.GetChannelExtras()), raw(t.GetRawBlock()), distance(t.GetDistanceTable()) {
        for (int n = 0; n < t.GetChannelCount(); ++n) {
            floats.push_back(Bits(t, n));
            const TlxChannelTiming& ti = t.GetTimingTable()[static_cast<std::size_t>(n)];
            timing.push_back({ti.periodMs, ti.frequencyHz, std::bit_cast<std::uint32_t>(ti.minimum),
                              std::bit_cast<std::uint32_t>(ti.average),
                              std::bit_cast<std::uint32_t>(ti.maximum)});
        }
    }
    bool operator==(const Snapshot&) const = default;
    TlxFileHeader header;
    TlxHeaderExtension extension;
    std::vector<TlxChannelRecord> records;
    std::vector<TlxChannelExtra> extras;
    RawBlock raw;
    std::vector<float> distance;
    std::vector<std::vector<std::uint32_t>> floats;
    std::vector<std::vector<std::uint32_t>> timing;
};

int FindLap(const SessionTruth& truth, const std::string& what) {
    for (std::size_t i = 0; i < truth.laps.size(); ++i) {
        if (truth.laps[i].what == what) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

double Median(std::vector<double> v) {
    if (v.empty()) {
        return 1e9;
    }
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The raw sample the GPS encoding gives a value of the track (clamp, offset, scale, truncate).
struct Encoding {
    double low;
    double high;
    double offset;
    double scale;
};
constexpr double kPi = 3.1415927;
const Encoding kEncodings[8] = {
    {0, 880, 0, 36},
    {0, 20, 0, 1},
    {-100, 100, 100, 160},
    {-100, 100, 100, 160},
    {-kPi / 2, kPi / 2, kPi / 2, 10000},
    {-kPi, kPi, kPi, 5000},
    {-2 * kPi, 2 * kPi, 2 * kPi, 2500},
    {0, 65535, 0, 1},
};

double Encode(int kind, double v) {
    const Encoding& e = kEncodings[kind];
    return std::trunc((std::clamp(v, e.low, e.high) + e.offset) * e.scale);
}

} // namespace

TEST_P(EndToEnd, ASessionThroughTheDay) {
    const std::uint16_t version = GetParam();
    const Session s = SessionIn(version);
    const SessionTruth& truth = s.truth;
    const std::string path = m_files.File("Car_Session.tlx");
    SaveTlx(WriteTlx(s.fixture), path);

    // 1. Opened with the math set: both channels follow the file's, and compute what the car did.
    auto t = Open(path);
    ASSERT_TRUE(t);
    ASSERT_TRUE(TestInvariantsHold(*t));
    const int gear = t->FindChannelByName("GearCalc");
    const int radius = t->FindChannelByName("Radius");
    ASSERT_GE(gear, t->GetHeader().GetAcquiredCount());
    ASSERT_EQ(radius, gear + 1);
    {
        const std::vector<double> gears = SampleSessionSignal(Car(), "Gear", 10);
        const std::vector<double> speed = SampleSessionSignal(Car(), "WheelSpd", 10);
        const std::vector<double> yaw = SampleSessionSignal(Car(), "YawRate", 10);
        const std::vector<float> g = Samples(*t, gear);
        const std::vector<float> r = Samples(*t, radius);
        std::size_t moving = 0;
        std::size_t same = 0;
        std::vector<double> radiusError;
        for (std::size_t k = 0; k < g.size() && k < gears.size(); ++k) {
            if (speed[k] <= 30.0) {
                continue;
            }
            ++moving;
            same += std::fabs(g[k] - gears[k]) < 0.5 ? 1 : 0;
            if (version != 550 && std::fabs(yaw[k]) > 15.0) {
                // Cornering radius in metres from speed (km/h) and yaw rate (degrees/s).
                const double expected = (speed[k] / 3.6) / (yaw[k] * 6.28 / 360.0);
                radiusError.push_back(std::fabs(r[k] / expected - 1.0));
            }
        }
        ASSERT_GT(moving, 1000U);
        EXPECT_GT(static_cast<double>(same) / static_cast<double>(moving), 0.95);
        if (version != 550) { // that layout holds no yaw rate
            ASSERT_GT(radiusError.size(), 500U);
            EXPECT_LT(Median(radiusError), 0.05);
        }
    }

    // 2. The GPS channels of the track, as the document loads them: removed, then added.
    t->RemoveGpsChannels();
    ASSERT_TRUE(TestInvariantsHold(*t));
    const int logger = t->GetHeader().GetAcquiredCount();
    const Snapshot withoutGps(*t);
    std::uint32_t m = 0;
    GpsChannelArrays arrays = TrackArrays(m);
    const GpsChannelArrays track = arrays;
    GpsSourceInfo source;
    source.rateHz = 10;
    source.sampleCount = m;
    source.extensionValue = 10;
    ASSERT_TRUE(t->AddGpsChannels(source, arrays, GpsChannelMode::All));
    ASSERT_TRUE(TestInvariantsHold(*t));
    EXPECT_EQ(t->GetSpeedReferenceChannel(), logger); // GPS_Speed, the logger not a "41" one
    for (int kind = 0; kind < 8; ++kind) {
        SCOPED_TRACE(kind);
        const std::vector<std::uint16_t> raw = Raw(*t, logger + kind);
        const std::vector<float>& values = track.at(kind);
        ASSERT_EQ(raw.size(), m);
        int off = 0;
        for (std::uint32_t k = 0; k + 1 < m; ++k) {
            off += std::fabs(raw[k] - Encode(kind, values[k + 1])) > 1.0 ? 1 : 0;
        }
        EXPECT_EQ(off, 0);
        EXPECT_EQ(raw[m - 1], 0);
    }
    // GPS speed in km/h within one raw step of the track's (m/s), shifted by one sample.
    {
        const std::vector<float> kmh = Samples(*t, logger);
        for (std::uint32_t k = 100; k + 1 < m; k += 997) {
            EXPECT_NEAR(kmh[k], track.at(0)[k + 1] * 3.6, 0.1 + 1e-3) << k;
        }
    }
    t->RemoveGpsChannels();
    ASSERT_TRUE(TestInvariantsHold(*t));
    EXPECT_TRUE(Snapshot(*t) == withoutGps);
    arrays = track;
    ASSERT_TRUE(t->AddGpsChannels(source, arrays, GpsChannelMode::All));

    // 3. Lap edits (written back at once) and the beacon shift.
    const int spurious = FindLap(truth, "spurious beacon");
    const int missed = FindLap(truth, "missed beacon");
    ASSERT_GT(spurious, 0);
    ASSERT_GT(missed, spurious);
    int error = -1;
    ASSERT_TRUE(t->UnisciGiroAlSuccessivo(spurious - 1, error)) << error;
    ASSERT_TRUE(t->InsertLap(missed - 1,
                             truth.laps[static_cast<std::size_t>(missed)].missedBeaconMs, error))
        << error;
    ASSERT_EQ(t->GetLapRecords().size(), truth.laps.size());
    ASSERT_TRUE(t->ShiftLapMarkersByDistance(30.0F, error)) << error;
    ASSERT_TRUE(TestInvariantsHold(*t));

    // 4. Saved and opened again: the same test, once the document has given it its GPS channels.
    ASSERT_EQ(t->SaveWithBackup(error, -1), 1) << error;
    auto back = Open(path);
    ASSERT_TRUE(back);
    ASSERT_TRUE(TestInvariantsHold(*back));
    ASSERT_EQ(back->GetChannelCount(), t->GetChannelCount());
    back->RemoveGpsChannels();
    arrays = track;
    ASSERT_TRUE(back->AddGpsChannels(source, arrays, GpsChannelMode::All));
    ASSERT_TRUE(TestInvariantsHold(*back));
    EXPECT_EQ(back->GetSpeedReferenceChannel(), t->GetSpeedReferenceChannel());
    for (int n = 0; n < t->GetChannelCount(); ++n) {
        const TlxChannelRecord& a = t->GetChannelRecords()[static_cast<std::size_t>(n)];
        SCOPED_TRACE(a.GetName());
        EXPECT_EQ(back->GetChannelRecords()[static_cast<std::size_t>(n)].GetName(), a.GetName());
        if (n < t->GetHeader().GetAcquiredCount()) {
            EXPECT_EQ(Raw(*back, n), Raw(*t, n));
        }
        EXPECT_EQ(Bits(*back, n), Bits(*t, n));
    }
    ASSERT_EQ(back->GetLapRecords().size(), t->GetLapRecords().size());
    for (std::size_t i = 0; i < t->GetLapRecords().size(); ++i) {
        SCOPED_TRACE(i);
        const TlxLapRecord& a = t->GetLapRecords()[i];
        const TlxLapRecord& b = back->GetLapRecords()[i];
        EXPECT_EQ(b.GetStartMs(), a.GetStartMs());
        EXPECT_EQ(b.GetDurationMs(), a.GetDurationMs());
        EXPECT_EQ(b.GetOfficialMs(), a.GetOfficialMs());
        EXPECT_EQ(b.GetLapNumber(), a.GetLapNumber());
        EXPECT_EQ(b.GetKind(), a.GetKind());
    }
    // By the GPS speed, the flying laps the edits left in place and the two halves of the lap
    // of the missed beacon are one track long.
    std::vector<int> whole = {missed - 1, missed};
    for (std::size_t i = 0; i < truth.laps.size(); ++i) {
        const int at = static_cast<int>(i);
        if (truth.laps[i].flying && (at < spurious - 1 || at > missed)) {
            whole.push_back(at);
        }
    }
    for (const int lap : whole) {
        EXPECT_NEAR(back->GetLapLength(lap), truth.trackLengthM, 0.01 * truth.trackLengthM) << lap;
    }
}

TEST(EndToEndKart, LoggerModelsAddTheirCalculatedChannels) {
    TempDir program;
    TempDir files;
    CUnitPreferences prefs;
    CUnitsManager units;
    units.Init(nullptr, &prefs);
    CMatematica math(&prefs, program.Path());
    math.SetMathChannels({});
    ASSERT_TRUE(math.WriteMathChannelsFile());
    SessionOptions o;
    o.vehicle = SessionVehicle::Kart;
    const std::shared_ptr<const SimulatedSession> kart = SimulateSession(o);
    struct Case {
        std::uint32_t model;
        std::vector<std::string> added;
    };
    const Case cases[] = {{48, {"Speed", "CVT", "Drive", "Linear"}}, {18, {"SpeedCalc"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        Session s = EncodeSession(*kart, 600);
        s.fixture.loggerModel = c.model;
        const std::string path = files.File("Kart_Session.tlx");
        SaveTlx(WriteTlx(s.fixture), path);
        CTLX t(nullptr, nullptr, &units, &math, 1);
        int error = -1;
        ASSERT_EQ(t.Open(path, 1, 0, 0, error), 1) << error;
        ASSERT_TRUE(TestInvariantsHold(t));
        const int file = static_cast<int>(s.fixture.channels.size());
        ASSERT_EQ(t.GetChannelCount(), file + static_cast<int>(c.added.size()));
        for (std::size_t i = 0; i < c.added.size(); ++i) {
            EXPECT_EQ(t.GetChannelRecords()[static_cast<std::size_t>(file) + i].GetName(),
                      c.added[i]);
        }
        // Computed at every opening, the channels are no change to save.
        EXPECT_EQ(t.GetModified(), 0);
        if (c.model == 48) {
            // The engine speed over the shaft speed, sample by sample.
            const std::vector<float> rpm = Samples(t, t.FindChannelByName("RPM"));
            const std::vector<float> shaft = Samples(t, t.FindChannelByName("Shaft"));
            const std::vector<float> cvt = Samples(t, t.FindChannelByName("CVT"));
            ASSERT_EQ(cvt.size(), rpm.size());
            for (std::size_t k = 0; k < cvt.size(); k += 101) {
                EXPECT_EQ(cvt[k], shaft[k] == 0.0F ? 0.0F : rpm[k] / shaft[k]) << k;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryVersion, EndToEnd,
                         ::testing::Values(100, 200, 320, 400, 450, 451, 500, 550, 600));
