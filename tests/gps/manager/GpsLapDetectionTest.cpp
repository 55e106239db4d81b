// The GPS lap detection: the crossing test of one step, the lap-time rule, and whole passes over
// circuits made by code, whose passing times are known in closed form.

#include "gps/CGPSTrackData.h"
#include "gps/CGPSTrackDataMap.h"
#include "gps/CGPSTrackDataMng.h"
#include "gps/manager/CGPSLapSplitter.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/GpsLapDetection.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/LocalCartesian.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
// MakeTrack hands this point to the track as its origin, and LatLonOf builds its local frame on
// the same three values. The two must stay equal: with different origins the lines would lie
// beside the tracks and the closed-form passing times would no longer hold.
constexpr double kOriginLat = 45.62;
constexpr double kOriginLon = 9.28;
constexpr double kOriginHeight = 180.0; // above the ellipsoid

// A point of a path in the local plane: position (m) and velocity (m/s).
struct SPathPoint {
    // The paths here give a velocity that is the derivative of their position. MakeTrack copies
    // both into the sample, so a new path has to keep them consistent.
    double east = 0, north = 0, vEast = 0, vNorth = 0;
};

// A track of samples of the path every stepMs from startMs to endMs, its origin on a real
// latitude and longitude.
std::unique_ptr<CGPSTrackData> MakeTrack(const std::function<SPathPoint(double tS)>& path,
                                         std::uint32_t startMs, std::uint32_t endMs,
                                         std::uint32_t stepMs) {
    auto track = std::make_unique<CGPSTrackData>(1);
    double x = 0;
    double y = 0;
    double z = 0;
    // Forward gives earth-centred metres and takes the height above the ellipsoid, as
    // LocalCartesian does in LatLonOf, so no geoid separation enters in this file's geometry.
    GeographicLib::Geocentric::WGS84().Forward(kOriginLat, kOriginLon, kOriginHeight, x, y, z);
    track->SetOrigin(x, y, z);
    // The counter has 64 bits so that adding the step cannot wrap when endMs lies near the end of
    // the 32-bit range. A step of 0 would loop for ever. endMs gets a sample only if whole steps
    // reach it: from 0 to 260000 by 2011 the last sample is at 129 * 2011 = 259419 ms.
    for (std::uint64_t t = startMs; t <= endMs; t += stepMs) {
        const SPathPoint p = path(static_cast<double>(t) / 1000.0);
        SGpsSample s;
        s.timeMs = static_cast<std::uint32_t>(t);
        s.posEast = p.east;
        s.posNorth = p.north;
        s.velEast = p.vEast;
        s.velNorth = p.vNorth;
        track->AddSample(s);
    }
    return track;
}

// Latitude and longitude of a point of the local plane, from GeographicLib.
void LatLonOf(double east, double north, double& lat, double& lon) {
    // The point is taken at height 0 of the tangent plane. The height above the ellipsoid that
    // Reverse returns is dropped, since the line is passed on by latitude and longitude alone.
    const GeographicLib::LocalCartesian frame(kOriginLat, kOriginLon, kOriginHeight);
    double h = 0;
    frame.Reverse(east, north, 0.0, lat, lon, h);
}

// A circle about the plane's origin, counter-clockwise from angle 0 at t = 0.
std::function<SPathPoint(double)> Circle(double radius, double speed) {
    // Radius and speed are captured by value because the returned function is called after this
    // one has ended.
    return [radius, speed](double t) {
        // The angle is the arc driven divided by the radius, so the point moves at the given speed
        // and one lap lasts 2 pi radius / speed: 31.416 s for 100 m at 20 m/s.
        const double a = speed * t / radius;
        return SPathPoint{radius * std::cos(a), radius * std::sin(a), -speed * std::sin(a),
                          speed * std::cos(a)};
    };
}

// Two straights of 400 m joined by half circles of 60 m, driven counter-clockwise from the
// west end of the southern straight.
constexpr double kStraight = 400.0;
constexpr double kBend = 60.0;
// 800 m of straights and 376.99 m of bends make 1176.99 m, which is 39.233 s a lap at 30 m/s.
const double kStadiumLength = 2.0 * kStraight + 2.0 * kPi * kBend;

// The distance driven is folded into one lap and then reduced by the length of each section
// already passed, so that s counts from the start of the section it falls in. The sections have to
// join without a jump, or the path would contain a step that no vehicle drives and the lap time
// would not follow from the length.
std::function<SPathPoint(double)> Stadium(double speed) {
    return [speed](double t) {
        double s = std::fmod(speed * t, kStadiumLength);
        const double half = kStraight / 2.0;
        if (s < kStraight) {
            return SPathPoint{-half + s, -kBend, speed, 0.0};
        }
        s -= kStraight;
        if (s < kPi * kBend) {
            // The eastern bend is centred on (200, 0) and runs from -90 to +90 degrees. At s = 0
            // it gives (200, -60), the end of the southern straight.
            const double a = -kPi / 2.0 + s / kBend;
            return SPathPoint{half + kBend * std::cos(a), kBend * std::sin(a), -speed * std::sin(a),
                              speed * std::cos(a)};
        }
        s -= kPi * kBend;
        if (s < kStraight) {
            return SPathPoint{half - s, kBend, -speed, 0.0};
        }
        s -= kStraight;
        // The western bend is centred on (-200, 0) and starts at +90 degrees, at (-200, 60). It
        // needs no length test: fmod keeps s below the lap length, so the angle stays below 270
        // degrees, where the path closes at (-200, -60).
        const double a = kPi / 2.0 + s / kBend;
        return SPathPoint{-half + kBend * std::cos(a), kBend * std::sin(a), -speed * std::sin(a),
                          speed * std::cos(a)};
    };
}

// What one call of SplitGpsLaps leaves behind: its return value, the record array it wrote to and
// the time of the last sample walked, which stays 0 if the call does not set it.
struct SPass {
    int count = 0;
    SGpsLapCrossings records;
    std::uint32_t lastSampleMs = 0;
};

// One detection pass with the line at the plane point (east, north).
SPass Detect(const CGPSTrackData& track, double lineEast, double lineNorth,
             const std::vector<std::uint32_t>* runStarts = nullptr,
             const SGpsLapCrossings* before = nullptr) {
    SPass pass;
    // Presetting the records lets a test see which of the old ones a pass overwrites, clears or
    // leaves.
    if (before != nullptr) {
        pass.records = *before;
    }
    double lineLat = 0;
    double lineLon = 0;
    LatLonOf(lineEast, lineNorth, lineLat, lineLon);
    // The origin is given twice, as the track's earth-centred point and as latitude and longitude.
    // Both describe the same place, and the line is placed relative to it.
    pass.count = SplitGpsLaps(track, track.origin, kOriginLat, kOriginLon, lineLat, lineLon,
                              &pass.records, runStarts, pass.lastSampleMs);
    return pass;
}

// Compares the records field by field, the doubles exactly. That is right here because the same
// input must give the same bits; a tolerance could hide state carried over from an earlier pass.
bool SameRecords(const SGpsLapCrossings& a, const SGpsLapCrossings& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].latitude != b[i].latitude || a[i].longitude != b[i].longitude ||
            a[i].timeMs != b[i].timeMs || a[i].index != b[i].index ||
            a[i].sampleIndex != b[i].sampleIndex || a[i].run != b[i].run ||
            a[i].lapInRun != b[i].lapInRun || a[i].kind != b[i].kind) {
            return false;
        }
    }
    return true;
}

} // namespace

// The line point is the origin of the plane, and each row is one step past it, judged by a fresh
// detector. The rows fit a reach of 10 m plus the distance driven in the step: 20 m/s over 100 ms
// gives 12 m, which is why 11.9 m is within the radius and 12 m is not. Beyond that reach the
// limit is 5000 m per axis, not a distance: (-4999.9, -4999.9) is still within the box.
TEST(TestLineCrossing, TellsEachStepsClassAndCrossingTime) {
    struct Case {
        const char* what;
        double xp, yp; // previous point, east and north (m)
        std::uint32_t tp;
        double x, y;
        std::uint32_t t;
        double speed;
        GpsCrossingResult result;
        std::uint32_t crossingMs;
    };
    using R = GpsCrossingResult;
    // The foot of the diagonal step lies 10.5 m from the point.
    const double d = 10.5 / std::sqrt(2.0);
    // The diagonal step runs 20 m to both sides of its foot at (-d, d), so the foot lies at half
    // time, 500 ms. Over 1000 ms the reach is 10.49 m at 0.49 m/s and 10.51 m at 0.51 m/s, one on
    // either side of the 10.5 m. The exact limit is left to the east-west row, where no square
    // root blurs it.
    const double along = 20.0 / std::sqrt(2.0);
    // The crossing time follows the share of the step before the foot. From (-2, -1) to (6, 3) the
    // foot lies at (2 * 8 + 1 * 4) / 80 = 0.25, hence 1000 + 0.25 * 200 = 1050 ms. A step whose
    // foot lies beyond its end, or exactly at it as in "class 1 inside", is no crossing. The last
    // column is a filler for the other results.
    const std::vector<Case> cases = {
        {"general", -5, -4, 1000, 5, 4, 1100, 20.0, R::Crossing, 1050},
        {"general backwards", 5, 4, 1000, -5, -4, 1100, 20.0, R::Crossing, 1050},
        {"general, a quarter", -2, -1, 1000, 6, 3, 1200, 20.0, R::Crossing, 1050},
        {"diagonal at 10.5 m, 0.49 m", -d - along, d - along, 0, -d + along, d + along, 1000, 0.49,
         R::WithinBox, 0},
        {"diagonal at 10.5 m, 0.51 m", -d - along, d - along, 0, -d + along, d + along, 1000, 0.51,
         R::Crossing, 500},
        {"east-west at 10.5 m, 0.49 m", -5, 10.5, 0, 5, 10.5, 1000, 0.49, R::WithinBox, 0},
        {"east-west at 10.5 m, 0.5 m", -5, 10.5, 0, 5, 10.5, 1000, 0.5, R::Crossing, 500},
        {"east-west at 10 m, standing", -5, 10, 0, 5, 10, 1000, 0.0, R::Crossing, 500},
        {"north-south at 10 m, standing", 10, -5, 0, 10, 5, 1000, 0.0, R::Crossing, 500},
        {"east-west at 3 m", -5, 3, 1000, 5, 3, 1100, 20.0, R::Crossing, 1050},
        {"east-west at 15 m", -5, 15, 1000, 5, 15, 1100, 20.0, R::WithinBox, 0},
        {"north-south at 1000 m", 1000, -5, 1000, 1000, 5, 1100, 20.0, R::WithinBox, 0},
        {"north-south at 3 m", 3, -5, 1000, 3, 5, 1100, 20.0, R::Crossing, 1050},
        {"north-south, a quarter", 3, -2, 1000, 3, 6, 1100, 20.0, R::Crossing, 1025},
        {"not reaching the point", -15, -4, 1000, -5, 4, 1100, 20.0, R::WithinRadius, 0},
        {"class 1 inside", 11.9, -1, 1000, 11.9, 0, 1100, 20.0, R::WithinRadius, 0},
        {"class 1 limit", 12, -1, 1000, 12, 0, 1100, 20.0, R::WithinBox, 0},
        {"class 2 inside", 4999.9, -1, 1000, 4999.9, 0, 1100, 20.0, R::WithinBox, 0},
        {"class 2 limit east", 5000, -1, 1000, 5000, 0, 1100, 20.0, R::Farther, 0},
        {"class 2 limit north", 0, 4999, 1000, 0, 5000, 1100, 20.0, R::Farther, 0},
        {"class 2 limit south-west", -4999.9, -4999, 1000, -4999.9, -4999.9, 1100, 20.0,
         R::WithinBox, 0},
        {"step of 2010 ms", -5, -4, 1000, 5, 4, 3010, 0.0, R::Crossing, 2005},
        {"step of 2011 ms", -5, -4, 1000, 5, 4, 3011, 0.0, R::StepNotUsed, 0},
        {"step of 0 ms", -5, -4, 1000, 5, 4, 1000, 0.0, R::StepNotUsed, 0},
        {"time going back", -5, -4, 1000, 5, 4, 900, 0.0, R::StepNotUsed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SGpsCrossingDetector detector;
        std::uint32_t crossing = 0;
        // North comes before east in the arguments, the reverse of the columns in the table.
        EXPECT_EQ(TestLineCrossing(detector, c.tp, c.yp, c.xp, 10.0, c.speed, 1, 2010, crossing),
                  GpsCrossingResult::StepNotUsed); // the first call only sets the point
        // Reset, so that a time written by the first call cannot be taken for the result of the
        // second.
        crossing = 0;
        EXPECT_EQ(TestLineCrossing(detector, c.t, c.y, c.x, 10.0, c.speed, 1, 2010, crossing),
                  c.result);
        if (c.result == GpsCrossingResult::Crossing) {
            EXPECT_EQ(crossing, c.crossingMs);
        }
    }
}

TEST(TestLineCrossing, KeepsThePreviousPointOnlyForAStepTooShort) {
    SGpsCrossingDetector detector;
    std::uint32_t crossing = 0;
    (void)TestLineCrossing(detector, 1000, -4, -5, 10.0, 20.0, 1, 2010, crossing);
    // dt 0: the previous point stays (-5, -4) at 1000 ms.
    EXPECT_EQ(TestLineCrossing(detector, 1000, 40, 50, 10.0, 20.0, 1, 2010, crossing),
              GpsCrossingResult::StepNotUsed);
    // Had the sample at (50, 40) replaced the previous point, the step to (5, 4) would end before
    // its foot at the origin, and there would be no crossing. The result therefore shows that (-5,
    // -4) was kept.
    EXPECT_EQ(TestLineCrossing(detector, 1100, 4, 5, 10.0, 20.0, 1, 2010, crossing),
              GpsCrossingResult::Crossing);
    EXPECT_EQ(crossing, 1050u);
    // dt 2011: the sample becomes the previous point.
    EXPECT_EQ(TestLineCrossing(detector, 3111, -4, -5, 10.0, 20.0, 1, 2010, crossing),
              GpsCrossingResult::StepNotUsed);
    // The time since the last sample, 3111 - 1100 = 2011 ms, is one more than the limit of 2010.
    // The step is not judged, but the next one has to start from here, as the crossing at the
    // midpoint 3161 ms then confirms.
    EXPECT_EQ(detector.previousEast, -5.0);
    EXPECT_EQ(detector.previousTimeMs, 3111u);
    EXPECT_EQ(TestLineCrossing(detector, 3211, 4, 5, 10.0, 20.0, 1, 2010, crossing),
              GpsCrossingResult::Crossing);
    EXPECT_EQ(crossing, 3161u);
}

namespace {

// A passage through the line point (45, 9) from west to east, crossing at crossingMs.
GpsCrossingResult Passage(SGpsCrossingDetector& detector, SGpsLapCrossings& records,
                          std::size_t index, std::uint32_t crossingMs, std::uint32_t previousMs) {
    // One metre expressed in degrees of longitude at latitude 45. The two points thus lie 1 m west
    // and 1 m east of the line point.
    const double dLon = 1.0 / (std::cos(45.0 * kPi / 180.0) * kGpsMetresPerDegree);
    // The samples lie 50 ms before and 51 ms after the wanted time, so the midpoint falls half a
    // millisecond behind it and is cut down to crossingMs. With equal distances a tiny rounding
    // error could give the millisecond before.
    SGpsSamplePoint a{45.0, 9.0 - dLon, 200.0, 20.0, crossingMs - 50};
    SGpsSamplePoint b{45.0, 9.0 + dLon, 200.0, 20.0, crossingMs + 51};
    (void)ProjectGpsSample(detector, index, records, a, 10, previousMs, 45.0, 9.0);
    return ProjectGpsSample(detector, index, records, b, 11, previousMs, 45.0, 9.0);
}

} // namespace

// A lap of exactly 4000 ms is refused and one of 4001 ms accepted. For the first crossing of a
// pass the previous time is 0, so the same limit applies to the track time itself. The difference
// is taken modulo 2^32: from 4294966000 it is 1296 ms to the wrap, and 1296 + 2704 = 4000.
TEST(ProjectGpsSample, RefusesLapsOfFourSecondsOrLess) {
    struct Case {
        std::uint32_t previousMs;
        std::uint32_t crossingMs;
        GpsCrossingResult result;
    };
    const std::vector<Case> cases = {
        {0, 3500, GpsCrossingResult::TooShortLap}, // the first of a pass
        {0, 4000, GpsCrossingResult::TooShortLap},
        {0, 4001, GpsCrossingResult::Crossing},
        {20000, 24000, GpsCrossingResult::TooShortLap},
        {20000, 24001, GpsCrossingResult::Crossing},
        {4294966000u, 2704, GpsCrossingResult::TooShortLap}, // 4000 ms across 2^32
        {4294966000u, 2705, GpsCrossingResult::Crossing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crossingMs);
        SGpsCrossingDetector detector;
        SGpsLapCrossings records;
        // A marker no crossing would produce, which shows whether the record was written.
        records[3].latitude = 77.0;
        EXPECT_EQ(Passage(detector, records, 3, c.crossingMs, c.previousMs), c.result);
        if (c.result == GpsCrossingResult::Crossing) {
            EXPECT_EQ(records[3].timeMs, c.crossingMs);
            EXPECT_EQ(records[3].latitude, 45.0);
            // East of the line point: the position stored is not one from before the passage. The
            // index 11 below likewise belongs to the second sample of the step.
            EXPECT_GT(records[3].longitude, 9.0);
            EXPECT_EQ(records[3].index, 3);
            EXPECT_EQ(records[3].sampleIndex, 11);
        } else {
            EXPECT_EQ(records[3].latitude, 77.0); // nothing written
            EXPECT_EQ(records[3].timeMs, 0u);
        }
    }
}

// Passing times are compared with distance / speed for each lap, and the bookkeeping of the
// records is checked on the way. Both tracks end shortly after their last passage: the circle's
// fifth comes at 130714 ms and the data end at 131000. The end record is still expected there, so
// the four-second rule does not apply to it.
TEST(SplitGpsLaps, FindsOneCrossingPerLapAtTheClosedFormTime) {
    struct Case {
        const char* what;
        std::function<SPathPoint(double)> path;
        std::uint32_t stepMs;
        std::uint32_t endMs;
        double lineEast, lineNorth;
        double firstS, lapS; // passing times in closed form
    };
    // Stadium at 30 m/s: the line 253 m along the southern straight, between the samples at
    // 251.25 m and 255 m. Circle: the line at 1.01 rad, lap 2 pi 100 / 20 s.
    const std::vector<Case> cases = {
        {"stadium", Stadium(30.0), 125, 205000, -200.0 + 253.0, -kBend, 253.0 / 30.0,
         kStadiumLength / 30.0},
        {"circle", Circle(100.0, 20.0), 100, 131000, 100.0 * std::cos(1.01), 100.0 * std::sin(1.01),
         1.01 * 100.0 / 20.0, 2.0 * kPi * 100.0 / 20.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto track = MakeTrack(c.path, 0, c.endMs, c.stepMs);
        const SPass pass = Detect(*track, c.lineEast, c.lineNorth);
        // The passages that fit before the end of the data. For the stadium (205 - 8.433) / 39.233
        // = 5.01, so five full laps follow the first passage and there are six passages. The end
        // of the data adds one record.
        const int laps = static_cast<int>(std::floor((c.endMs / 1000.0 - c.firstS) / c.lapS)) + 1;
        ASSERT_EQ(pass.count, laps + 1);
        for (int k = 0; k < laps; ++k) {
            SCOPED_TRACE(k);
            const SGpsLapCrossing& r = pass.records[static_cast<std::size_t>(k)];
            const double expectedMs = (c.firstS + k * c.lapS) * 1000.0;
            // Two milliseconds leave room for the cut to whole milliseconds and for the straight
            // step between samples that stands in for the path.
            EXPECT_NEAR(static_cast<double>(r.timeMs), expectedMs, 2.0);
            EXPECT_EQ(r.kind,
                      k == 0 ? GpsLapCrossingKind::FirstOfRun : GpsLapCrossingKind::Crossing);
            EXPECT_EQ(r.run, 1);
            EXPECT_EQ(r.lapInRun, k + 1);
            // The first stadium passage at 8433 ms lies between sample 67 (8375 ms) and sample 68
            // (8500 ms), so 68 is expected.
            EXPECT_EQ(r.index, k);
            // Found at the first sample after the passage.
            EXPECT_EQ(r.sampleIndex, static_cast<int>(std::floor(expectedMs / c.stepMs)) + 1);
        }
        const SGpsLapCrossing& end = pass.records[static_cast<std::size_t>(laps)];
        EXPECT_EQ(end.kind, GpsLapCrossingKind::DataEnd);
        EXPECT_EQ(end.timeMs, c.endMs);
        EXPECT_EQ(end.sampleIndex, static_cast<int>(track->samples.size()) - 1);
        EXPECT_EQ(end.index, laps);
        EXPECT_EQ(end.lapInRun, laps + 1);
        EXPECT_EQ(pass.lastSampleMs, c.endMs);
        // The record behind the last one has to be empty, since that is how the end of the list
        // can be recognised without the count.
        EXPECT_TRUE(pass.records[static_cast<std::size_t>(laps) + 1].IsEmpty());
    }
}

// Each row walks a circle with its own start times and names only the records that matter. With
// two runs and 260 s there are 7 passages, the run end, 2 passages (224962 and 256377 ms) and the
// data end: 11 records. Run ends and data ends take a lap number too, one more than the last
// crossing of their run.
TEST(SplitGpsLaps, MarksRunsAndStopsAtEightyRecords) {
    // The rows hold pointers to these vectors, so they have to outlive the table.
    const std::vector<std::uint32_t> twoRuns{0, 200000};
    const std::vector<std::uint32_t> oneStart{0};
    const std::vector<std::uint32_t> emptyStarts;
    const std::vector<std::uint32_t> outOfOrder{0, 200000, 100000};
    // The circle of radius 100 m at 20 m/s, line at 1.01 rad: passages at 5050 ms + k 31416 ms.
    const double lineE = 100.0 * std::cos(1.01);
    const double lineN = 100.0 * std::sin(1.01);
    const double lapMs = 2.0 * kPi * 100.0 / 20.0 * 1000.0;
    // Time and sample index are optional because they are exact only for the end records. The
    // crossing times are covered by the closed-form test.
    struct SRecordCheck {
        std::size_t at;
        GpsLapCrossingKind kind;
        std::uint16_t run, lapInRun;
        std::optional<std::uint32_t> timeMs;
        std::optional<std::int32_t> sampleIndex;
    };
    struct Case {
        const char* what;
        std::function<SPathPoint(double)> path;
        std::uint32_t endMs, stepMs;
        const std::vector<std::uint32_t>* starts;
        int count;
        std::vector<SRecordCheck> checks;
    };
    using K = GpsLapCrossingKind;
    // Run 1 holds 7 passages (up to 193,546 ms); the sample at 200,000 ms is its last. Of 90
    // passages over two runs, records 8 to 79 are run 2's first 72.
    const std::vector<Case> cases = {
        {"two runs",
         Circle(100.0, 20.0),
         260000,
         100,
         &twoRuns,
         11,
         {{6, K::Crossing, 1, 7, std::nullopt, std::nullopt},
          {7, K::RunEnd, 1, 8, 200000u, 1999},
          {8, K::FirstOfRun, 2, 1, std::nullopt, std::nullopt},
          {9, K::Crossing, 2, 2, std::nullopt, std::nullopt},
          {10, K::DataEnd, 2, 3, 260000u, 2600}}},
        // Run 2 ends at once (its start lies behind): the crossings after it are run 3's.
        {"start times out of order",
         Circle(100.0, 20.0),
         260000,
         100,
         &outOfOrder,
         11,
         {{7, K::RunEnd, 1, 8, 200000u, 1999},
          {8, K::FirstOfRun, 3, 1, std::nullopt, std::nullopt},
          {10, K::DataEnd, 3, 3, 260000u, 2600}}},
        {"one start time",
         Circle(100.0, 20.0),
         100000,
         100,
         &oneStart,
         5,
         {{3, K::Crossing, 1, 4, std::nullopt, std::nullopt},
          {4, K::DataEnd, 1, 5, 100000u, 1000}}},
        {"empty start times",
         Circle(100.0, 20.0),
         100000,
         100,
         &emptyStarts,
         5,
         {{4, K::DataEnd, 1, 5, 100000u, 1000}}},
        {"6 km away", Circle(6000.0, 20.0), 100000, 100, nullptr, 0, {}},
        {"6 km away, two runs",
         Circle(6000.0, 20.0),
         260000,
         100,
         &twoRuns,
         2,
         {{0, K::RunEnd, 1, 1, 200000u, 1999}, {1, K::DataEnd, 2, 1, 260000u, 2600}}},
        {"gaps of 2011 ms", Circle(100.0, 20.0), 260000, 2011, nullptr, 0, {}},
        {"81 passages",
         Circle(100.0, 20.0),
         static_cast<std::uint32_t>(5050 + 80.5 * lapMs),
         100,
         nullptr,
         80,
         {{79, K::Crossing, 1, 80, std::nullopt, std::nullopt}}},
        {"90 passages",
         Circle(100.0, 20.0),
         static_cast<std::uint32_t>(5050 + 89.5 * lapMs),
         100,
         &twoRuns,
         80,
         {{79, K::Crossing, 2, 72, std::nullopt, std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto track = MakeTrack(c.path, 0, c.endMs, c.stepMs);
        const SPass pass = Detect(*track, lineE, lineN, c.starts);
        EXPECT_EQ(pass.count, c.count);
        for (const SRecordCheck& check : c.checks) {
            SCOPED_TRACE(check.at);
            const SGpsLapCrossing& r = pass.records[check.at];
            EXPECT_EQ(r.kind, check.kind);
            EXPECT_EQ(r.run, check.run);
            EXPECT_EQ(r.lapInRun, check.lapInRun);
            EXPECT_EQ(r.index, static_cast<int>(check.at));
            if (check.timeMs) {
                EXPECT_EQ(r.timeMs, *check.timeMs);
            }
            if (check.sampleIndex) {
                EXPECT_EQ(r.sampleIndex, *check.sampleIndex);
            }
        }
        if (c.count == 80) {
            // The walk stopped at the 80th crossing: the last sample walked is its sample.
            EXPECT_EQ(pass.lastSampleMs, track->samples[pass.records[79].sampleIndex].timeMs);
        } else {
            // Integer division gives the time of the last sample, which is not endMs when the step
            // does not divide it: 260000 / 2011 * 2011 = 259419.
            EXPECT_EQ(pass.lastSampleMs, c.endMs / c.stepMs * c.stepMs);
        }
        // Nothing may be left behind the counted records, whichever way the walk ended.
        for (int i = c.count; i < 80; ++i) {
            EXPECT_TRUE(pass.records[static_cast<std::size_t>(i)].IsEmpty()) << i;
        }
    }
}

TEST(SplitGpsLaps, ARefusedCrossingLeavesTheAcceptedOneAsTheReference) {
    // Passages from west to east through the line point at the times given (ms); between them
    // the samples lie far off, more than 2010 ms apart.
    const auto passages = [](const std::vector<std::uint32_t>& times) {
        // Builds a track with a single sample just to get one with the origin set, then drops the
        // sample.
        auto track = MakeTrack([](double) { return SPathPoint{}; }, 0, 0, 1);
        track->samples.clear();
        for (std::uint32_t t : times) {
            // One step of 101 ms through the line, 50 ms before to 51 ms after, so that its
            // midpoint is cut to t. The way back from 1 m east to 1 m west is no second crossing,
            // because the gap between passages is longer than a step may be: from 10051 to 13950
            // it is 3899 ms.
            for (auto [east, at] : {std::pair{-1.0, t - 50}, std::pair{1.0, t + 51}}) {
                SGpsSample s;
                s.timeMs = at;
                s.posEast = east;
                s.velEast = 20.0;
                track->AddSample(s);
            }
        }
        return track;
    };
    struct Case {
        std::vector<std::uint32_t> passages;
        std::vector<std::uint32_t> crossings;
    };
    // The first row tells the two possible references apart: measured from the refused 14000, the
    // passage at 17000 would be only 3000 ms later and would be refused as well.
    const std::vector<Case> cases = {
        {{10000, 14000, 17000}, {10000, 17000}}, // 14000 refused; 17000 is 7 s after 10000
        {{10000, 14001, 17000}, {10000, 14001}}, // 17000 is 2999 ms after 14001
        {{3500, 9000}, {9000}},                  // the first of a pass needs more than 4 s
        {{4000, 9000}, {9000}},
        {{4001, 9000}, {4001, 9000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passages[1]);
        const SPass pass = Detect(*passages(c.passages), 0.0, 0.0);
        ASSERT_EQ(pass.count, static_cast<int>(c.crossings.size()) + 1);
        for (std::size_t i = 0; i < c.crossings.size(); ++i) {
            EXPECT_EQ(pass.records[i].timeMs, c.crossings[i]) << i;
            EXPECT_EQ(pass.records[i].lapInRun, i + 1);
        }
        EXPECT_EQ(pass.records[c.crossings.size()].kind, GpsLapCrossingKind::DataEnd);
    }
}

TEST(SplitGpsLaps, ClearsBehindTheLastRecordUpToTheFirstEmptyOne) {
    SGpsLapCrossings before;
    for (std::size_t i = 0; i < before.size(); ++i) {
        before[i] = {1.0, 2.0, 3000u, 4, 5, 6, 7, GpsLapCrossingKind::RunEnd};
    }
    // The one gap in the old records. Clearing is expected to run from the first unused record, 5,
    // to the one before this gap.
    before[10] = {};
    const auto track = MakeTrack(Circle(100.0, 20.0), 0, 100000, 100);
    const SPass pass =
        Detect(*track, 100.0 * std::cos(1.01), 100.0 * std::sin(1.01), nullptr, &before);
    ASSERT_EQ(pass.count, 5);
    for (std::size_t i = 5; i < 10; ++i) {
        SCOPED_TRACE(i);
        const SGpsLapCrossing& r = pass.records[i];
        EXPECT_TRUE(r.IsEmpty());
        // One sum checks the five cleared fields together. All of them held positive values
        // before.
        EXPECT_EQ(r.latitude + r.longitude + r.timeMs + r.index + r.sampleIndex, 0.0);
        EXPECT_EQ(r.run, 6); // the rest is kept
        EXPECT_EQ(r.lapInRun, 7);
        EXPECT_EQ(r.kind, GpsLapCrossingKind::RunEnd);
    }
    // Records beyond the gap keep their old contents, so a reader has to stop at the first empty
    // record or use the count.
    for (std::size_t i = 11; i < 80; ++i) {
        EXPECT_EQ(pass.records[i].timeMs, 3000u) << i;
    }
}

// Joined together, the ends of A and B would make a step of 2 m in 1000 ms with its foot at 10500
// ms, short enough and late enough to count as a crossing. A count of 0 for B right after A
// therefore shows that the previous point does not survive from one pass to the next.
TEST(SplitGpsLaps, EachPassStartsAfresh) {
    // Track A ends 1 m west of the line at 10 s; track B starts 1 m east of it 1 s later.
    const auto a = MakeTrack(
        [](double t) {
            return SPathPoint{-1.0 - (10.0 - t), 0.0, 1.0, 0.0};
        },
        5000, 10000, 100);
    const auto b = MakeTrack(
        [](double t) {
            return SPathPoint{1.0 + (t - 11.0), 0.0, 1.0, 0.0};
        },
        11000, 16000, 100);
    const auto circle = MakeTrack(Circle(100.0, 20.0), 0, 100000, 100);
    const double lineE = 100.0 * std::cos(1.01);
    const double lineN = 100.0 * std::sin(1.01);
    EXPECT_EQ(Detect(*a, 0.0, 0.0).count, 0);
    EXPECT_EQ(Detect(*b, 0.0, 0.0).count, 0);
    const SPass circleAlone = Detect(*circle, lineE, lineN);
    const SPass stadiumAlone = Detect(*MakeTrack(Stadium(30.0), 0, 100000, 125), lineE, lineN);
    ASSERT_EQ(circleAlone.count, 5);
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order);
        if (order == 0) {
            (void)Detect(*a, 0.0, 0.0);
            EXPECT_EQ(Detect(*b, 0.0, 0.0).count, 0);
            EXPECT_TRUE(SameRecords(Detect(*circle, lineE, lineN).records, circleAlone.records));
        } else {
            (void)Detect(*circle, lineE, lineN);
            EXPECT_TRUE(
                SameRecords(Detect(*MakeTrack(Stadium(30.0), 0, 100000, 125), lineE, lineN).records,
                            stadiumAlone.records));
        }
    }
}

// Without samples, or without an array for the records, the result is 0. In the first case neither
// the records nor the last sample time may be touched, hence the markers 5.0 and 77.
TEST(SplitGpsLaps, LeavesRecordsAloneWithoutSamples) {
    CGPSTrackData empty(1);
    SGpsLapCrossings records;
    records[0].latitude = 5.0;
    std::uint32_t last = 77;
    EXPECT_EQ(SplitGpsLaps(empty, {}, 45.0, 9.0, 45.0, 9.0, &records, nullptr, last), 0);
    EXPECT_EQ(records[0].latitude, 5.0);
    EXPECT_EQ(last, 77u);
    const auto track = MakeTrack(Circle(100.0, 20.0), 0, 100000, 100);
    EXPECT_EQ(SplitGpsLaps(*track, track->origin, 45.0, 9.0, 45.0, 9.0, nullptr, nullptr, last), 0);
}

namespace {

class ComputeTrackLapsTest : public ::testing::Test {
protected:
    // The manager is one global object for the whole process. Destroying it after each test keeps
    // the splitter and mode of one test from reaching the next.
    void TearDown() override { DestroyGPSManagerGlobal(); }
};

// Line 0 with its ECEF point at one place and its shown values at another.
void SetLineZero(CGPSLapSplitter& splitter, double ecefEast, double ecefNorth, double shownEast,
                 double shownNorth) {
    SGpsLine line;
    double lat = 0;
    double lon = 0;
    LatLonOf(ecefEast, ecefNorth, lat, lon);
    line.SetPoint(1, lat, lon, 200.0);
    LatLonOf(shownEast, shownNorth, lat, lon);
    // Assigned after SetPoint, so that these values stand whatever SetPoint leaves in them. The
    // two places have to differ for a test to tell which one was used.
    line.shownValues = {lat, lon, 200.0};
    splitter.SetLine(0, line);
}

} // namespace

// The place not meant to be used is the centre of the circle, 100 m from the track, so taking the
// wrong one gives 0 instead of 5. Ecef and LocalOffsets read the earth-centred point, Degrees and
// Dms the shown values.
TEST_F(ComputeTrackLapsTest, TakesLineZeroByModeAndUpdatesTheSplitter) {
    const auto track = MakeTrack(Circle(100.0, 20.0), 0, 100000, 100);
    const double onE = 100.0 * std::cos(1.01);
    const double onN = 100.0 * std::sin(1.01);
    struct Case {
        GpsCoordinateMode mode;
        bool ecefOnCircle;
        int count;
    };
    const std::vector<Case> cases = {
        {GpsCoordinateMode::Ecef, true, 5},     {GpsCoordinateMode::Ecef, false, 0},
        {GpsCoordinateMode::Degrees, false, 5}, {GpsCoordinateMode::Degrees, true, 0},
        {GpsCoordinateMode::Dms, false, 5},     {GpsCoordinateMode::LocalOffsets, true, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode) * 2 + c.ecefOnCircle);
        CGPSLapSplitter splitter(c.mode, "", "", "", "");
        if (c.ecefOnCircle) {
            SetLineZero(splitter, onE, onN, 0.0, 0.0);
        } else {
            SetLineZero(splitter, 0.0, 0.0, onE, onN);
        }
        // Set beforehand so that its clearing by the detection can be seen below.
        splitter.SetDefaultLines(true);
        ASSERT_TRUE(splitter.GetFirstLineChanged());
        EXPECT_EQ(ComputeTrackLaps(*track, &splitter.GetRecords(), splitter, c.mode), c.count);
        EXPECT_EQ(splitter.GetLastSampleTime(), 100000);
        EXPECT_FALSE(splitter.GetFirstLineChanged());
        EXPECT_FALSE(splitter.GetDefaultLines());
    }
    // Without records nothing changes.
    CGPSLapSplitter splitter(GpsCoordinateMode::Degrees, "", "", "", "");
    SetLineZero(splitter, onE, onN, onE, onN);
    EXPECT_EQ(ComputeTrackLaps(*track, nullptr, splitter, GpsCoordinateMode::Degrees), 0);
    EXPECT_TRUE(splitter.GetFirstLineChanged());
    EXPECT_EQ(splitter.GetLastSampleTime(), 0);
}

TEST_F(ComputeTrackLapsTest, TheManagersFormsUseItsSplitterModeAndRunStarts) {
    const double onE = 100.0 * std::cos(1.01);
    const double onN = 100.0 * std::sin(1.01);
    CGPSManagerGlobal* global = GetGPSManagerGlobal();
    // The global manager exists here but has been given no splitter yet, and the result is 0.
    EXPECT_EQ(ComputeTrackLaps(*MakeTrack(Circle(100.0, 20.0), 0, 1000, 100), nullptr), 0);
    global->SetMeasureSystem(GpsCoordinateMode::Ecef, false);
    global->SetLapSplitter(
        std::make_unique<CGPSLapSplitter>(GpsCoordinateMode::Ecef, "", "", "", ""));
    CGPSLapSplitter& splitter = *global->GetLapSplitter();
    SetLineZero(splitter, onE, onN, 0.0, 0.0);
    {
        // The vector ends with this block, before the detection runs. The splitter must hold its
        // own copy for the run end at record 7 to be found.
        const std::vector<std::uint32_t> starts{0, 200000};
        splitter.SetRunStartTimes(&starts);
    }
    EXPECT_TRUE(global->NeedsLapDetection());
    const auto track = MakeTrack(Circle(100.0, 20.0), 0, 260000, 100);
    SGpsLapCrossings records;
    EXPECT_EQ(ComputeTrackLaps(*track, &records), 11);
    EXPECT_EQ(records[7].kind, GpsLapCrossingKind::RunEnd);
    EXPECT_FALSE(global->NeedsLapDetection());

    // The splitter's form reads track 1 from the map and writes to the splitter's own records. A
    // missing track and a track without samples both give 0 and leave the list empty; inserting
    // under key 1 again puts the full track in place of the empty one.
    CGPSTrackDataMng tracks;
    EXPECT_EQ(ComputeSplitterLaps(tracks, splitter), 0); // no track 1
    EXPECT_EQ(splitter.GetRecordCount(), 0);
    EXPECT_TRUE(splitter.GetRecords()[0].IsEmpty());
    tracks.trackMap->Insert(1, std::make_unique<CGPSTrackData>(1));
    EXPECT_EQ(ComputeSplitterLaps(tracks, splitter), 0); // no samples
    tracks.trackMap->Insert(1, MakeTrack(Circle(100.0, 20.0), 0, 260000, 100));
    EXPECT_EQ(ComputeSplitterLaps(tracks, splitter), 11);
    EXPECT_EQ(splitter.GetRecordCount(), 11);
    EXPECT_EQ(splitter.GetRecords()[8].run, 2);
    EXPECT_EQ(splitter.GetLastSampleTime(), 260000);
}
