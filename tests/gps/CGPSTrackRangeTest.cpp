/*
 * Checks index ranges over a track's samples: how they are clipped, how a point is mapped to a
 * place along the path, and how a cursor moves. The first tests build ranges directly from the
 * samples and colours of an evenly spaced track, where sample i lies at east i and time i * 100
 * ms, so indexes, times and positions can be read from one another. The last two go through the
 * track, which creates ranges from time requests, stores them by key and decides how long they
 * live.
 */
#include "GpsTestTracks.h"
#include "gps/CGPSTrackData.h"
#include "gps/CGPSTrackRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using gpstest::EvenTrack;

TEST(CGPSTrackRange, SetRangeClipsToTheTrack) {
    auto track = EvenTrack(100, 100, 1.0);
    struct Case {
        std::uint32_t first;
        std::int32_t count;
        std::uint32_t gotFirst;
        std::int32_t gotCount;
        std::uint32_t lastIndex;
        double startEast, endEast; // SetRangeWithEnds, from the unclipped arguments
    };
    // A start past the end is moved to the last sample with count 0, and the last index then
    // equals first rather than first - 1. The end position belongs to the sample at first + count,
    // one past the last index: {10, 5} ends at index 14 but at east 15. For {90, 20} that sample
    // would be 110, so it is held at 99.
    const Case cases[] = {{90, 20, 90, 10, 99, 90, 99},
                          {150, 5, 99, 0, 99, 99, 99},
                          {10, 5, 10, 5, 14, 10, 15},
                          {0, 0, 0, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "," + std::to_string(c.count));
        CGPSTrackRange r(track->samples, track->colours, 0);
        r.SetRange(c.first, c.count);
        EXPECT_EQ(r.first, c.gotFirst);
        EXPECT_EQ(r.count, c.gotCount);
        EXPECT_EQ(r.GetLastIndex(), c.lastIndex);
        EXPECT_EQ(r.cursorIndex, c.gotFirst);
        // Setting a range also puts the cursor on its clipped first sample, and the time follows
        // from the 100 ms spacing.
        EXPECT_EQ(r.cursorTimeMs, c.gotFirst * 100);
        CGPSTrackRange e(track->samples, track->colours, 0);
        e.SetSampleSpan(c.first, c.count);
        EXPECT_EQ(e.count, c.gotCount);
        EXPECT_EQ(e.startPos.x, c.startEast);
        EXPECT_EQ(e.endPos.x, c.endEast);
    }
    // An empty track gives an empty range and reads nothing.
    const std::vector<SGpsSample> none;
    const std::vector<std::uint32_t> noColours;
    CGPSTrackRange empty(none, noColours, 0);
    empty.SetRangeWithEnds(5, 10);
    EXPECT_EQ(empty.first, 0U);
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.GetPosition(3).x, 0.0);
    // Starts at -1 so that the check for 0 proves the fraction is written even when there is no
    // sample to find.
    double f = -1;
    EXPECT_EQ(empty.FindNearestSample(1, 2, 3, f), 0U);
    EXPECT_EQ(f, 0.0);
    EXPECT_EQ(empty.MoveToCursor(), 0U);
}

TEST(CGPSTrackRange, RangesTakeSuccessiveIdsAndStartEmpty) {
    auto track = EvenTrack(3, 100, 1.0);
    CGPSTrackRange a(track->samples, track->colours, 0);
    CGPSTrackRange b(track->samples, track->colours, 3);
    // Holds only while no other range is constructed between a and b, so keep the two declarations
    // together.
    EXPECT_EQ(b.id, a.id + 1);
    EXPECT_EQ(b.kind, 3U);
    EXPECT_EQ(std::string(b.startSample.tag.data(), 4), "PSOL");
    EXPECT_EQ(b.selected, 0);
    EXPECT_EQ(b.displayOffset.Length(), 0.0);
    EXPECT_EQ(b.lapLinePoints[9].Length(), 0.0);
    EXPECT_EQ(b.lapLineSamples[9].timeMs, 0U);
    EXPECT_EQ(b.currentSample.timeMs, 0U);
}

TEST(CGPSTrackRange, NearestSampleAndFraction) {
    auto track = EvenTrack(100, 100, 1.0);
    CGPSTrackRange r(track->samples, track->colours, 0);
    r.SetRange(0, 100);
    struct Case {
        const char* what;
        SXYZ p;
        std::uint32_t index;
        double fraction;
    };
    // Index plus fraction gives the place along the path, so a point exactly on sample 5 is
    // reported as the end of segment 4, 4 + 1.0. The sideways distance does not change the
    // fraction. Before the start the result is held at 0, but past the end the last segment is
    // extended: 98 + 22 = 120.
    const Case cases[] = {
        {"on sample 5", {5, 0, 0}, 4, 1.0},          {"half way from 5 to 6", {5.5, 0, 0}, 5, 0.5},
        {"beside the track", {5.25, 3, 0}, 5, 0.25}, {"before the first", {-2, 0, 0}, 0, 0.0},
        {"beyond the end", {120, 0, 0}, 98, 22.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double f = -1;
        EXPECT_EQ(r.FindNearestSample(c.p.x, c.p.y, c.p.z, f), c.index);
        EXPECT_DOUBLE_EQ(f, c.fraction);
    }
    // Two samples at one position: a finite fraction, not a division by zero.
    track->samples[6].posEast = 5.0;
    CGPSTrackRange from6(track->samples, track->colours, 0);
    from6.SetRange(6, 10);
    double f = -1;
    EXPECT_EQ(from6.FindNearestSample(5, 0, 0, f), 5U);
    EXPECT_TRUE(std::isfinite(f));
}

TEST(CGPSTrackRange, CursorTimeAndMoves) {
    auto track = EvenTrack(10, 100, 1.0);
    CGPSTrackRange r(track->samples, track->colours, 0);
    r.SetRange(0, 10);
    EXPECT_EQ(r.SetCursor(4, 0.5, 4.5, 1, 2), 4U);
    EXPECT_EQ(r.cursorTimeMs, 450U);
    EXPECT_EQ(r.cursorPick.y, 1.0);

    struct Case {
        double fraction;
        std::uint32_t index, timeMs;
        double east, velEast;
    };
    // Fraction 1 moves to the next sample, and 0 or less stays on the sample; in both cases the
    // position is the sample's own. In between, the position is the picked point, 4.3, while time
    // and velocity are interpolated from the fraction, giving 425 and 4.25.
    const Case cases[] = {
        {1.0, 5, 500, 5, 5}, {0.0, 4, 400, 4, 4}, {-0.5, 4, 400, 4, 4}, {0.25, 4, 425, 4.3, 4.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        (void)r.SetCursor(4, c.fraction, 4.3, 0, 0);
        EXPECT_EQ(r.MoveToCursor(), c.index);
        EXPECT_EQ(r.cursorIndex, c.index);
        EXPECT_EQ(r.currentTimeMs, c.timeMs);
        EXPECT_DOUBLE_EQ(r.GetCursorPosition().x, c.east);
        EXPECT_DOUBLE_EQ(r.currentVel.x, c.velEast);
    }
    // On the last sample the cursor stays there whatever its fraction.
    for (double fraction : {0.5, 1.0}) {
        SCOPED_TRACE(fraction);
        (void)r.SetCursor(9, fraction, 0, 0, 0);
        // There is no following sample to interpolate towards, so the fraction adds no time.
        EXPECT_EQ(r.cursorTimeMs, 900U);
        EXPECT_EQ(r.MoveToCursor(), 9U);
        EXPECT_EQ(r.currentTimeMs, 900U);
        EXPECT_EQ(r.currentPos.x, 9.0);
    }
    // Indexes past the end are held at the last sample, both when setting the cursor and when
    // reading a position.
    EXPECT_EQ(r.SetCursorIndex(50), 9U);
    EXPECT_EQ(r.GetPosition(50).x, 9.0);
    EXPECT_EQ(r.GetSamplePosition(3).x, 3.0);
}

TEST(CGPSTrackData, FullRangeAndRequestedRanges) {
    auto track = EvenTrack(100, 100, 1.0);
    track->code = 12;
    track->RebuildFullRange();
    ASSERT_NE(track->fullRange, nullptr);
    EXPECT_EQ(track->fullRange->kind, 0U);
    EXPECT_EQ(track->fullRange->count, 100);
    EXPECT_EQ(track->fullRange->endSample.timeMs, 9900U);
    EXPECT_EQ(track->fullRange->trackCode, 12);

    SGpsRangeRequest request;
    request.key = 7;
    request.startMs = 1000;
    request.lengthMs = 1000;
    // The cursor time is resolved to the nearest sample: 1530 gives sample 15, and the current
    // time becomes that sample's 1500, not the requested value.
    request.cursorMs = 1530;
    CGPSTrackRange* r = track->AddRange(request);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, 3U);
    EXPECT_EQ(r->first, 10U);
    EXPECT_EQ(r->count, 10);
    EXPECT_EQ(r->startSample.timeMs, 1000U);
    EXPECT_EQ(r->endSample.timeMs, 2000U);
    EXPECT_EQ(r->startPos.x, 10.0);
    EXPECT_EQ(r->cursorIndex, 15U);
    EXPECT_EQ(r->currentTimeMs, 1500U);
    EXPECT_EQ(track->ranges.at(7).get(), r);

    // Between samples: the boundary samples are interpolated, the count stays j - i.
    request.key = 8;
    // The request covers 1050 to 1470 ms. The first sample inside is 11 and the last is 14, so the
    // count is 14 - 11 = 3, while the end sample is interpolated at 1470, east 14.7.
    request.startMs = 1050;
    request.lengthMs = 420;
    CGPSTrackRange* between = track->AddRange(request);
    EXPECT_EQ(between->first, 11U);
    EXPECT_EQ(between->count, 3);
    EXPECT_EQ(between->startSample.timeMs, 1050U);
    EXPECT_DOUBLE_EQ(between->endSample.posEast, 14.7);

    CGPSTrackData empty(1);
    empty.RebuildFullRange();
    EXPECT_EQ(empty.fullRange, nullptr);
    // Without samples AddRange returns null and adds no entry to the map, so callers have to check
    // the pointer.
    EXPECT_EQ(empty.AddRange(request), nullptr);
    EXPECT_TRUE(empty.ranges.empty());
}

TEST(CGPSTrackData, ReplacedRangesStayAliveUntilRemovedOrTheTrackGoes) {
    auto track = EvenTrack(50, 100, 1.0);
    SGpsRangeRequest request;
    request.key = 3;
    request.startMs = 0;
    request.lengthMs = 1000;
    CGPSTrackRange* first = track->AddRange(request);
    request.startMs = 2000;
    // Using the same key again makes the map point to the new range, but the pointer handed out
    // earlier must stay valid for its holder.
    CGPSTrackRange* second = track->AddRange(request);
    ASSERT_NE(first, second);
    EXPECT_EQ(track->ranges.at(3).get(), second);
    EXPECT_EQ(first->GetLastIndex(), 9U); // still readable
    request.key = 4;
    CGPSTrackRange* other = track->AddRange(request);
    ASSERT_NE(other, nullptr);

    track->RemoveRange(first); // the replaced one: the key keeps the second
    EXPECT_EQ(track->ranges.at(3).get(), second);
    track->RemoveRange(second);
    EXPECT_EQ(track->ranges.count(3), 0U);
    track->RemoveRange(4);
    EXPECT_TRUE(track->ranges.empty());
    // Removing an unknown key or a null pointer has no effect.
    track->RemoveRange(99);
    track->RemoveRange(nullptr);

    // A replaced range left in place is released with the track (the sanitizer checks it).
    auto kept = EvenTrack(10, 100, 1.0);
    (void)kept->AddRange(request);
    (void)kept->AddRange(request);
}

} // namespace
