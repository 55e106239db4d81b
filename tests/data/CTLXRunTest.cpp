// Runs: lap ranges, the default elapsed-time table, the drag-racing defaults and the three
// derived channels computed from the shaft-speed channel, checked against plain formulas.

#include "data/CTLXRun.h"
#include "data/CTLXRunList.h"

#include "support/HandBuiltTest.h"
#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "channels/CVehicleTypeSetting.h"
#include "data/CTLX.h"
#include "data/PlotState.h"
#include "support/SoftAssertRecorder.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

using testsupport::HandChannel;
using testsupport::HandLap;
using testsupport::HandRun;
using testsupport::HandTest;

namespace {

// Marks samples that no computation has written. The shaft speeds used here are not negative, so
// neither a road speed nor a scaled sample can come out as -7, and as a small whole number it can
// be compared exactly.
constexpr float kUntouched = -7.0F;

// A 100 Hz shaft-speed channel, a 100 Hz derived channel (prefilled to show what is written)
// and laps of runs 1, 1, 2, 2, 2.
HandTest ShaftTest(std::vector<float> rpm, std::int16_t derivedKind = 1) {
    HandTest t;
    // Stands at index 0 so that the shaft channel is not the first one: the source has to be found
    // by its sensor code, not by its position.
    HandChannel other;
    other.name = "Water";
    other.sensorCode = 92;
    other.samples.assign(rpm.size(), 60.0F);
    HandChannel shaft;
    shaft.name = "Shaft";
    shaft.sensorCode = CTLXRun::kShaftSpeedCode;
    shaft.param0 = 4.0F;
    // From here on rpm is moved from, so the derived channel takes its length from shaft.samples.
    shaft.samples = std::move(rpm);
    HandChannel derived;
    derived.name = "Derived";
    derived.derived = true;
    derived.derivedKind = derivedKind;
    derived.samples.assign(shaft.samples.size(), kUntouched);
    // The order fixes the indices that the tests use: 1 is the shaft source and 2 the derived
    // channel.
    t.channels = {other, shaft, derived};
    // Each lap is duration in ms, lap number and run number. The laps add up to 6000 ms, or 600
    // samples: run 1 takes 2500 ms (samples 0 to 249) and run 2 takes 3500 ms (samples 250 to
    // 599).
    t.laps = {{1000, 1, 1}, {1500, 2, 1}, {2000, 1, 2}, {500, 2, 2}, {1000, 3, 2}};
    t.runs = {{1}, {2}};
    return t;
}

class CTLXRunTest : public ::testing::Test {
protected:
    // The drag runs' segments read it.
    data::ScopedPlotState m_plotState;
    // Building a run list can write a file into the program folder, so each test gets a temporary
    // one.
    testsupport::TempProgramFolder m_folder;
};

TEST_F(CTLXRunTest, RunsCoverTheirLapsAndAFreeRecordFallsOnTheFirstLap) {
    HandTest spec = ShaftTest(std::vector<float>(600, 0.0F));
    spec.runs.push_back({7}); // no lap carries run 7
    CTLX test(nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_TRUE(testsupport::FillTest(test, spec));
    CTLXRunList runs(test, nullptr);
    ASSERT_EQ(runs.GetCount(), 3);
    struct Expect {
        std::uint16_t first, last, count;
        std::uint32_t start, duration;
    };
    // Run 1 has laps 0 and 1, 1000 + 1500 = 2500 ms. Run 2 has laps 2 to 4 and lasts 2000 + 500 +
    // 1000 = 3500 ms from 2500. The record of run 7 gets lap 0 alone, with its 1000 ms.
    const Expect expect[] = {{0, 1, 2, 0, 2500}, {2, 4, 3, 2500, 3500}, {0, 0, 1, 0, 1000}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(runs.GetAt(i), nullptr);
        const CTLXRun& r = *runs.GetAt(i);
        EXPECT_EQ(r.GetFirstLap(), expect[i].first);
        EXPECT_EQ(r.GetLastLap(), expect[i].last);
        EXPECT_EQ(r.GetLapCount(), expect[i].count);
        EXPECT_EQ(r.GetStartMs(), expect[i].start);
        EXPECT_EQ(r.GetDurationMs(), expect[i].duration);
        // Compares addresses: the run must refer to the record held by the test, not to a copy of
        // it.
        EXPECT_EQ(&r.GetRunRecord(), &test.GetRunRecords()[static_cast<std::size_t>(i)]);
    }
    {
        // Catches the soft asserts raised by the two calls with a bad index, one each. The block
        // limits it to these calls.
        testsupport::SoftAssertRecorder asserts;
        EXPECT_EQ(runs.GetAt(3), nullptr);
        EXPECT_EQ(runs.GetAt(-1), nullptr);
        EXPECT_EQ(asserts.Take(), 2);
    }
    runs.DeleteAll();
    EXPECT_EQ(runs.GetCount(), 0);
}

TEST_F(CTLXRunTest, ARunRecordMustBeOneOfTheTests) {
    CTLX test(nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_TRUE(testsupport::FillTest(test, ShaftTest(std::vector<float>(600, 0.0F))));
    // A record outside the test's own records has no index there, so the constructor throws. The
    // second record of the test gives index 1 and, through its run number, first lap 2.
    TlxRunRecord stranger;
    EXPECT_THROW(CTLXRun(test, nullptr, stranger), std::invalid_argument);
    CTLXRun second(test, nullptr, test.GetRunRecords()[1]);
    EXPECT_EQ(second.GetRunRecordIndex(), 1U);
    EXPECT_EQ(second.GetFirstLap(), 2);
}

TEST_F(CTLXRunTest, TheRunCountOfTheExtensionIsLimitedToTheRecordsHeld) {
    CTLX test(nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_TRUE(testsupport::FillTest(test, ShaftTest(std::vector<float>(600, 0.0F))));
    // The extension now claims 40 runs while two records are held. A list that believed the count
    // would read past the records.
    test.GetExtension().SetRunCount(40);
    CTLXRunList runs(test, nullptr);
    EXPECT_EQ(runs.GetCount(), 2);
}

TEST_F(CTLXRunTest, ARunWritesTheDefaultElapsedTimeTableWhenMissing) {
    const std::filesystem::path table =
        std::filesystem::path(m_folder.Path()) / "ETpred" / "Default.etp";
    // The file has to be absent first, or finding it later would not show that building the list
    // wrote it.
    ASSERT_FALSE(std::filesystem::exists(table));
    CTLX test(nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_TRUE(testsupport::FillTest(test, ShaftTest(std::vector<float>(600, 0.0F))));
    CTLXRunList runs(test, nullptr);
    ASSERT_TRUE(std::filesystem::is_regular_file(table));
    EXPECT_GT(std::filesystem::file_size(table), 0U);
}

// The road speed of the shaft speed rpm with gear a:b (smaller over larger) and wheel w mm,
// in units per m/s.
double RoadSpeed(double rpm, double a, double b, double w, double unitsPerMs) {
    // rpm / 60000 is turns per ms; times the wheel in mm this gives mm per ms, which equals m/s,
    // and a / b is the reduction. For 6000 rpm, 11:84 and 880 mm: 0.1 x 11 x 880 / 84 = 11.52 m/s,
    // or 41.49 km/h. The caller must put the counts in order, as they are not sorted here.
    return rpm / 60000.0 * a * w / b * unitsPerMs;
}

TEST_F(CTLXRunTest, ShaftSpeedBecomesRoadSpeedInTheUsersUnit) {
    CUnitPreferences metric;
    CUnitPreferences imperial;
    imperial.SetImperial(1);
    CUnitsManager metricUnits;
    metricUnits.Init(nullptr, &metric);
    CUnitsManager imperialUnits;
    imperialUnits.Init(nullptr, &imperial);
    struct Case {
        const char* what;
        std::uint32_t teethA, teethB;
        float wheel;
        CUnitsManager* units;
        double expected; // for 6000 rpm
    };
    // 6000 / 60000 x 18 x 1524 / 80 = 34.29 m/s with every value left at 0.
    const Case cases[] = {
        {"defaults, km/h", 0, 0, 0.0F, &metricUnits, 34.29 * 3.6},
        {"defaults, no units manager", 0, 0, 0.0F, nullptr, 34.29 * 3.6},
        {"defaults, mph", 0, 0, 0.0F, &imperialUnits, 34.29 * 2.2369363},
        {"80:18", 80, 18, 1524.0F, &metricUnits, 34.29 * 3.6},
        {"18:80", 18, 80, 1524.0F, &metricUnits, 34.29 * 3.6},
        // The smaller count is the 0: it takes the default 18 and the 10 becomes the larger.
        {"only one count", 10, 0, 0.0F, &metricUnits, RoadSpeed(6000, 18, 10, 1524, 3.6)},
        {"wheel truncated", 84, 11, 880.9F, &metricUnits, RoadSpeed(6000, 11, 84, 880, 3.6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandTest spec = ShaftTest(std::vector<float>(600, 6000.0F));
        // Both runs get the same gearing, because the last sample checked below belongs to run 2
        // and is scaled with that run's record.
        spec.runs = {{1, c.teethA, c.teethB, c.wheel}, {2, c.teethA, c.teethB, c.wheel}};
        CTLX test(nullptr, nullptr, c.units, nullptr, 0);
        ASSERT_TRUE(testsupport::FillTest(test, spec));
        CTLXRunList runs(test, nullptr);
        ASSERT_TRUE(runs.ComputeShaftSpeedChannel(2));
        const std::span<const float> v = std::as_const(test).GetChannelSamples(2);
        // The tolerance is just tight enough to show the truncated wheel: 880.9 instead of 880
        // would be off by 0.9 / 880 = 0.00102, slightly more than the 0.001 allowed. A looser
        // bound would lose that check.
        EXPECT_NEAR(v[0], c.expected, 1e-3 * c.expected);
        EXPECT_NEAR(v[599], c.expected, 1e-3 * c.expected);
    }
}

TEST_F(CTLXRunTest, EachRunFillsOnlyItsOwnRange) {
    std::vector<float> rpm(600);
    for (std::size_t i = 0; i < rpm.size(); ++i) {
        // A ramp gives each sample its own value, so a result shifted by one sample is noticed: at
        // sample 249 a step of 10 in 3490 is far above the relative tolerance of 1e-4.
        rpm[i] = static_cast<float>(1000 + 10 * i);
    }
    HandTest spec = ShaftTest(rpm);
    // Run 1 (laps 0-1, 0 .. 2500 ms) gets real gearing; the record of run 2 is missing.
    spec.runs = {{1, 11, 84, 880.0F}};
    CTLX test(nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_TRUE(testsupport::FillTest(test, spec));
    CTLXRunList runs(test, nullptr);
    ASSERT_TRUE(runs.ComputeShaftSpeedChannel(2));
    const std::span<const float> v = std::as_const(test).GetChannelSamples(2);
    for (std::size_t i = 0; i < v.size(); ++i) {
        // 2500 ms at 10 ms a sample makes 250 samples. With no record for run 2 there is no run to
        // fill the rest, so the prefilled value must remain.
        if (i < 250) {
            ASSERT_NEAR(v[i], RoadSpeed(rpm[i], 11, 84, 880, 3.6), 1e-4 * v[i]) << i;
        } else {
            ASSERT_EQ(v[i], kUntouched) << i;
        }
    }
}

TEST_F(CTLXRunTest, ScaledChannelDividesByTheSourcesFirstParameter) {
    std::vector<float> rpm(600);
    for (std::size_t i = 0; i < rpm.size(); ++i) {
        rpm[i] = static_cast<float>(i);
    }
    // The second pass takes the zero divisor. As the derived channel is prefilled with another
    // value, it also shows that the zeros are really written and not just left there.
    for (const float param : {4.0F, 0.0F}) {
        SCOPED_TRACE(param);
        HandTest spec = ShaftTest(rpm, 5);
        spec.channels[1].param0 = param;
        CTLX test(nullptr, nullptr, nullptr, nullptr, 0);
        ASSERT_TRUE(testsupport::FillTest(test, spec));
        CTLXRunList runs(test, nullptr);
        ASSERT_TRUE(runs.ComputeScaledChannel(2));
        const std::span<const float> v = std::as_const(test).GetChannelSamples(2);
        for (std::size_t i = 0; i < v.size(); ++i) {
            // A parameter of 0 gives zero samples, never infinities.
            ASSERT_EQ(v[i], param != 0.0F ? rpm[i] / param : 0.0F) << i;
        }
    }
}

TEST_F(CTLXRunTest, ShaftAccelerationIsTheSmoothedDifferenceStartingAtZero) {
    std::vector<float> rpm(600);
    for (std::size_t i = 0; i < rpm.size(); ++i) {
        // The sine gives a smooth change and the i % 7 term a sawtooth: six steps of +15 rpm, then
        // a drop of 90. Single differences show the sawtooth strongly, while over seven steps in a
        // row it sums to 0, so a result with the wrong window width stands out.
        rpm[i] = 3000.0F + 2000.0F * std::sin(static_cast<float>(i) * 0.05F) +
                 static_cast<float>(i % 7) * 15.0F;
    }
    CTLX test(nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_TRUE(testsupport::FillTest(test, ShaftTest(rpm, 4)));
    CTLXRunList runs(test, nullptr);
    ASSERT_TRUE(runs.ComputeShaftAccelerationChannel(2));
    const std::span<const float> v = std::as_const(test).GetChannelSamples(2);
    // m/s per ms of one rpm step over 10 ms, in g.
    const double k = 1524.0 * 18.0 / 60.0 / 9.80665 / (10.0 * 80.0);
    // Each run's range: runs 1 (samples 0-249) and 2 (250-599).
    for (const auto& [i0, n] : {std::pair<std::size_t, std::size_t>{0, 250}, {250, 350}}) {
        std::vector<double> raw(n);
        // The first sample of a run has no predecessor in it. For run 2 the difference to sample
        // 249, which belongs to run 1, must not be taken.
        raw[0] = 0.0;
        for (std::size_t i = 1; i < n; ++i) {
            // One rpm is 18 x 1524 / 80 / 60000 = 0.005715 m/s with the default gearing. Gained in
            // 10 ms that is 0.5715 m/s2, about 0.0583 g, so a step of 10 rpm reads about 0.583 g.
            raw[i] = k * (rpm[i0 + i] - rpm[i0 + i - 1]);
        }
        for (std::size_t i = 0; i < n; ++i) {
            double expected = raw[i];
            // Only samples with three neighbours on both sides are averaged; the first three and
            // last three of a run keep the plain difference. With n = 250 that leaves 3 to 246.
            // Writing i + 3 < n avoids n - 3, which would wrap around for a short unsigned range.
            if (i >= 3 && i + 3 < n) {
                expected = 0.0;
                for (std::size_t j = i - 3; j <= i + 3; ++j) {
                    // Sums the raw differences, not values already smoothed: smoothing in place
                    // would feed earlier averages into later ones.
                    expected += raw[j];
                }
                expected /= 7.0;
            }
            // The fixed part of the tolerance is needed because the acceleration passes through 0,
            // where a purely relative bound would shrink to nothing.
            ASSERT_NEAR(v[i0 + i], expected, 1e-5 + 2e-5 * std::fabs(expected)) << i0 + i;
        }
        EXPECT_EQ(v[i0], 0.0F) << "the first sample of each run";
    }
}

TEST_F(CTLXRunTest, WithoutAUsableSourceEveryComputationFailsAndWritesNothing) {
    struct Case {
        const char* what;
        int channel;
        // A plain function pointer is enough, since the lambdas in the table capture nothing. Each
        // one spoils the good specification in a single way.
        void (*change)(HandTest&);
    };
    const Case cases[] = {
        {"no code-77 channel", 2, [](HandTest& t) { t.channels[1].sensorCode = 78; }},
        {"code 77 only among the derived channels", 2,
         [](HandTest& t) {
             t.channels[1].sensorCode = 78;
             // The derived channel now carries the source's code itself. It must still be refused,
             // so a computation does not read the channel it is about to write.
             t.channels[2].sensorCode = 77;
         }},
        {"the shaft channel has no samples", 2,
         [](HandTest& t) {
             t.channels[1].samples.clear();
             t.channels[1].sampleCount = 0;
         }},
        {"a channel index past the channels", 3, [](HandTest&) {}},
        {"a negative channel index", -1, [](HandTest&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandTest spec = ShaftTest(std::vector<float>(600, 6000.0F));
        // The change goes in before the test is filled from the specification; later it would have
        // no effect on the test.
        c.change(spec);
        CTLX test(nullptr, nullptr, nullptr, nullptr, 0);
        ASSERT_TRUE(testsupport::FillTest(test, spec));
        CTLXRunList runs(test, nullptr);
        EXPECT_FALSE(runs.ComputeScaledChannel(c.channel));
        EXPECT_FALSE(runs.ComputeShaftSpeedChannel(c.channel));
        EXPECT_FALSE(runs.ComputeShaftAccelerationChannel(c.channel));
        // Channel 2 is examined for the bad indices too: a refused call must not fall back on
        // writing the derived channel.
        for (const float s : std::as_const(test).GetChannelSamples(2)) {
            ASSERT_EQ(s, kUntouched);
        }
    }
}

TEST_F(CTLXRunTest, TheRangeStopsAtTheSamplesBothChannelsHold) {
    // The runs cover 6000 ms (600 samples) but the shaft channel holds 300 and the derived 450.
    HandTest spec = ShaftTest(std::vector<float>(300, 6000.0F));
    // The shortest of the three lengths decides. Run 1 is filled completely, samples 0 to 249, but
    // run 2 only from 250 to 299, although it spans 350 samples.
    spec.channels[2].samples.assign(450, kUntouched);
    CTLX test(nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_TRUE(testsupport::FillTest(test, spec));
    CTLXRunList runs(test, nullptr);
    // The three computations run one after another on the same channel. Each overwrites the first
    // 300 samples, and the marker has to survive in the rest each time.
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        const bool ok = kind == 0   ? runs.ComputeScaledChannel(2)
                        : kind == 1 ? runs.ComputeShaftSpeedChannel(2)
                                    : runs.ComputeShaftAccelerationChannel(2);
        ASSERT_TRUE(ok);
        const std::span<const float> v = std::as_const(test).GetChannelSamples(2);
        ASSERT_EQ(v.size(), 450U);
        for (std::size_t i = 300; i < v.size(); ++i) {
            ASSERT_EQ(v[i], kUntouched) << i;
        }
        // The float block holds nothing after the derived channel: nothing was written there.
        EXPECT_EQ(test.GetFloatBlock().size(), 300U + 300U + 450U);
    }
}

// Copies the bytes because the fields lie at odd offsets such as 515, where reading through an int
// pointer would be misaligned. The offset is not checked: four bytes must fit in the record from
// there.
std::int32_t FieldAt(const TlxRunRecord& r, std::size_t offset) {
    std::int32_t v = 0;
    std::memcpy(&v, r.Data() + offset, sizeof v);
    return v;
}

void SetFieldAt(TlxRunRecord& r, std::size_t offset, std::int32_t v) {
    std::memcpy(r.Data() + offset, &v, sizeof v);
}

TEST_F(CTLXRunTest, DragRunsTakeDefaultsForEmptyFields) {
    CVehicleTypeSetting drag(CVehicleTypeSetting::kDrag);
    CVehicleTypeSetting kart(CVehicleTypeSetting::kKart);
    // The kart pass is the counterpart: with the same sources the empty targets have to stay 0.
    for (CVehicleTypeSetting* vehicle : {&drag, &kart}) {
        SCOPED_TRACE(vehicle->GetType());
        CTLX test(nullptr, nullptr, nullptr, nullptr, 0);
        ASSERT_TRUE(testsupport::FillTest(test, ShaftTest(std::vector<float>(600, 0.0F))));
        // A reference into the test's own records, so the values written by the run list can be
        // read back through it.
        TlxRunRecord& r = test.GetRunRecords()[0];
        SetFieldAt(r, 515, 1234); // -> 1301, empty
        SetFieldAt(r, 507, 55);   // -> 1293, already set
        SetFieldAt(r, 1293, 99);
        // Ten times this is 3000000000, above the 32-bit limit of 2147483647, so the result must
        // stop at the limit instead of wrapping. The next field does the same at the negative end.
        SetFieldAt(r, 1281, 300000000);  // -> 1325: 10x does not fit 32 bits
        SetFieldAt(r, 1285, -300000000); // -> 1333
        SetFieldAt(r, 553, -12);         // -> 1329
        // Building the list applies the defaults, so the sources must be set before it.
        CTLXRunList runs(test, vehicle);
        const bool isDrag = vehicle == &drag;
        EXPECT_EQ(FieldAt(r, 1301), isDrag ? 12340 : 0);
        // A target that already has a value is kept; ten times the source would have been 550.
        EXPECT_EQ(FieldAt(r, 1293), 99);
        EXPECT_EQ(FieldAt(r, 1325), isDrag ? std::numeric_limits<std::int32_t>::max() : 0);
        EXPECT_EQ(FieldAt(r, 1333), isDrag ? std::numeric_limits<std::int32_t>::min() : 0);
        EXPECT_EQ(FieldAt(r, 1329), isDrag ? -120 : 0);
        EXPECT_EQ(FieldAt(r, 1337), 0); // a source of 0 gives 0
        EXPECT_EQ(FieldAt(r, 515), 1234) << "sources stay";
    }
}

} // namespace
