// Time, distance and value lookups: the distance table of each kind of speed channel from hand
// arithmetic, the lookups against brute-force walks on random rising tables with plateaus,
// lap distances scaled to a track map, statistics over windows and lap-time texts.

#include "TlxTestFiles.h"

#include "channels/CPolyFit.h"
#include "data/ChannelKernels.h"
#include "data/DistanceIndex.h"
#include "data/LapTimeText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace testsupport;
using tlxtest::Folder;
using tlxtest::SmallFixture;

namespace {

// An opened small test (three laps of 9, 11 and 10 s; channels at 100, 100 and 10 Hz).
struct Opened {
    Opened() {
        const std::string path = folder.Write("t.tlx", WriteTlx(SmallFixture(600)));
        test = folder.NewTest();
        int error = 0;
        EXPECT_EQ(test->Open(path, 1, 0, 0, error), 1);
    }
    // A table of one entry per 100 ms, then the lap distances.
    void SetTable(std::vector<float> table) {
        test->EditDistanceTable() = std::move(table);
        test->RebuildLapDistances(true);
    }
    Folder folder;
    std::unique_ptr<CTLX> test;
};

std::vector<float> RandomRisingTable(std::mt19937& rng, std::size_t n) {
    std::vector<float> t(n);
    std::uniform_real_distribution<float> step(0.0F, 5.0F);
    std::bernoulli_distribution plateau(0.2);
    float d = 0.0F;
    for (std::size_t i = 1; i < n; ++i) {
        if (!plateau(rng)) {
            d += step(rng);
        }
        t[i] = d;
    }
    return t;
}

float Entry(const std::vector<float>& e, std::uint64_t i) {
    return e[std::min<std::uint64_t>(i, e.size() - 1)];
}

float LiteralDistanceAt(const std::vector<float>& e, std::uint64_t t) {
    const std::uint64_t n = e.size();
    const std::uint64_t k = t / 100;
    const float a = e[std::min(k, n - 2)];
    const float b = e[std::min(k + 1, n - 1)];
    return a + static_cast<float>(t % 100) * (b - a) / 100.0F;
}

// The bisection over the table as the lookup is defined: lower 1, upper N - 1, stopping at the
// first middle whose pair holds d or when the middle meets an end.
std::uint32_t LiteralTimeAtDistance(const std::vector<float>& e, float d) {
    const auto n = static_cast<std::int64_t>(e.size());
    std::int64_t lower = 1;
    std::int64_t upper = n - 1;
    std::int64_t mid = 1;
    while (upper >= lower) {
        mid = (lower + upper) / 2;
        if ((e[mid - 1] <= d && d <= e[mid]) || mid == lower || mid == upper) {
            break;
        }
        if (d < e[mid - 1]) {
            upper = mid - 1;
        } else if (d > e[mid]) {
            lower = mid;
        }
    }
    const std::int64_t i = d <= e[mid] ? mid - 1 : mid;
    const float a = e[std::min(i, n - 2)];
    const float b = e[std::min(i + 1, n - 1)];
    if (a == b) {
        return static_cast<std::uint32_t>(i * 100);
    }
    const double r = std::trunc(static_cast<double>(i) * 100.0 +
                                static_cast<double>((d - a) * 100.0F / (b - a)) + 0.5);
    return r <= 0.0 ? 0U : static_cast<std::uint32_t>(r);
}

// The walk over the steps of the lap, one entry after the other.
std::int32_t LiteralTimeAtLapDistance(const std::vector<float>& e, float d, std::uint32_t start,
                                      std::uint32_t duration, float ref) {
    const float e0 = LiteralDistanceAt(e, start);
    if (ref > 0.0F) {
        d = d * (LiteralDistanceAt(e, std::uint64_t{start} + duration) - e0) / ref;
    }
    const float target = d + e0;
    const std::uint64_t b = start / 100;
    std::uint64_t k = 1;
    while (k * 100 < duration && Entry(e, b + k) < target) {
        ++k;
    }
    const std::uint64_t i = b + k - 1;
    const std::uint64_t n = e.size();
    const float a = e[std::min(i, n - 2)];
    const float c = e[std::min(i + 1, n - 1)];
    const double f =
        c != a ? std::floor(static_cast<double>((target - a) * 100.0F / (c - a)) + 0.5) : 0.0;
    const double r = f + static_cast<double>(i) * 100.0 - start;
    return std::isnan(r) ? 0 : static_cast<std::int32_t>(r);
}

} // namespace

TEST(LapTimeText, FormatsMinutesSecondsAndHours) {
    const struct {
        std::uint32_t ms;
        const char* text;
    } cases[] = {{83456, "01.23.456"},           {3723004, "01.02.03.004"},
                 {59999, "00.59.999"},           {0, "00.00.000"},
                 {3599999, "59.59.999"},         {3600000, "01.00.00.000"},
                 {4294967295U, "1193.02.47.295"}};
    for (const auto& c : cases) {
        std::string text;
        FormatLapTime(text, c.ms);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(LapTimeToString(c.ms), c.text);
    }
}

TEST(DistanceTable, TwentyHertzChannelOfTwoHundredSamples) {
    std::vector<float> v(200);
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i] = i % 17 == 0 ? 0.0F : static_cast<float>(i) * 0.5F;
    }
    data::SDistanceInput in;
    in.samples = v;
    in.periodMs = 50;
    in.frequencyHz = 20;
    std::vector<float> e;
    ASSERT_TRUE(data::BuildDistanceTableEntries(in, e));
    ASSERT_EQ(e.size(), 102U);
    EXPECT_EQ(e[0], 0.0F);
    double sum = 0.0;
    for (std::size_t i = 1; i < 200; ++i) {
        sum += std::max(static_cast<double>(v[i]), 0.001) / 20.0;
        if (i % 2 == 0) {
            EXPECT_NEAR(e[i / 2], sum, 1e-4 * sum) << i;
        }
    }
    EXPECT_NEAR(e[100], sum, 1e-4 * sum);
    EXPECT_NEAR(e[101], sum + 0.001, 1e-4 * sum);
    EXPECT_GT(e[101], e[100]);
}

TEST(DistanceTable, TenHertzChannelContinuesItsLastStep) {
    std::vector<float> v(50, 36.0F); // 36 km/h: 1 m a 100 ms step
    data::SDistanceInput in;
    in.samples = v;
    in.periodMs = 100;
    in.frequencyHz = 10;
    in.msPerSpeedUnit = 1.0F / 3.6F;
    std::vector<float> e;
    ASSERT_TRUE(data::BuildDistanceTableEntries(in, e));
    ASSERT_EQ(e.size(), 52U);
    for (std::size_t k = 0; k < e.size(); ++k) {
        EXPECT_NEAR(e[k], static_cast<float>(k), 1e-4) << k;
    }
}

TEST(DistanceTable, SlowChannelsAndTheFortyOneLogger) {
    // 5 Hz: one step per 100 ms, each the sample at that time; a stop counts 0.001 m/s.
    std::vector<float> v = {0.0F, 7.2F, 3.6F, 36.0F};
    data::SDistanceInput in;
    in.samples = v;
    in.periodMs = 200;
    in.frequencyHz = 5;
    in.msPerSpeedUnit = 1.0F / 3.6F;
    in.lengthUnitsPerMetre = 3.2808399F; // feet
    std::vector<float> e;
    ASSERT_TRUE(data::BuildDistanceTableEntries(in, e));
    ASSERT_EQ(e.size(), 10U);
    const double steps[8] = {0.0001, 0.0001, 0.2, 0.2, 0.1, 0.1, 1.0, 1.0};
    double sum = 0.0;
    for (std::size_t k = 0; k < 8; ++k) {
        sum += steps[k];
        EXPECT_NEAR(e[k + 1], sum * 3.2808399, 1e-5) << k;
    }
    EXPECT_NEAR(e[9], sum * 3.2808399, 1e-5);
    // The "41" logger counts a stop as 0.000001 m/s.
    in.logger41 = true;
    ASSERT_TRUE(data::BuildDistanceTableEntries(in, e));
    EXPECT_NEAR(e[1], 0.0000001 * 3.2808399, 1e-12);
    // Its own 1 Hz GPS speed: ten equal steps a sample, a tenth of its speed each.
    std::vector<float> gps = {36.0F, 72.0F, 18.0F};
    in.samples = gps;
    in.periodMs = 1000;
    in.frequencyHz = 1;
    in.logger41GpsSpeed = true;
    in.lengthUnitsPerMetre = 1.0F;
    ASSERT_TRUE(data::BuildDistanceTableEntries(in, e));
    ASSERT_EQ(e.size(), 32U);
    for (std::size_t k = 1; k <= 30; ++k) {
        const double per = k <= 10 ? 1.0 : k <= 20 ? 2.0 : 0.5;
        EXPECT_NEAR(e[k] - e[k - 1], per, 1e-5) << k;
    }
    EXPECT_NEAR(e[31], e[30], 1e-5);
    // At 2 Hz the walk of one sample a second ends with the samples (12 samples: 6 seconds).
    std::vector<float> gps2(12, 36.0F);
    in.samples = gps2;
    in.periodMs = 500;
    in.frequencyHz = 2;
    ASSERT_TRUE(data::BuildDistanceTableEntries(in, e));
    ASSERT_EQ(e.size(), 62U);
    EXPECT_NEAR(e[60], 60.0, 1e-4);
    EXPECT_NEAR(e[61], e[60], 1e-5); // then the tail
}

TEST(DistanceTable, ChannelsThatGiveNoTable) {
    std::vector<float> one = {5.0F};
    std::vector<float> two = {5.0F, 6.0F};
    std::vector<float> e = {1.0F};
    data::SDistanceInput in;
    in.samples = one;
    in.periodMs = 10;
    in.frequencyHz = 100;
    EXPECT_FALSE(data::BuildDistanceTableEntries(in, e));
    EXPECT_TRUE(e.empty());
    in.samples = two;
    in.periodMs = 32000; // no fixed rate
    in.frequencyHz = 0;
    EXPECT_FALSE(data::BuildDistanceTableEntries(in, e));
    in.periodMs = 0;
    EXPECT_FALSE(data::BuildDistanceTableEntries(in, e));
}

TEST(Lookups, DistanceAtTimeInterpolatesAndStaysOnTheLastStepPastTheEnd) {
    Opened o;
    std::vector<float> table(302);
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = static_cast<float>(i * i) / 10.0F;
    }
    o.SetTable(table);
    EXPECT_FLOAT_EQ(o.test->GetDistanceAtTime(1250), table[12] + 0.5F * (table[13] - table[12]));
    const float last = table[300] + 0.37F * (table[301] - table[300]);
    EXPECT_FLOAT_EQ(o.test->GetDistanceAtTime(90037), last);
    EXPECT_FLOAT_EQ(o.test->GetDistanceAtTime(4000000037U), last);
    EXPECT_EQ(o.test->GetTimeAtDistance(table[40]), 4000U);
    EXPECT_EQ(o.test->GetTimeAtDistance(-5.0F), 0U);
    EXPECT_EQ(o.test->GetTimeAtDistance(std::nanf("")), 0U);
    // Lap distances and the test's ranges follow the table.
    EXPECT_FLOAT_EQ(o.test->GetLapLength(1), table[200] - table[90]);
    EXPECT_FLOAT_EQ(o.test->GetTotalDistance(), table[300]);
    EXPECT_EQ(o.test->GetTotalTime(), 30000U);
    EXPECT_EQ(o.test->GetFullEndMs(), 30000U);
    EXPECT_FLOAT_EQ(o.test->GetVisibleEndDistance(), table[300]);
    EXPECT_EQ(o.test->GetLapLength(3), 0.0F); // not a lap
}

TEST(Lookups, TimeAtDistanceEqualsTheBisectionOnTablesWithPlateaus) {
    Opened o;
    std::mt19937 rng(17);
    for (int round = 0; round < 300; ++round) {
        const std::vector<float> e = RandomRisingTable(rng, 2 + rng() % 500);
        o.SetTable(e);
        std::uniform_real_distribution<float> pick(-5.0F, e.back() + 5.0F);
        std::vector<float> queries;
        for (int q = 0; q < 30; ++q) {
            queries.push_back(pick(rng));
            queries.push_back(e[rng() % e.size()]); // on an entry, plateaus included
        }
        std::vector<float> rising = queries;
        std::sort(rising.begin(), rising.end()); // in order, as a plot asks
        queries.insert(queries.end(), rising.begin(), rising.end());
        for (const float d : queries) {
            ASSERT_EQ(o.test->GetTimeAtDistance(d), LiteralTimeAtDistance(e, d))
                << round << " " << d << " of " << e.size();
        }
    }
}

TEST(DistanceIndex, FindsTheLowerBoundOrDeclines) {
    std::mt19937 rng(23);
    // Rising tables with plateaus, and far distances with steps below the floats' resolution
    // (whole runs of equal entries, buckets narrower than a float's step).
    std::vector<std::vector<float>> tables;
    for (int i = 0; i < 20; ++i) {
        tables.push_back(RandomRisingTable(rng, 64 + rng() % 5000));
    }
    std::vector<float> far(3000);
    for (std::size_t i = 0; i < far.size(); ++i) {
        far[i] = 1.0e7F + static_cast<float>(i) * 0.3F;
    }
    tables.push_back(far);
    for (const std::vector<float>& e : tables) {
        data::DistanceIndex index;
        index.Build(e.data(), e.size());
        std::uniform_real_distribution<float> pick(e.front() - 5.0F, e.back() + 5.0F);
        for (int q = 0; q < 400; ++q) {
            const float d = q % 2 == 0 ? pick(rng) : e[rng() % e.size()];
            const auto expected = std::lower_bound(e.begin(), e.end(), d) - e.begin();
            ASSERT_EQ(index.Find(e.data(), e.size(), d), expected) << d << " of " << e.size();
        }
    }
    // Tables it does not index, and a table that is not the one it was built for.
    std::vector<float> rising(200);
    for (std::size_t i = 0; i < rising.size(); ++i) {
        rising[i] = static_cast<float>(i);
    }
    std::vector<float> falling = rising;
    falling[100] = -1.0F;
    std::vector<float> withNan = rising;
    withNan[7] = std::nanf("");
    const std::vector<float> flat(200, 4.0F);
    const std::vector<float> shortTable(10, 1.0F);
    for (const std::vector<float>* e :
         std::initializer_list<const std::vector<float>*>{&falling, &withNan, &flat, &shortTable}) {
        data::DistanceIndex index;
        index.Build(e->data(), e->size());
        EXPECT_EQ(index.Find(e->data(), e->size(), 2.0F), -1);
    }
    data::DistanceIndex index;
    index.Build(rising.data(), rising.size());
    EXPECT_EQ(index.Find(rising.data(), rising.size() - 1, 2.0F), -1);
    EXPECT_EQ(index.Find(rising.data(), rising.size(), std::nanf("")), -1);
}

TEST(Lookups, TimeAtDistanceFollowsATableChangedInPlace) {
    Opened o;
    std::mt19937 rng(29);
    std::vector<float> e = RandomRisingTable(rng, 3000);
    o.SetTable(e);
    std::vector<float>& table = o.test->EditDistanceTable();
    (void)o.test->GetTimeAtDistance(e[1500]); // builds the index of these entries
    // Changed behind the index's back, through a reference taken before it was built.
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = e[i] * 0.5F;
    }
    std::vector<float> halved(table.begin(), table.end());
    std::uniform_real_distribution<float> pick(0.0F, halved.back());
    for (int q = 0; q < 200; ++q) {
        const float d = pick(rng);
        ASSERT_EQ(o.test->GetTimeAtDistance(d), LiteralTimeAtDistance(halved, d)) << d;
    }
}

TEST(Lookups, TimeAtDistanceInvertsRisingTablesAndBracketsPlateaus) {
    Opened o;
    std::mt19937 rng(11);
    for (int round = 0; round < 200; ++round) {
        const std::vector<float> e = RandomRisingTable(rng, 3 + rng() % 400);
        o.SetTable(e);
        // Times past the table read its last pair again, so the last step has no inverse.
        std::uniform_real_distribution<float> pick(0.0F, e[e.size() - 2]);
        for (int q = 0; q < 20; ++q) {
            const float d = pick(rng);
            const std::uint32_t t = o.test->GetTimeAtDistance(d);
            // Up to half a ms of rounding, the answer lies on the table at distance d.
            const float lo = LiteralDistanceAt(e, t > 0 ? t - 1 : 0);
            const float hi = LiteralDistanceAt(e, t + 1);
            ASSERT_LE(lo, d + 1e-3F * (1.0F + d)) << round;
            ASSERT_GE(hi, d - 1e-3F * (1.0F + d)) << round;
        }
    }
}

TEST(Lookups, TimeAtLapDistanceEqualsTheWalkOnTablesWithPlateaus) {
    Opened o;
    std::mt19937 rng(5);
    for (int round = 0; round < 300; ++round) {
        const std::vector<float> e = RandomRisingTable(rng, 2 + rng() % 400);
        o.SetTable(e);
        TlxLapRecord& lap = o.test->GetLapRecords()[1];
        lap.SetStartMs(static_cast<std::uint32_t>(rng() % 50000));
        lap.SetDurationMs(static_cast<std::uint32_t>(rng() % 30000));
        const float ref = round % 3 == 0 ? 1000.0F : 0.0F;
        o.test->SetReferenceTrackLength(ref);
        std::uniform_real_distribution<float> pick(-10.0F, e.back() + 10.0F);
        for (int q = 0; q < 20; ++q) {
            const float d = q == 0 ? std::nanf("") : pick(rng);
            ASSERT_EQ(o.test->GetTimeAtLapDistance(d, 1),
                      LiteralTimeAtLapDistance(e, d, lap.GetStartMs(), lap.GetDurationMs(), ref))
                << round << " " << d;
        }
    }
    EXPECT_EQ(o.test->GetTimeAtLapDistance(5.0F, 7), 0); // not a lap
}

TEST(Lookups, LapDistancesScaledToTheTrackMap) {
    Opened o;
    std::vector<float> table(302);
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = static_cast<float>(i) * 10.1F; // 101 m/s: lap 2 measures 1010 m in 10 s
    }
    o.SetTable(table);
    const int lap = 2;
    EXPECT_NEAR(o.test->GetLapLength(lap), 1010.0F, 1e-2);
    // Without a track map no lap time is taken from distances.
    EXPECT_EQ(o.test->GetLapTimeAtDistance(500.0F, lap), 0.0F);
    o.test->SetReferenceTrackLength(1000.0F);
    // 500 m of the map lie at 505 m of the measured lap: 5000 ms.
    EXPECT_NEAR(o.test->GetLapTimeAtDistance(500.0F, lap), 5000.0F, 1.0F);
    EXPECT_NEAR(o.test->GetTimeAtLapDistance(500.0F, lap), 5000, 1);
    EXPECT_NEAR(o.test->GetLapTimeBetweenDistances(250.0F, 750.0F, lap), 5000.0F, 1.0F);
    EXPECT_NEAR(o.test->GetLapDistanceAtTime(5000, lap), 500.0F, 0.1F);
    EXPECT_EQ(o.test->GetLapDistanceAtTime(60000, lap), 1000.0F); // never above the map
    EXPECT_NEAR(o.test->GetLapDistanceAtTimeUnscaled(lap, 5000), 505.0F, 0.1F);
    EXPECT_NEAR(o.test->GetLapDistanceFromEntry(5000, lap), 505.0F, 0.1F);
    // A lap of no length scales nothing.
    o.test->GetLapRecords()[0].SetDurationMs(0);
    o.test->RebuildLapDistances(false);
    EXPECT_EQ(o.test->GetLapDistanceAtTime(10, 0), 0.0F);
    EXPECT_EQ(o.test->GetLapTimeAtDistance(10.0F, 0), 0.0F);
}

TEST(Lookups, ChannelValuesAtTimesAndSampleAddresses) {
    Opened o;
    CTLX& t = *o.test;
    std::span<float> s = t.GetChannelSamples(2); // 10 Hz, 300 samples
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<float>(i) * 2.0F;
    }
    EXPECT_FLOAT_EQ(t.GetChannelValueAtTime(2, 1234), 24.0F + 34.0F * 2.0F / 100.0F);
    EXPECT_FLOAT_EQ(t.GetChannelValueAtTime(2, 90050), 597.0F); // past the end: last pair
    EXPECT_FLOAT_EQ(t.GetChannelValueAtLapTime(2, 1, 500), t.GetChannelValueAtTime(2, 9500));
    EXPECT_EQ(t.GetChannelValueAtTime(9, 100), 0.0F);
    ASSERT_NE(t.GetChannelSampleAddress(2, 1, 150), nullptr);
    EXPECT_EQ(*t.GetChannelSampleAddress(2, 1, 150), s[91]);
    EXPECT_EQ(t.GetChannelSampleAddress(2, 2, 10000), nullptr); // sample 300 does not exist
    EXPECT_EQ(t.GetChannelSampleAddress(2, 5, 0), nullptr);
    EXPECT_FLOAT_EQ(t.GetScaledChannelSample(2, 1, 0, 2), s[92] / 3.6F);
    EXPECT_EQ(t.GetScaledChannelSample(2, 2, 9990, 5), 0.0F);
    std::vector<float> out(10, -1.0F);
    t.ResampleChannel(2, 4, 100, out);
    EXPECT_EQ(out[0], s[4]);
    EXPECT_EQ(out[9], s[13]);
    t.ResampleChannel(2, 0, 50, out);
    EXPECT_FLOAT_EQ(out[3], s[1] + 0.5F * (s[2] - s[1]));
    t.ResampleChannel(2, 299, 50, out);
    EXPECT_EQ(out[2], 0.0F); // only 2 values fit after sample 299
    t.ResampleChannel(2, 0, 0, out);
    EXPECT_EQ(out[0], 0.0F);
}

TEST(Lookups, StatisticsOverWindows) {
    Opened o;
    CTLX& t = *o.test;
    std::span<float> s = t.GetChannelSamples(2); // 10 Hz
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<float>(i % 50) - 10.0F;
    }
    float out = 0.0F;
    ASSERT_TRUE(t.GetChannelRange(2, 0, 4000, out)); // samples 0 .. 40
    EXPECT_EQ(out, 40.0F);
    ASSERT_TRUE(t.GetChannelIntegral(2, 0, 1000, out)); // samples 0 .. 10
    EXPECT_FLOAT_EQ(out, (-10 - 9 - 8 - 7 - 6 - 5 - 4 - 3 - 2 - 1 + 0) * 0.1F);
    ASSERT_TRUE(t.GetChannelAbsIntegral(2, 0, 1000, out));
    EXPECT_FLOAT_EQ(out, 55 * 0.1F);
    ASSERT_TRUE(t.GetChannelAverage(2, 1000, 1000, out)); // samples 10 .. 20
    EXPECT_FLOAT_EQ(out, 5.0F);
    ASSERT_TRUE(t.GetChannelRange(2 + 3, 0, 4000, out)); // taken modulo the channel count
    EXPECT_EQ(out, 40.0F);
    float value = 0, other = 0, time = 0, dist = 0;
    ASSERT_TRUE(t.GetChannelMaximum(2, 1, 2000, 5000, value, other, time, dist, 0));
    EXPECT_EQ(value, 39.0F); // sample 49
    EXPECT_FLOAT_EQ(time, 2.9F + 0.0005F);
    EXPECT_EQ(other, t.GetChannelSamples(1)[490]);
    EXPECT_FLOAT_EQ(dist, t.GetDistanceTable()[49] - t.GetDistanceTable()[20]);
    ASSERT_TRUE(t.GetChannelMinimum(2, -1, 2000, 5000, value, other, time, dist, 1000));
    EXPECT_EQ(value, -10.0F); // sample 50, the first of the smallest
    EXPECT_FLOAT_EQ(time, 4.0F + 0.0005F);
    ASSERT_TRUE(t.GetLapChannelMaximum(1, 2, -1, value, other, time, dist, 0));
    EXPECT_EQ(value, 39.0F);
    // Nothing found: a window of values all above the starting maximum.
    for (float& v : s) {
        v = 1e13F;
    }
    EXPECT_FALSE(t.GetChannelMinimum(2, -1, 0, 1000, value, other, time, dist, 0));
    EXPECT_EQ(value, 0.0F);
    EXPECT_FLOAT_EQ(time, 0.0005F);
    // Not loaded, or too few samples: refused.
    t.SetSamplesLoadedWord(0);
    EXPECT_FALSE(t.GetChannelRange(2, 0, 1000, out));
    EXPECT_EQ(out, 0.0F);
    t.SetSamplesLoadedWord(1);
    t.GetChannelRecords()[2].SetSampleCount(1);
    EXPECT_FALSE(t.GetChannelAverage(2, 0, 1000, out));
    EXPECT_EQ(t.GetChannelValueAtTime(2, 50), 0.0F);
}

TEST(Lookups, SpeedPaceAndStepChannels) {
    Opened o;
    CTLX& t = *o.test;
    std::vector<float> table(302);
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = static_cast<float>(i) * 2.0F; // 20 m/s
    }
    o.SetTable(table);
    t.GetChannelRecords()[2].SetName("Speed");
    float out = 0.0F;
    ASSERT_TRUE(t.GetChannelAverage(2, 1000, 1999, out)); // samples 10 .. 29: 38 m in 1 s
    EXPECT_FLOAT_EQ(out, 38.0F);
    ASSERT_TRUE(t.GetChannelAverage(2, 1000, 1000, out));
    EXPECT_EQ(out, 0.0F);
    // In minutes per kilometre: 20 m/s is 0.8333 min/km, 0.50 in sixtieths.
    t.GetChannelRecords()[2].SetUnitField("\t02071");
    ASSERT_TRUE(t.GetChannelAverage(2, 0, 10000, out));
    EXPECT_FLOAT_EQ(out, DecimalToSexagesimal(1.0F / (20.0F * 0.06F), 1));
    std::span<float> s = t.GetChannelSamples(2);
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<float>(i % 40); // 0 .. 39 min/km
    }
    float value = 0, other = 0, time = 0, dist = 0;
    ASSERT_TRUE(t.GetChannelMinimum(2, -1, 0, 3900, value, other, time, dist, 0));
    EXPECT_EQ(value, DecimalToSexagesimal(33.0F, 1)); // the largest below 60 / 1.8
    ASSERT_TRUE(t.GetChannelMaximum(2, -1, 0, 3900, value, other, time, dist, 0));
    EXPECT_EQ(value, DecimalToSexagesimal(1.0F, 1)); // the smallest above 0
    // A step channel's maximum is the largest below 2.5; its average counts the others as 0.
    t.GetChannelRecords()[2].SetName("Step_Time");
    t.GetChannelRecords()[2].SetUnitField("s");
    ASSERT_TRUE(t.GetChannelMaximum(2, -1, 0, 3900, value, other, time, dist, 0));
    EXPECT_EQ(value, 2.0F);
    ASSERT_TRUE(t.GetChannelAverage(2, 0, 300, out)); // 0, 1, 2, 0
    EXPECT_FLOAT_EQ(out, 3.0F / 4.0F);
    // The "41" logger's minimum leaves out the channel's last sample.
    t.GetChannelRecords()[2].SetName("Temp");
    t.GetHeader().SetLoggerIdFirst(0x41);
    t.BuildFirmwareTexts();
    s[299] = -100.0F;
    ASSERT_TRUE(t.GetChannelMinimum(2, -1, 28000, 5000, value, other, time, dist, 0));
    EXPECT_EQ(value, 0.0F);
    ASSERT_TRUE(t.GetChannelMaximum(2, -1, 0, 100000, value, other, time, dist, 0));
    EXPECT_EQ(value, 39.0F);
}

TEST(Lookups, ChannelChangesWithTheirLimits) {
    Opened o;
    CTLX& t = *o.test;
    std::span<float> s = t.GetChannelSamples(2);
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<float>(i / 10 % 3); // changes every second among 0, 1, 2
    }
    std::vector<CTLX::Valore> list;
    std::vector<CTLX::Valore> others;
    t.CollectChannelChanges(2, 1, 0, 5000, 100, 10, list, others, 0);
    ASSERT_EQ(list.size(), 5U); // at samples 10, 20, 30, 40, 50
    EXPECT_EQ(others.size(), 5U);
    EXPECT_EQ(list[0].value, 1.0F);
    EXPECT_FLOAT_EQ(list[0].timeS, 1.0005F);
    EXPECT_FLOAT_EQ(list[0].distance, t.GetDistanceTable()[10]);
    EXPECT_EQ(others[1].value, t.GetChannelSamples(1)[200]);
    t.CollectChannelChanges(2, -1, 0, 5000, 4, 10, list, others, 0);
    EXPECT_TRUE(list.empty()); // more values than asked for
    t.CollectChannelChanges(2, -1, 0, 5000, 100, 2, list, others, 0);
    EXPECT_TRUE(list.empty()); // more distinct values than asked for
}

TEST(Lookups, LapEndsRunStartsAndTimeToCoverADistance) {
    Opened o;
    CTLX& t = *o.test;
    t.GetLapRecords()[0].SetKind(1);
    t.GetLapRecords()[2].SetKind(8);
    std::vector<std::uint32_t> ends;
    t.GetMarkerLapEndTimes(ends);
    EXPECT_EQ(ends, (std::vector<std::uint32_t>{9000, 30000}));
    t.GetLapRecords()[2].SetRunNumber(2);
    std::vector<std::uint32_t> starts;
    t.GetRunStartTimes(starts);
    EXPECT_EQ(starts, (std::vector<std::uint32_t>{0, 20000}));
    // 72 km/h everywhere: 20 m/s, 100 m take 5000 ms after the lap's end or before it.
    for (float& v : t.GetChannelSamples(1)) {
        v = 72.0F;
    }
    EXPECT_NEAR(t.GetTimeToCoverDistance(1, 100.0F), 5000, 1);
    EXPECT_NEAR(t.GetTimeToCoverDistance(1, -100.0F), -5000, 1);
    EXPECT_EQ(t.GetTimeToCoverDistance(1, 1e9F), 10000); // the samples run out
    EXPECT_EQ(t.GetTimeToCoverDistance(2, 100.0F), 0);   // kind 8 is not complete
    for (float& v : t.GetChannelSamples(1)) {
        v = 0.0F;
    }
    EXPECT_EQ(t.GetTimeToCoverDistance(0, 10.0F), 21000);
}
