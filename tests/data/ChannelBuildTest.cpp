// The float samples and statistics of every channel against a literal, sample-by-sample
// implementation of the building steps written here: conversion, thermocouple compensation,
// ramping, gain and offset, filter passes, sign, extra filters and statistics. Bit for bit,
// with the filters on and off, for every sensor-code family of the session and for channels
// made to reach each rule.

#include "TlxTestFiles.h"

#include "channels/CDBSensori.h"
#include "channels/CPolyFit.h"
#include "data/ChannelKernels.h"
#include "support/LiteralKernels.h"
#include "support/SensorsDb.h"
#include "support/SessionGenerator.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace testsupport;

namespace {

// --- The literal reference --------------------------------------------------------------------

const float kTaps[13] = {0.00424066f,    0.0264928304f,  0.0176518466f, -0.0714714527f,
                         -0.0324235596f, 0.304461896f,   0.539653063f,  0.304461896f,
                         -0.0324235596f, -0.0714714527f, 0.0176518466f, 0.0264928304f,
                         0.00424066f};

// Normalised 13-tap filter whose delay is measured and taken out again. The series is filtered
// into y, the input is correlated with y at shifts 0 to 12, and y is moved back by the best shift,
// so features stay at their original sample positions. Series under 15 samples are left alone.
void LiteralFir13(std::vector<float>& s) {
    const int n = static_cast<int>(s.size());
    if (n < 15) {
        return;
    }
    float sum = 0.0f;
    for (float t : kTaps) {
        sum += t;
    }
    float h[13];
    for (int j = 0; j < 13; ++j) {
        // Dividing by the sum gives the taps unit gain at DC, so a constant signal keeps its level
        // up to float rounding.
        h[j] = kTaps[j] / sum;
    }
    std::vector<float> y(s);
    // Output starts at index 13, so samples 0 to 12 of y are still the copied input when the
    // correlation runs.
    for (int i = 13; i < n; ++i) {
        float acc = 0.0f;
        for (int j = 0; j < 13; ++j) {
            acc += h[j] * s[i - j];
        }
        y[i] = acc;
    }
    int lag = 0;
    float best = 0.0f;
    for (int g = 0; g < 13; ++g) {
        float c = 0.0f;
        // The bound keeps t + g inside y at the largest shift: n - 14 + 12 = n - 2. Every shift
        // sums the same number of products, which makes the sums comparable.
        for (int t = 0; t <= n - 14; ++t) {
            const float p = s[t] * y[t + g];
            // A single NaN or infinite product would spoil the whole sum, so it is left out.
            if (std::isfinite(p)) {
                c += p;
            }
        }
        // The strict comparison lets the smaller shift win a tie, and lag stays 0 when no sum is
        // positive.
        if (c > best) {
            best = c;
            lag = g;
        }
    }
    if (lag > 0) {
        for (int t = 0; t < n - lag; ++t) {
            y[t] = y[t + lag];
        }
        // The shift leaves the last lag places stale. With n = 100 and lag 6, y[93] has just
        // received y[99], and places 94 to 99 repeat it.
        for (int t = n - lag; t < n; ++t) {
            y[t] = y[n - lag - 1];
        }
    }
    s = y;
}

// Centred mean over 2k + 1 samples, read from a copy so that averaged values do not feed later
// ones. The first k and last k samples keep their input. With k = 3 the window is 7 samples and
// the loop runs from 3 to n - 4. The centre is added first, then the pairs outwards; another order
// could round differently and break the bit comparison.
void LiteralMovingAverage(std::vector<float>& s, int k) {
    const int n = static_cast<int>(s.size());
    if (k <= 0 || n < k + 2) {
        return;
    }
    const std::vector<float> in(s);
    for (int i = k; i <= n - k - 1; ++i) {
        float sum = in[i];
        for (int d = 1; d <= k; ++d) {
            sum += in[i - d];
            sum += in[i + d];
        }
        s[i] = sum / static_cast<float>(2 * k + 1);
    }
}

// The members are in the order of the braced returns in LiteralStats. For a pace channel, minimum
// holds the text-style conversion of the largest value and maximum that of the smallest positive
// one.
struct Stats {
    float minimum;
    float average;
    float maximum;
};

// Extremes in sample order with strict comparisons; the sum in eight double lanes.
Stats LiteralStats(const std::vector<float>& s, bool pace, bool step) {
    // Sample i goes to lane i % 8 and the lanes are joined in a fixed pairwise order.
    // Floating-point addition is not associative, so a plain running sum could differ in the last
    // bits.
    double lane[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    float mn = 9e12f;
    float mx = -9e12f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float v = s[i];
        if (pace) {
            if (v > mx) {
                mx = v; // largest: the minimum slot
            }
            if (v > 0 && v < mn) {
                mn = v; // smallest positive: the maximum slot
            }
            // Values from 60 / 1.8 (about 33.3) upwards add nothing to the sum, yet they still
            // count in the divisor of the average.
            lane[i % 8] += v < 60.0f / 1.8f ? v : 0.0;
        } else if (step) {
            if (v > 0 && v < mn) {
                mn = v;
            }
            if (v > mx) {
                mx = v;
            }
            // The same treatment with a limit of 2.5: samples 1, 2 and 9 average to (1 + 2 + 0) /
            // 3 = 1.
            lane[i % 8] += v < 2.5f ? v : 0.0;
        } else {
            if (v < mn) {
                mn = v;
            }
            if (v > mx) {
                mx = v;
            }
            lane[i % 8] += v;
        }
    }
    const double sum =
        ((lane[0] + lane[1]) + (lane[2] + lane[3])) + ((lane[4] + lane[5]) + (lane[6] + lane[7]));
    const float avg = s.empty() ? 0.0f : static_cast<float>(sum / static_cast<double>(s.size()));
    // An extreme still at its 9e12 start value means that no sample qualified, for example when
    // none is positive. Pace and step report 0 then; the plain rule returns the start values as
    // they are.
    auto settle = [](float v) { return std::fabs(v) == 9e12f ? 0.0f : v; };
    if (pace) {
        return {DecimalToSexagesimal(settle(mx), 1), DecimalToSexagesimal(avg, 1),
                DecimalToSexagesimal(settle(mn), 1)};
    }
    if (step) {
        return {settle(mn), avg, settle(mx)};
    }
    return {mn, avg, mx};
}

// Milliseconds between samples for a rate code: code 5 gives 10 ms, which is 100 Hz. Codes past
// the table fall back to 32000, so the result is never 0 and can be used as a divisor.
int PeriodOf(std::uint16_t rate) {
    const int ms[13] = {1000, 500, 100, 50, 20, 10, 5, 2, 1, 200, 32000, 250, 125};
    return rate < 13 ? ms[rate] : 32000;
}

std::vector<float> Convert(const CUnitsManager& units, const TlxChannelRecord& c,
                           std::span<const std::uint16_t> raw) {
    float params[5];
    for (std::size_t k = 0; k < 5; ++k) {
        params[k] = c.GetParam(k);
    }
    std::vector<float> out(raw.size());
    // Always true by its contract: only the values count.
    (void)units.ConvertChannel(c.GetSensorCode(), params, c.GetUnitField(), raw.data(),
                               static_cast<int>(raw.size()), out.data());
    return out;
}

// The steps of channel building, one after the other, on the opened test's raw samples.
std::vector<float> Reference(const CTLX& t, const CUnitsManager& units,
                             const CUnitPreferences& prefs, int n, bool filters, Stats& stats) {
    CTLX& test = const_cast<CTLX&>(t);
    const TlxChannelRecord& c = t.GetChannelRecords()[static_cast<std::size_t>(n)];
    const TlxChannelExtra& e = t.GetChannelExtras()[static_cast<std::size_t>(n)];
    std::vector<float> s = Convert(units, c, test.GetChannelRawSamples(n));
    const int code = c.GetSensorCode();
    const int p = PeriodOf(c.GetRateCode());
    // Sensor codes 3 to 6 get the reference temperature added. The first acquired channel with
    // code 45 or 75 serves as reference; without one the samples stay as converted.
    if (code >= 3 && code <= 6) {
        int cj = -1;
        for (int k = 0; k < t.GetHeader().GetAcquiredCount() && cj < 0; ++k) {
            const int kc = t.GetChannelRecords()[static_cast<std::size_t>(k)].GetSensorCode();
            if (kc == 45 || kc == 75) {
                cj = k;
            }
        }
        if (cj >= 0) {
            const TlxChannelRecord& r = t.GetChannelRecords()[static_cast<std::size_t>(cj)];
            std::span<const std::uint16_t> rraw = test.GetChannelRawSamples(cj);
            float params[5];
            for (std::size_t k = 0; k < 5; ++k) {
                params[k] = r.GetParam(k);
            }
            std::vector<float> ref(rraw.size());
            CUnitsManager::ConvertBySensorCode(
                r.GetSensorCode(), rraw.data(), ref.data(), params, static_cast<int>(rraw.size()),
                prefs.m_imperial, prefs.m_fahrenheit, prefs.m_psi, r.GetGain(), r.GetOffset());
            const int pr = PeriodOf(r.GetRateCode());
            const std::uint64_t longest = t.GetLongestChannelDuration();
            const char first = c.GetUnitField()[0];
            // Two Fahrenheit readings each carry the offset of 32, so their sum has it once too
            // often. 212 + 77 - 32 = 257 is the same temperature as 100 + 25 = 125 Celsius. It
            // applies only if the unit field starts with byte 9 (a tab) or 11.
            const bool minus32 = prefs.m_fahrenheit != 0 && (first == 9 || first == 11);
            for (std::uint64_t k = 0; k * p < longest && k < s.size(); ++k) {
                // Both channels are matched by time, rounding down to the latest reference sample.
                // With 10 ms and 100 ms periods, k = 25 lies at 250 ms and takes reference sample
                // 2. Samples past the end of the reference stay uncompensated.
                const std::uint64_t j = k * p / pr;
                if (j < ref.size()) {
                    s[k] += minus32 ? ref[j] - 32.0f : ref[j];
                }
            }
        }
    }
    // Ramping works on the converted values, before gain and offset, and only for category 3 with
    // filters on.
    if (filters && c.GetCategory() == 3) {
        LiteralRamp(s, p);
    }
    for (float& v : s) {
        v = c.GetGain() * v + c.GetOffset();
    }
    const int word = c.GetFilterWord();
    // Bit 0x400 turns the passes off. Otherwise the low five bits are a signed count: 2 means two
    // passes, 0x1F becomes 31 - 32 = -1 and runs none, and a count above 10 also runs none. These
    // passes do not depend on the filters flag.
    if ((word & 0x400) == 0) {
        int passes = word & 0x1F;
        if (passes >= 16) {
            passes -= 32;
        }
        for (int k = 0; k < passes && passes <= 10; ++k) {
            LiteralFir13(s);
        }
    }
    if (e.GetInvertFlag() != 0) {
        for (float& v : s) {
            v = -v;
        }
    }
    if (filters) {
        if (code == 10 || code == 42 || code == 78 || code == 79 || code == 198 || code == 405) {
            LiteralFir13(s);
        } else if (code == 91 || code == 92 || code == 95 || code == 96) {
            // The half width is a third of the samples in one second: at 10 ms, 100 / 3 = 33, a
            // window of 67 samples. For periods above 333 ms it becomes 0 and the series is
            // unchanged.
            LiteralMovingAverage(s, (1000 / p) / 3);
        }
    }
    // Pace needs the unit text as well as the function or the name, while step needs only one of
    // function 98 or its name. Pace is tested first and excludes step.
    const bool pace =
        c.GetUnitText() == "\t02071" && (e.GetSensorFunction() == 97 || c.GetName() == "Speed");
    const bool step = !pace && (e.GetSensorFunction() == 98 || c.GetName() == "Step_Time");
    stats = LiteralStats(s, pace, step);
    return s;
}

// Comparing bytes is stricter than comparing values: 0.0 and -0.0 differ, while a NaN equals one
// with the same bits. The sizes are compared first so that memcmp stays within both buffers.
bool SameBits(std::span<const float> a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), 4 * b.size()) == 0;
}

bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// --- Channels made to reach each rule ----------------------------------------------------------

FixtureChannel Made(const std::string& name, std::int16_t code, std::uint16_t rate, std::size_t n,
                    std::uint32_t seed, std::uint16_t lo, std::uint16_t hi) {
    FixtureChannel c;
    c.name = name;
    c.unit = std::string(1, 'u');
    c.sensorCode = code;
    c.category = 1;
    c.rateCode = rate;
    // The fixed seed repeats the same samples on every run of a given build, so a failure can be
    // reproduced.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(lo, hi);
    std::uint16_t v = static_cast<std::uint16_t>(d(rng));
    for (std::size_t k = 0; k < n; ++k) {
        // Runs of equal samples, some longer than 2 s, and zeros now and then.
        if (k % 37 == 0) {
            v = static_cast<std::uint16_t>(d(rng));
        }
        // The zero is held until the next multiple of 37: set at k = 4000, it lasts through 4032.
        if (k % 5000 == 4000) {
            v = 0;
        }
        // The first 700 samples of each 1000 follow the held value, and the other 300 are drawn
        // one by one, so both runs and noise occur.
        c.raw.push_back(k % 1000 < 700 ? v : static_cast<std::uint16_t>(d(rng)));
    }
    return c;
}

// One channel per rule, all lasting 700 s: 70000 samples at 10 ms, 7000 at 100 ms and 14000 at 50
// ms. The two laps add up to the same 700 s. Positions matter: the speed reference is index 2, and
// the Fahrenheit test changes the unit of index 1.
TlxFixture Families() {
    TlxFixture f = tlxtest::SmallFixture(600);
    f.channels.clear();
    const std::size_t n = 70000; // above the conversion table's threshold at 100 Hz
    f.channels.push_back(Made("CJ", 45, 2, n / 10, 1, 2200, 2500));
    f.channels.push_back(Made("TC", 5, 5, n, 2, 100, 3000));
    FixtureChannel speed = Made("Spd", 1, 5, n, 3, 0, 2500);
    speed.category = 3;
    speed.filterWord = 2;
    f.channels.push_back(speed);
    FixtureChannel acc = Made("Acc", 10, 5, n, 4, 1000, 3000);
    acc.gain = 2.0F;
    acc.offset = -1.0F;
    f.channels.push_back(acc);
    f.channels.push_back(Made("Temp", 96, 5, n, 5, 200, 900));
    FixtureChannel inv = Made("Inv", 30, 5, n, 6, 0, 4000);
    inv.params = {100.0F, 3.0F, 7.0F, 0, 0};
    inv.invert = 1;
    f.channels.push_back(inv);
    FixtureChannel pace = Made("Speed", 67, 5, n, 7, 0, 60);
    pace.unit = "\t02071";
    pace.function = 97;
    f.channels.push_back(pace);
    FixtureChannel step = Made("Lap step", 67, 5, n, 8, 0, 4);
    // The name is not one that the step rule knows, so function 98 alone has to select it.
    step.function = 98;
    f.channels.push_back(step);
    FixtureChannel poly = Made("Poly", 86, 5, n, 9, 0, 3000);
    poly.params = {1.0F, 0.01F, 1e-5F, 0, 0};
    f.channels.push_back(poly);
    FixtureChannel gear = Made("Gear", 99, 3, n / 5, 10, 200, 3900);
    std::uint16_t levels[10] = {250, 650, 1050, 1450, 1850, 2250, 2650, 3050, 3450, 3850};
    for (int i = 0; i < 5; ++i) {
        // Two 16-bit levels share one float parameter, the first in the low half. They are copied
        // as bits, because a numeric conversion to float would change the pattern.
        const std::uint32_t bits = levels[2 * i] | (std::uint32_t{levels[2 * i + 1]} << 16);
        std::memcpy(&gear.params[static_cast<std::size_t>(i)], &bits, 4);
    }
    f.channels.push_back(gear);
    f.channels.push_back(Made("Curve", 81, 5, n, 11, 200, 2200));
    FixtureChannel off = Made("Off", 7, 5, n, 12, 0, 3000);
    off.params = {10.0F, 2.0F, 400.0F, 0, 0};
    // Three passes are requested with the off bit set, so none may run.
    off.filterWord = 0x400 | 3;
    f.channels.push_back(off);
    FixtureChannel minus = Made("Minus", 42, 5, n, 13, 0, 3000);
    // Code 42 still gets its one extra filter pass when filters are on, so this channel separates
    // the two filter steps.
    minus.filterWord = 0x1F; // -1 passes: none
    f.channels.push_back(minus);
    f.header.speedReference = 2;
    f.laps.resize(2);
    f.laps[0].duration = 300000;
    f.laps[1].duration = 400000;
    FillDerivedFields(f);
    return f;
}

// The sensor database is built once and shared by the suite, while preferences, units manager and
// files are fresh for each test. Members are destroyed in reverse order, so m_units goes before
// the m_prefs whose address it was given.
class ChannelBuild : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir();
        BuildSensorsDatabase(s_dir->Path());
        s_db = new CDBSensori();
        std::string error;
        ASSERT_TRUE(s_db->Open(s_dir->Path(), error)) << error;
    }
    static void TearDownTestSuite() {
        // The database object is deleted before the folder from which it was opened.
        delete s_db;
        delete s_dir;
    }
    void SetUp() override { m_units.Init(s_db, &m_prefs); }

    // Saves the fixture once, then opens it with filters on and off, giving the reference the same
    // flag. A failed open ends the check, whereas a mismatch is recorded and the remaining
    // channels are still compared.
    void Check(const TlxFixture& f) {
        const std::string path = m_files.File("t.tlx");
        SaveTlx(WriteTlx(f), path);
        for (const bool filters : {true, false}) {
            SCOPED_TRACE(filters ? "filters on" : "filters off");
            CTLX t(nullptr, nullptr, &m_units, nullptr, 1);
            t.SetApplyFilters(filters);
            int error = -1;
            ASSERT_EQ(t.Open(path, 1, 0, 0, error), 1) << error;
            for (int n = 0; n < t.GetChannelCount(); ++n) {
                SCOPED_TRACE(t.GetChannelRecords()[static_cast<std::size_t>(n)].GetName());
                Stats st{};
                const std::vector<float> want = Reference(t, m_units, m_prefs, n, filters, st);
                EXPECT_TRUE(SameBits(t.GetChannelSamples(n), want));
                const TlxChannelTiming& timing = t.GetTimingTable()[static_cast<std::size_t>(n)];
                EXPECT_TRUE(SameBits(timing.minimum, st.minimum))
                    << timing.minimum << " " << st.minimum;
                EXPECT_TRUE(SameBits(timing.average, st.average))
                    << timing.average << " " << st.average;
                EXPECT_TRUE(SameBits(timing.maximum, st.maximum))
                    << timing.maximum << " " << st.maximum;
            }
        }
    }

    static TempDir* s_dir;
    static CDBSensori* s_db;
    CUnitPreferences m_prefs;
    CUnitsManager m_units;
    TempDir m_files;
};

TempDir* ChannelBuild::s_dir = nullptr;
CDBSensori* ChannelBuild::s_db = nullptr;

} // namespace

TEST_F(ChannelBuild, SessionChannelsEqualTheLiteralSteps) {
    SessionOptions o;
    Check(GenerateSession(o, 600).fixture);
}

TEST_F(ChannelBuild, EveryRuleEqualsTheLiteralSteps) {
    Check(Families());
}

TEST_F(ChannelBuild, FahrenheitCompensationOfACodedThermocouple) {
    m_prefs.SetFahrenheit(1);
    TlxFixture f = Families();
    // The leading tab is byte 9, which together with the Fahrenheit preference takes the branch
    // that subtracts 32. The unit "u" set by Made would not reach it.
    f.channels[1].unit = "\t01001";
    Check(f);
}

TEST(ChannelKernels, RampingMatchesTheLiteralScanOnRunsOfEveryLength) {
    std::mt19937 rng(7);
    for (const int period : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 32000}) {
        SCOPED_TRACE(period);
        for (int round = 0; round < 20; ++round) {
            std::vector<float> s;
            // Runs last up to slightly more than 3 s whatever the period: 3003 samples at 1 ms, 6
            // at 1000 ms, 3 at 32000 ms. The few possible values also make neighbouring runs merge
            // at times.
            std::uniform_int_distribution<int> len(1, 3000 / period + 3);
            std::uniform_int_distribution<int> val(-2, 6);
            while (s.size() < 3000) {
                const float v = static_cast<float>(val(rng));
                const int l = len(rng);
                for (int k = 0; k < l; ++k) {
                    s.push_back(v);
                }
            }
            if (round == 0) {
                // NaN is unequal even to itself, so this checks how a run ends at the last sample.
                // The bitwise comparison can still match it.
                s.push_back(std::nanf(""));
            }
            std::vector<float> want = s;
            LiteralRamp(want, period);
            data::RampEqualRuns(s, static_cast<std::uint32_t>(period));
            ASSERT_TRUE(SameBits(s, want));
        }
    }
}

TEST(ChannelKernels, StatisticsOfEmptyAndSignedZeroSeries) {
    const data::SChannelStats empty = data::ComputeChannelStats({}, data::StatsRule::Plain);
    // With no samples the plain rule leaves both extremes at their start values, unlike pace and
    // step below.
    EXPECT_EQ(empty.minimum, 9e12f);
    EXPECT_EQ(empty.maximum, -9e12f);
    EXPECT_EQ(empty.average, 0.0f);
    for (const data::StatsRule rule : {data::StatsRule::Pace, data::StatsRule::Step}) {
        const data::SChannelStats s = data::ComputeChannelStats({}, rule);
        EXPECT_EQ(s.minimum, 0.0f);
        EXPECT_EQ(s.maximum, 0.0f);
    }
    // The first zero of the series wins, whichever lane holds it.
    std::vector<float> z(19, 1.0f);
    // Zeros of either sign compare equal, so a strict comparison keeps the earlier one, here the
    // negative. The length 19 is two blocks of eight and a rest of three.
    z[3] = -0.0f;
    z[11] = 0.0f;
    const data::SChannelStats s = data::ComputeChannelStats(z, data::StatsRule::Plain);
    EXPECT_TRUE(std::signbit(s.minimum));
    std::vector<float> neg(19, -1.0f);
    neg[5] = 0.0f;
    // Index 9 falls in lane 1 and index 5 in lane 5, so joining lanes in lane order without regard
    // to position would pick the later, negative zero.
    neg[9] = -0.0f;
    EXPECT_FALSE(std::signbit(data::ComputeChannelStats(neg, data::StatsRule::Plain).maximum));
}
