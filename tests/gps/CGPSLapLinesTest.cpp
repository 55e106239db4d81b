// Lap lines: marks gathered by place, and the track moved at each mark onto its crossing of the
// group's mean line, checked on synthesised circuits and hand-made paths.

#include "GpsManagerFixtures.h"
#include "gps/CGPSLapLines.h"
#include "gps/CGPSTrackDataMng.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLapMs = 2 * kPi * 100 / 20 * 1000; // the 100 m circle at 20 m/s

// Straightforward linear interpolation of a position at t.
SXYZ PositionAt(const std::vector<SGpsSample>& s, double t) {
    std::size_t i = 1;
    while (i + 1 < s.size() && s[i].timeMs < t) {
        ++i;
    }
    const SGpsSample& a = s[i - 1];
    const SGpsSample& b = s[i];
    const double f = (t - a.timeMs) / (static_cast<double>(b.timeMs) - a.timeMs);
    return {a.posEast + f * (b.posEast - a.posEast), a.posNorth + f * (b.posNorth - a.posNorth),
            a.posUp + f * (b.posUp - a.posUp)};
}

// The signed distance of p from the line through point along direction.
double AcrossLine(const SXYZ& p, const SGpsLapLine& line) {
    return p.Minus(line.position).Dot(line.direction) / line.direction.Length();
}

// The fade ends at the samples nearest to 5 s either side, which may lie up to half a sample
// period (25 ms) beyond.
bool FarFromMarks(std::uint32_t t, const std::vector<std::uint32_t>& marks) {
    return std::all_of(marks.begin(), marks.end(), [t](std::uint32_t m) {
        return std::llabs(static_cast<long long>(t) - m) > 5025;
    });
}

TEST(CGPSLapLines, LateMarksAreMovedOntoTheMeanFinishLine) {
    CGPSTrackDataMng m;
    gpstest::BuildInto(m, 1, gpstest::CircleAt(45.6, 9.3, 7 * kLapMs / 1000));
    CGPSTrackData* t = m.FindTrack(1);
    const std::vector<SGpsSample> before = t->samples;
    std::mt19937 rng(37);
    std::uniform_int_distribution<int> late(0, 200);
    std::vector<std::uint32_t> marks;
    for (int k = 1; k <= 6; ++k) {
        marks.push_back(static_cast<std::uint32_t>(std::lround(1000 + k * kLapMs)) + late(rng));
    }
    CGPSLapLines lines(t);
    lines.Build(marks);
    ASSERT_EQ(lines.Groups().size(), 1U);
    const SGpsLapLineGroup& group = lines.Groups()[0];
    EXPECT_EQ(group.LineCount(), marks.size());
    // The mean line: the mean of the places and velocities found at the marks before the move.
    SXYZ mean;
    for (std::uint32_t mark : marks) {
        mean.Add(PositionAt(before, mark));
    }
    EXPECT_NEAR(group.meanLine.position.x, mean.x / 6, 1e-6);
    EXPECT_NEAR(group.meanLine.position.y, mean.y / 6, 1e-6);
    EXPECT_EQ(group.meanLine.halfLength, 15.0);

    for (std::size_t i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(AcrossLine(PositionAt(t->samples, marks[i]), group.meanLine), 0.0, 0.05);
        EXPECT_GT(std::fabs(AcrossLine(PositionAt(before, marks[i]), group.meanLine)), 0.0);
    }
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (FarFromMarks(before[i].timeMs, marks)) {
            ASSERT_EQ(t->samples[i].posEast, before[i].posEast) << "sample " << i;
            ASSERT_EQ(t->samples[i].posNorth, before[i].posNorth) << "sample " << i;
        }
    }
    // Through the manager: the same, and the full range is rebuilt.
    CGPSTrackDataMng again;
    gpstest::BuildInto(again, 1, gpstest::CircleAt(45.6, 9.3, 7 * kLapMs / 1000));
    const std::uint32_t id = again.FindTrack(1)->fullRange->id;
    EXPECT_TRUE(again.BuildLapLines(1, marks).Succeeded());
    EXPECT_NE(again.FindTrack(1)->fullRange->id, id);
    for (std::size_t i = 0; i < before.size(); ++i) {
        ASSERT_EQ(again.FindTrack(1)->samples[i].posEast, t->samples[i].posEast);
    }
}

TEST(CGPSLapLines, AMarkFortyMetresAwayFormsItsOwnGroup) {
    CGPSTrackDataMng m;
    gpstest::BuildInto(m, 1, gpstest::CircleAt(45.6, 9.3, 2 * kLapMs / 1000 + 4));
    const auto finish = [](int k) {
        return static_cast<std::uint32_t>(std::lround(1000 + k * kLapMs));
    };
    CGPSLapLines lines(m.FindTrack(1));
    lines.Build({finish(0), finish(0) + 2000, finish(1), finish(2)});
    ASSERT_EQ(lines.Groups().size(), 2U);
    EXPECT_EQ(lines.Groups()[0].lapNumbers, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(lines.Groups()[1].lapNumbers, (std::vector<int>{1}));
    EXPECT_EQ(lines.MeanLineOf(1).position.x, lines.Groups()[1].meanLine.position.x);
    // A lap number of no group gives a new group's line.
    EXPECT_EQ(lines.MeanLineOf(9).direction.x, 1.0);
    EXPECT_EQ(lines.MeanLineOf(9).position.Length(), 0.0);
}

// A hand-made track, one sample every 50 ms, from a path giving position and velocity at t (s).
std::unique_ptr<CGPSTrackData> PathTrack(double seconds,
                                         const std::function<void(double, SGpsSample&)>& at) {
    auto t = std::make_unique<CGPSTrackData>(1);
    for (std::uint32_t ms = 0; ms <= seconds * 1000; ms += 50) {
        SGpsSample s;
        s.timeMs = ms;
        at(ms / 1000.0, s);
        t->AddSample(s);
    }
    t->UpdateSamplePeriod();
    return t;
}

TEST(CGPSLapLines, ALapThatNeverCrossesItsLineIsLeftAsItIs) {
    // Out along a straight and back: the two marks at one place pass it in opposite directions,
    // so the mean line has no direction to be crossed in.
    auto t = PathTrack(20, [](double s, SGpsSample& out) {
        const bool back = s > 10;
        out.posEast = back ? 200 - 20 * (s - 10) : 20 * s;
        out.velEast = back ? -20 : 20;
    });
    const std::vector<SGpsSample> before = t->samples;
    CGPSLapLines lines(t.get());
    lines.Build({5000, 15010});
    ASSERT_EQ(lines.Groups().size(), 1U);
    for (std::size_t i = 0; i < before.size(); ++i) {
        ASSERT_EQ(t->samples[i].posEast, before[i].posEast) << "sample " << i;
    }
    // Nothing at all without marks or samples.
    lines.Build({});
    CGPSTrackData empty(2);
    CGPSLapLines(&empty).Build({1000});
    EXPECT_TRUE(empty.samples.empty());
}

TEST(CGPSLapLines, ASingleMarkSearchesItsCrossingFromTimeZero) {
    // A spiral widening by 2 m a lap: the mark on the third pass of the bottom point finds the
    // first pass, 4 m further in, as its crossing.
    const double lapS = kLapMs / 1000;
    auto t = PathTrack(3 * lapS, [lapS](double s, SGpsSample& out) {
        const double w = 2 * kPi / lapS;
        const double r = 100 + 2 * s / lapS;
        out.posEast = r * std::sin(w * s);
        out.posNorth = r * std::cos(w * s);
        out.velEast = r * w * std::cos(w * s) + 2 / lapS * std::sin(w * s);
        out.velNorth = -r * w * std::sin(w * s) + 2 / lapS * std::cos(w * s);
    });
    const std::vector<SGpsSample> before = t->samples;
    const auto mark = static_cast<std::uint32_t>(std::lround(2.5 * kLapMs));
    CGPSLapLines lines(t.get());
    lines.Build({mark});
    const SGpsLapLine line = lines.MeanLineOf(0);
    const SXYZ moved = PositionAt(t->samples, mark);
    EXPECT_NEAR(AcrossLine(moved, line), 0.0, 0.05);
    EXPECT_NEAR(moved.Minus(PositionAt(before, mark)).Length(), 4.0, 0.1);
    EXPECT_NEAR(moved.y, -101.0, 0.1); // on the first pass
}

} // namespace
