/*
 * Checks CGPSTrackData on small synthetic tracks whose expected values can be worked out by hand,
 * and on seeded random ones judged by a second algorithm. The tests move from header and period
 * bookkeeping to time lookups, then to what builds on samples: interpolation, line crossings,
 * offset correction and lap boxes. The last two join runs into one track, first by appending and
 * then by moving, and require both ways to agree. Each test builds its own tracks, so no state
 * passes from one to another.
 */
#include "GpsTestTracks.h"
#include "gps/CGPSTrackData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using gpstest::EvenTrack;
using gpstest::TrackAtTimes;

TEST(CGPSTrackData, NewTrackHasTheDocumentedDefaults) {
    const CGPSTrackData t(7);
    EXPECT_EQ(t.code, 7);
    EXPECT_EQ(std::string(t.header.tag.data(), 4), "PROV");
    EXPECT_EQ(t.header.version, 256);
    EXPECT_EQ(t.header.sampleCount, 0U);
    EXPECT_EQ(t.samplePeriodMs, 125);
    EXPECT_EQ(t.boundingBox, (std::array<double, 6>{-5000, 5000, -5000, 5000, -5000, 5000}));
    EXPECT_EQ(t.fullRange, nullptr);
    // The colour is compared byte by byte in memory order, so this pins the stored layout rather
    // than the numeric value, which would depend on the byte order of the machine.
    const std::uint32_t colour = kDefaultGpsColour;
    std::uint8_t bytes[4];
    std::memcpy(bytes, &colour, 4);
    EXPECT_EQ(bytes[0], 216);
    EXPECT_EQ(bytes[1], 216);
    EXPECT_EQ(bytes[2], 216);
    EXPECT_EQ(bytes[3], 255);
    EXPECT_EQ(std::string(SGpsSample().tag.data(), 4), "PSOL");
}

TEST(CGPSTrackData, HeaderOriginAndPeriodSetters) {
    CGPSTrackData t(1);
    SGpsTrackHeader h;
    h.originX = 1.5;
    h.originY = -2.5;
    h.originZ = 3.5;
    h.sampleCount = 9;
    // SetHeader copies the header's origin into both origin and referencePoint. SetOrigin below
    // writes origin values back to the header but leaves referencePoint alone, so the two can
    // differ afterwards.
    t.SetHeader(h);
    EXPECT_EQ(t.origin.y, -2.5);
    EXPECT_EQ(t.referencePoint.z, 3.5);
    t.SetOrigin(10, 20, 30);
    EXPECT_EQ(t.header.originY, 20);
    EXPECT_EQ(t.referencePoint.x, 1.5); // not moved by SetOrigin
    SRawRunHeader run;
    run.version = 300;
    run.recordCount = 44;
    // Version and record count are taken over from the run header; the count lands in sampleCount
    // and replaces the 9 set above.
    t.SetHeaderFromRun(run);
    EXPECT_EQ(t.header.version, 300);
    EXPECT_EQ(t.header.sampleCount, 44U);

    struct Case {
        std::vector<std::uint32_t> times;
        std::uint16_t period;
        std::uint32_t count;
    };
    // The period is the time divided by the number of samples, not of intervals: 250 / 3 gives 83
    // after truncation, where two intervals would give 125. Two samples at time 0 would give 0,
    // which is raised to 1. An empty track keeps the period it was built with.
    const Case cases[] = {{{0, 125, 250}, 83, 3}, {{0, 0}, 1, 2}, {{}, 125, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.times.size());
        auto track = TrackAtTimes(c.times, 125);
        // A deliberately stale count, to show that UpdateSamplePeriod also resets it from the
        // samples, down to 0 for the empty track.
        track->header.sampleCount = 77;
        track->UpdateSamplePeriod();
        EXPECT_EQ(track->samplePeriodMs, c.period);
        EXPECT_EQ(track->header.sampleCount, c.count);
    }
}

TEST(CGPSTrackData, FindSampleIndexBreaksTiesByTheWalkDirection) {
    struct Case {
        std::vector<std::uint32_t> times;
        std::uint16_t period;
        std::uint32_t t;
        std::uint32_t expected;
    };
    // The period sets where the search starts, and the start decides the direction. With period
    // 125, t = 50 starts at (50 + 62) / 125 = 0 and walks forward, while t = 300 starts at 362 /
    // 125 = 2, whose time 400 is too late, and walks back. The last row uses the largest 32-bit
    // time, where adding half a period no longer fits 32 bits.
    const Case cases[] = {
        {{0, 100}, 125, 50, 1},        // forward tie: the later sample
        {{0, 200, 400}, 125, 300, 1},  // backward tie: the earlier sample
        {{0, 200, 400}, 125, 5000, 2}, // past the end
        {{}, 125, 1000, 0},            // empty track
        {{500}, 125, 0, 0},            // one sample
        {{100, 200, 300}, 125, 0, 0},  // before the first
        {{0, 100, 200, 300}, 100, 260, 3},
        {{0, 100, 200, 300}, 100, 240, 2},
        {{0, 10, 20, 1000}, 125, 0xFFFFFFFFU, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(TrackAtTimes(c.times, c.period)->FindSampleIndex(c.t), c.expected);
    }
}

// The nearest sample by a different road: lower and upper bounds over the times, ties broken as
// the walks do (later going forward, earlier going back, sample 0 only as the floor going back).
std::uint32_t NearestOracle(const std::vector<std::uint32_t>& times, std::uint16_t period,
                            std::uint32_t t) {
    const std::size_t n = times.size();
    if (n == 0) {
        return 0;
    }
    // The sum is widened to 64 bits because 0xFFFFFFFF + 62 would wrap to 61 and put the starting
    // guess at sample 0. The guess is capped at the last sample.
    const std::size_t c0 = std::min<std::size_t>((std::uint64_t{t} + period / 2) / period, n - 1);
    // An exact hit on the guess wins at once. With equal times this can be a later one of the
    // group, which a bound search alone would not reproduce.
    if (times[c0] == t) {
        return static_cast<std::uint32_t>(c0);
    }
    if (times[c0] < t) {
        // Since times[c0] < t, the bound is at least 1 and times[j - 1] exists. The strict
        // comparison below gives a tie to the later sample j.
        const std::size_t j = std::lower_bound(times.begin(), times.end(), t) - times.begin();
        if (j == n) {
            return static_cast<std::uint32_t>(n - 1);
        }
        return static_cast<std::uint32_t>(t - times[j - 1] < times[j] - t ? j - 1 : j);
    }
    // Signed, because t before the first sample gives -1. Index 0 is returned without comparing
    // distances: for times {0, 100}, period 50 and t = 90 the walk starts at sample 1, goes back
    // and ends at 0, although 100 is nearer.
    const std::ptrdiff_t c = (std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
    if (c < 1) {
        return 0;
    }
    const auto cu = static_cast<std::size_t>(c);
    // The index cu + 1 is in range because times[c0] > t, so the upper bound was not the end. Here
    // the strict comparison leaves a tie with the earlier sample.
    return static_cast<std::uint32_t>(times[cu + 1] - t < t - times[cu] ? cu + 1 : cu);
}

// Produces between 1 and 120 times that never decrease, so the bound searches are valid and back()
// can be read. The largest possible sum, about 3.6 million, is far from wrapping.
std::vector<std::uint32_t> IrregularTimes(std::mt19937& rng) {
    std::vector<std::uint32_t> times;
    std::uint32_t t = std::uniform_int_distribution<std::uint32_t>(0, 3000)(rng);
    const int n = std::uniform_int_distribution<int>(1, 120)(rng);
    for (int i = 0; i < n; ++i) {
        times.push_back(t);
        // Half of the draws (3, 4 and 5) take the ordinary step of 90 to 160 ms; the rest are
        // shared between duplicates, bursts and gaps, which push the guess made from the period
        // away from the right sample.
        switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
        case 0:
            break; // equal times
        case 1:
            t += std::uniform_int_distribution<std::uint32_t>(1, 20)(rng); // a burst
            break;
        case 2:
            t += std::uniform_int_distribution<std::uint32_t>(2000, 30000)(rng); // a gap
            break;
        default:
            t += std::uniform_int_distribution<std::uint32_t>(90, 160)(rng);
        }
    }
    return times;
}

TEST(CGPSTrackData, LookupsOnIrregularTracksMatchBoundSearches) {
    // The fixed seed makes a failing round repeatable with the same standard library; the trace
    // message below names the round and the time.
    std::mt19937 rng(20261216);
    const std::uint16_t periods[] = {1, 50, 100, 125, 250, 1000};
    for (int round = 0; round < 300; ++round) {
        const std::vector<std::uint32_t> times = IrregularTimes(rng);
        const std::uint16_t period = periods[round % 6];
        const auto track = TrackAtTimes(times, period);
        const std::uint32_t last = times.back();
        for (int q = 0; q < 40; ++q) {
            std::uint32_t t = std::uniform_int_distribution<std::uint32_t>(0, last + 5000)(rng);
            // Random times rarely hit a sample exactly, so one query in four is taken from the
            // track itself. The others reach up to 5000 ms past the end.
            if (q % 4 == 0) {
                t = times[std::uniform_int_distribution<std::size_t>(0, times.size() - 1)(rng)];
            }
            SCOPED_TRACE("round " + std::to_string(round) + " t " + std::to_string(t));
            const std::uint32_t r = track->FindSampleIndex(t);
            ASSERT_EQ(r, NearestOracle(times, period, t));
            const std::size_t n = times.size();
            const std::size_t lb = std::lower_bound(times.begin(), times.end(), t) - times.begin();
            const std::size_t ub = std::upper_bound(times.begin(), times.end(), t) - times.begin();
            // The nearest index is kept when it already satisfies the bound, so among equal times
            // the answer need not be the first of the group. Otherwise the bound search decides,
            // held to the last sample when t lies past the end and, for the other direction, to
            // sample 0 when t lies before the start.
            const std::size_t after = times[r] >= t ? r : std::min(lb, n - 1);
            const std::size_t before = times[r] <= t ? r : (ub == 0 ? 0 : ub - 1);
            ASSERT_EQ(track->FindFirstIndexAtOrAfter(t), after);
            ASSERT_EQ(track->FindLastIndexAtOrBefore(t), before);
            ASSERT_EQ(track->FirstSampleAtOrAfter(t), after);
            ASSERT_EQ(track->LastSampleAtOrBefore(t), before);
        }
    }
}

// Derives the fields from east with different factors or signs, so that a mixed-up field shows in
// the interpolated result. For instance, east 10 gives gyro 20 and distance 30.
SGpsSample Sample(std::uint32_t t, double east, double posAcc, std::uint8_t numSV,
                  std::uint8_t fix) {
    SGpsSample s;
    s.timeMs = t;
    s.posEast = east;
    s.posNorth = -east;
    s.velUp = east / 10;
    s.speed = east;
    s.heading = east / 100;
    s.gyro = east * 2;
    s.distance = east * 3;
    s.posAcc = posAcc;
    s.numSV = numSV;
    s.gpsFix = fix;
    s.iTOW = t * 7;
    s.auxRatio = static_cast<float>(east);
    return s;
}

TEST(CGPSTrackData, SampleAtTimeInterpolatesBetweenNeighbours) {
    CGPSTrackData track(1);
    track.AddSample(Sample(100, 10, 1.5, 6, 3));
    track.AddSample(Sample(200, 20, 2.5, 9, 4));
    track.AddSample(Sample(300, 40, 3.5, 11, 3));
    track.samplePeriodMs = 100;
    struct Case {
        std::uint32_t t;
        std::uint32_t timeMs;
        double east;
        std::uint8_t numSV; // from the earlier neighbour
    };
    // Times outside the track return the first or last sample, including its own time: 900 gives
    // 300. At 275 the position is 20 + 0.75 * 20 = 35, while numSV stays at the 9 of the sample at
    // 200.
    const Case cases[] = {{0, 100, 10, 6},   {150, 150, 15, 6}, {200, 200, 20, 9},
                          {250, 250, 30, 9}, {275, 275, 35, 9}, {900, 300, 40, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        SGpsSample out;
        track.GetSampleAtTime(c.t, out);
        EXPECT_EQ(out.timeMs, c.timeMs);
        EXPECT_NEAR(out.posEast, c.east, 1e-12);
        EXPECT_NEAR(out.posNorth, -c.east, 1e-12);
        EXPECT_NEAR(out.distance, 3 * c.east, 1e-12);
        EXPECT_EQ(out.numSV, c.numSV);
    }
    // Shows which fields are blended and which are taken from the earlier neighbour. Gyro becomes
    // the mean of 20 and 40, but posAcc stays 1.5 rather than 2.0 and auxRatio 10 rather than 15.
    SGpsSample mid;
    track.GetSampleAtTime(150, mid);
    EXPECT_EQ(mid.posAcc, 1.5);
    EXPECT_EQ(mid.gpsFix, 3);
    EXPECT_EQ(mid.iTOW, 700U);
    EXPECT_EQ(mid.auxRatio, 10.0F);
    EXPECT_EQ(mid.gyro, 30.0);

    // Equal times weigh half and half; outside a..b the line is extended.
    SGpsSample out;
    const SGpsSample a = Sample(100, 10, 0, 0, 0);
    CGPSTrackData::InterpolateSample(100, a, Sample(100, 30, 0, 0, 0), out);
    EXPECT_EQ(out.posEast, 20.0);
    EXPECT_EQ(out.timeMs, 100U);
    // Time 300 is two intervals after a, so east is 10 + 2 * 10 = 30. Time 50 is half an interval
    // before a, which gives 10 - 0.5 * 10 = 5.
    CGPSTrackData::InterpolateSample(300, a, Sample(200, 20, 0, 0, 0), out);
    EXPECT_NEAR(out.posEast, 30.0, 1e-12);
    EXPECT_EQ(out.timeMs, 300U);
    CGPSTrackData::InterpolateSample(50, a, Sample(200, 20, 0, 0, 0), out);
    EXPECT_NEAR(out.speed, 5.0, 1e-12);
    EXPECT_EQ(out.timeMs, 50U);
}

TEST(CGPSTrackData, LineCrossingOnAStraight) {
    // 20 m/s east, a sample every 100 ms: east = 0.02 m per ms.
    auto track = EvenTrack(40, 100, 2.0);
    // The crossing lies at east 20.7, between the samples at 20 and 22, so a result that snaps to
    // a sample would fail the half-millisecond tolerance below.
    const double crossAtMs = 1035.0;
    SGpsCrossingLine line;
    line.point = {0.02 * crossAtMs, 0, 0};
    line.direction = {20, 0, 0};
    SGpsSample out;
    out.timeMs = 0;
    track->FindLineCrossing(0, 3000, line, out);
    EXPECT_NEAR(out.posEast / 0.02, crossAtMs, 0.5);
    EXPECT_GE(out.timeMs, 1034U);
    EXPECT_LE(out.timeMs, 1036U);

    struct Case {
        const char* what;
        SGpsCrossingLine line;
    };
    // The length of direction acts as the search radius: around 20.7 the nearest samples are 0.7
    // and 1.3 m away, so 0.4 reaches neither.
    const Case misses[] = {
        {"off the track", {{20.7, 50, 0}, {20, 0, 0}}},
        {"a radius that excludes every sample", {{20.7, 0, 0}, {0.4, 0, 0}}},
        {"before the search window", {{4.1, 0, 0}, {20, 0, 0}}},
    };
    for (const Case& c : misses) {
        SCOPED_TRACE(c.what);
        SGpsSample untouched;
        // A marker time that no sample has, since the track ends at 3900 ms. A miss must leave the
        // output as the caller passed it.
        untouched.timeMs = 4242;
        track->FindLineCrossing(0, 3000, c.line, untouched);
        EXPECT_EQ(untouched.timeMs, 4242U);
        EXPECT_EQ(untouched.posEast, 0.0);
    }
}

TEST(CGPSTrackData, DistributeOffsetRampsOverFiveSecondsEitherSide) {
    struct Case {
        std::uint32_t t;
        std::vector<double> factors; // per sample, of the offset subtracted
    };
    // The rise ends with factor 1 at t, and the fall starts with 1 again at the next sample, hence
    // the two ones in a row. For t = 10000, sample 6 gets 1000 / 5000 = 0.2 and sample 16 is back
    // at 0. For t = 3000 the rise has only 3 s, so sample 1 gets 1 / 3.
    const Case cases[] = {
        {10000, {0, 0, 0, 0, 0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1, 0.8, 0.6, 0.4, 0.2, 0, 0, 0, 0}},
        // Before 5 s the window starts at time 0.
        {3000, {0, 1.0 / 3, 2.0 / 3, 1, 1, 0.8, 0.6, 0.4, 0.2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    const SXYZ v{5, -10, 2.5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        auto track = EvenTrack(20, 1000, 1.0);
        track->DistributeOffset(c.t, v);
        for (std::size_t i = 0; i < 20; ++i) {
            SCOPED_TRACE(i);
            const SGpsSample& s = track->samples[i];
            // Sample i started at east i with north and up at 0, so these differences are what was
            // subtracted.
            EXPECT_NEAR(static_cast<double>(i) - s.posEast, v.x * c.factors[i], 1e-12);
            EXPECT_NEAR(-s.posNorth, v.y * c.factors[i], 1e-12);
            EXPECT_NEAR(-s.posUp, v.z * c.factors[i], 1e-12);
        }
    }
}

TEST(CGPSTrackData, LapBoxesAreTheMeanOfTheLapsWithSamples) {
    // East 0..9, north = (i % 3), up = -i.
    auto track = EvenTrack(10, 100, 1.0);
    for (std::size_t i = 0; i < 10; ++i) {
        track->samples[i].posNorth = static_cast<double>(i % 3);
        track->samples[i].posUp = -static_cast<double>(i);
    }
    track->SetOrigin(1, 2, 3);
    struct Case {
        const char* what;
        std::vector<std::uint32_t> marks;
        SXYZ min, max;
    };
    // A lap runs up to but not including its end mark, so {0, 900} covers samples 0 to 8. With {0,
    // 400, 900} the laps span east 0..3 and 4..8, and the mean box runs from (0 + 4) / 2 = 2 to (3
    // + 8) / 2 = 5.5. Laps without samples do not count in the divisor.
    const Case cases[] = {
        {"first and last sample", {0, 900}, {0, 0, -8}, {8, 2, 0}},
        {"two laps", {0, 400, 900}, {2, 0, -5.5}, {5.5, 2, -2}},
        {"marks beyond the last sample are skipped",
         {0, 400, 1500, 2000, 2500},
         {2, 0, -5.5},
         {5.5, 2, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        track->areaBox = {};
        track->ComputeLapBoxes(c.marks);
        EXPECT_DOUBLE_EQ(track->areaBox.areaMin.x, c.min.x);
        EXPECT_DOUBLE_EQ(track->areaBox.areaMin.y, c.min.y);
        EXPECT_DOUBLE_EQ(track->areaBox.areaMin.z, c.min.z);
        EXPECT_DOUBLE_EQ(track->areaBox.areaMax.x, c.max.x);
        EXPECT_DOUBLE_EQ(track->areaBox.areaMax.y, c.max.y);
        EXPECT_DOUBLE_EQ(track->areaBox.areaMax.z, c.max.z);
        EXPECT_EQ(track->areaBox.areaOrigin.z, 3.0);
    }
    // One mark bounds no lap, so the box is left as it was, including its origin.
    track->areaBox = {};
    track->ComputeLapBoxes({400});
    EXPECT_EQ(track->areaBox.areaMax.x, 0.0);
    EXPECT_EQ(track->areaBox.areaOrigin.x, 0.0);
}

TEST(CGPSTrackData, AppendRunShiftsTimesAndExtendsColours) {
    CGPSTrackData merged(1);
    auto first = EvenTrack(10, 100, 1.0);
    first->colours.clear(); // a run track without colours gets the default ones
    first->SetBoundingBox(-10, 6000, -1, 1, -2, 2);
    auto second = EvenTrack(10, 100, 1.0);
    for (std::uint32_t& c : second->colours) {
        c = GpsColour(1, 2, 3, 4);
    }
    merged.AppendRun(*first, 0);
    merged.AppendRun(*second, 60000);
    ASSERT_EQ(merged.samples.size(), 20U);
    ASSERT_EQ(merged.colours.size(), 20U);
    EXPECT_EQ(merged.header.sampleCount, 20U);
    // The default colours are filled into the run itself, so AppendRun changes its argument.
    EXPECT_EQ(first->colours.size(), 10U);
    for (std::size_t i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(merged.samples[i].timeMs, (i % 10) * 100 + (i < 10 ? 0 : 60000));
        EXPECT_EQ(merged.colours[i], i < 10 ? kDefaultGpsColour : GpsColour(1, 2, 3, 4));
    }
    // The box only grows: 6000 widens the default limit of 5000, while the run's other limits
    // already lie inside it.
    EXPECT_EQ(merged.boundingBox, (std::array<double, 6>{-5000, 6000, -5000, 5000, -5000, 5000}));
}

} // namespace

// A run that is done with goes into the track as AppendRun puts it there, the first one moved.
TEST(CGPSTrackData, MovingInRunsGivesTheTrackAppendingGives) {
    // Two separate sets are needed because joining alters the source runs: appending fills in
    // missing colours and moving takes samples away.
    const auto makeRuns = [] {
        std::vector<std::unique_ptr<CGPSTrackData>> runs;
        runs.push_back(EvenTrack(10, 100, 1.0));
        runs.push_back(EvenTrack(7, 100, 2.0));
        runs[0]->colours.clear();
        runs[0]->SetBoundingBox(-10, 6000, -1, 1, -2, 2);
        for (std::uint32_t& c : runs[1]->colours) {
            c = GpsColour(1, 2, 3, 4);
        }
        return runs;
    };
    auto appendedRuns = makeRuns();
    auto movedRuns = makeRuns();
    CGPSTrackData appended(1);
    CGPSTrackData moved(1);
    // The first offset is not zero, so samples that are moved instead of copied must still have
    // their times shifted.
    const std::int32_t offsets[] = {250, 60000};
    for (std::size_t r = 0; r < 2; ++r) {
        appended.AppendRun(*appendedRuns[r], offsets[r]);
        moved.MoveInRun(*movedRuns[r], offsets[r]);
    }
    ASSERT_EQ(moved.samples.size(), 17U);
    ASSERT_EQ(moved.samples.size(), appended.samples.size());
    for (std::size_t i = 0; i < moved.samples.size(); ++i) {
        // Compares the samples through their stored form, which covers more than a check of a few
        // chosen fields.
        EXPECT_EQ(moved.samples[i].Store(), appended.samples[i].Store()) << i;
    }
    EXPECT_EQ(moved.colours, appended.colours);
    EXPECT_EQ(moved.header.sampleCount, appended.header.sampleCount);
    EXPECT_EQ(moved.boundingBox, appended.boundingBox);
    EXPECT_TRUE(movedRuns[0]->samples.empty()) << "the first run's samples were moved";
}
