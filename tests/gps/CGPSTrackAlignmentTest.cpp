// Bringing tracks of one circuit together: re-framing onto a nearby origin (geography checked
// with GeographicLib), shifting by lap areas, and the manager's alignment steps over them.

#include "GpsManagerFixtures.h"
#include "gps/CGPSTrackAreaShifter.h"
#include "gps/CGPSTrackDataMng.h"
#include "gps/CGPSTrackReframer.h"
#include "gps/Geodesy.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/LocalCartesian.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kLat = 45.6;
constexpr double kLon = 9.3;
// Good enough for placing tracks: 1500 / 111132 is about 0.0135 degrees. Where a distance matters,
// the tests measure it between earth-centred points.
constexpr double kMetresPerDegree = 111132.0; // of latitude, near 45 degrees

// Degrees and metres of height to earth-centred metres. GeographicLib does the work, so expected
// values do not depend on the project's own conversion.
SXYZ EcefOf(double lat, double lon, double h) {
    SXYZ p;
    GeographicLib::Geocentric::WGS84().Forward(lat, lon, h, p.x, p.y, p.z);
    return p;
}

// Degrees, and metres above the ellipsoid. KmlGeography fills this by position, so the order of
// the members matters.
struct SGeo {
    double lat = 0, lon = 0, h = 0;
};

// Where GeographicLib puts each sample: the reference point's local frame reversed.
std::vector<SGeo> Geography(const CGPSTrackData& t) {
    double lat0 = 0, lon0 = 0, h0 = 0;
    const SXYZ& r = t.referencePoint;
    // The positions are relative to referencePoint, not to origin: re-framing changes the first
    // and leaves the second. Using origin here would misplace a re-framed track by the distance
    // between the two.
    GeographicLib::Geocentric::WGS84().Reverse(r.x, r.y, r.z, lat0, lon0, h0);
    const GeographicLib::LocalCartesian frame(lat0, lon0, h0);
    std::vector<SGeo> out;
    for (const SGpsSample& s : t.samples) {
        SGeo g;
        frame.Reverse(s.posEast, s.posNorth, s.posUp, g.lat, g.lon, g.h);
        out.push_back(g);
    }
    return out;
}

// 1e-9 degrees of latitude is about 0.1 mm. A failing ASSERT leaves this helper but not the
// calling test, which carries on.
void ExpectSameGeography(const std::vector<SGeo>& a, const std::vector<SGeo>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_NEAR(a[i].lat, b[i].lat, 1e-9) << "sample " << i;
        ASSERT_NEAR(a[i].lon, b[i].lon, 1e-9) << "sample " << i;
        ASSERT_NEAR(a[i].h, b[i].h, 1e-6) << "sample " << i;
    }
}

// A hand-made track of 40 samples on a 150 m circle about a reference point.
std::unique_ptr<CGPSTrackData> CircleTrack(const SXYZ& reference) {
    auto t = std::make_unique<CGPSTrackData>(1);
    t->SetOrigin(reference.x, reference.y, reference.z);
    t->referencePoint = reference;
    for (int i = 0; i < 40; ++i) {
        // 40 steps of 0.157 make 6.28, so the samples go once round the circle, clockwise from
        // north.
        const double a = i * 0.157;
        SGpsSample s;
        s.timeMs = static_cast<std::uint32_t>(100 * i);
        s.posEast = 150 * std::sin(a);
        s.posNorth = 150 * std::cos(a);
        s.posUp = 3 * std::sin(2 * a);
        // The velocity points along the circle with 20 horizontally and 0.5 up, so its length is
        // the same at each sample. The re-framing test relies on that.
        s.velEast = 20 * std::cos(a);
        s.velNorth = -20 * std::sin(a);
        s.velUp = 0.5;
        t->AddSample(s);
    }
    return t;
}

TEST(CGPSTrackReframer, KeepsEverySampleWhereItIsOnTheEarth) {
    const SXYZ r = EcefOf(kLat, kLon, 230);
    auto t = CircleTrack(r);
    const std::vector<SGpsSample> before = t->samples;
    const std::vector<SGeo> geography = Geography(*t);

    // The target equals the present reference point, so the change of frame is the identity and
    // the tolerances need to cover rounding alone.
    CGPSTrackReframer(t.get(), r).Run();
    for (std::size_t i = 0; i < before.size(); ++i) {
        const SGpsSample& s = t->samples[i];
        ASSERT_NEAR(s.posEast, before[i].posEast, 1e-9);
        ASSERT_NEAR(s.posNorth, before[i].posNorth, 1e-9);
        ASSERT_NEAR(s.posUp, before[i].posUp, 1e-9);
        ASSERT_NEAR(s.velEast, before[i].velEast, 1e-12);
    }

    // Twice: the second target's frame, the same places, the same speeds.
    const SXYZ first = EcefOf(kLat + 1500 / kMetresPerDegree, kLon, 210);
    // About 2.3 km west of the start and 2.8 km from the first target, so both steps stay inside
    // the 5000 m limit.
    const SXYZ second = EcefOf(kLat, kLon - 0.03, 250);
    for (const SXYZ& target : {first, second}) {
        // The second run starts from the frame the first one left, so a reference point that Run
        // failed to update would spoil the next step.
        CGPSTrackReframer(t.get(), target).Run();
        EXPECT_EQ(t->referencePoint.x, target.x);
        EXPECT_EQ(t->referencePoint.z, target.z);
        ExpectSameGeography(Geography(*t), geography);
    }
    for (std::size_t i = 0; i < before.size(); ++i) {
        const SGpsSample& s = t->samples[i];
        // Between frames a velocity is turned but not shifted: its components may change, its
        // length may not.
        const double speed = std::hypot(s.velEast, s.velNorth, s.velUp);
        ASSERT_NEAR(speed, std::hypot(20.0, 0.5), 1e-9);
    }
    // The origin and the header are those of the recording.
    EXPECT_EQ(t->origin.x, r.x);
    EXPECT_EQ(t->header.originY, r.y);
}

TEST(CGPSTrackReframer, RefusesTargetsBeyond5000M) {
    const SXYZ r = EcefOf(kLat, kLon, 230);
    // Straight up: the distance is exact.
    for (double d : {4999.0, 5001.0}) {
        SCOPED_TRACE(d);
        auto t = CircleTrack(r);
        const std::vector<SGeo> geography = Geography(*t);
        // Despite the name this is a north offset in metres, 150 * cos(0.785) or about 106.1, kept
        // to show that a refused run moves nothing.
        const double lat = t->samples[5].posNorth;
        // Only the height differs, so the two frames have parallel axes and the change is a pure
        // drop along up.
        const SXYZ target = EcefOf(kLat, kLon, 230 + d);
        ASSERT_NEAR(target.Minus(r).Length(), d, 1e-6);
        CGPSTrackReframer(t.get(), target).Run();
        // Below the limit, sample 5 goes from 3 * sin(1.57), about 3, to about -4996. Above it Run
        // returns without an error and leaves the reference point and the sample as they were.
        if (d < 5000) {
            EXPECT_EQ(t->referencePoint.x, target.x);
            ExpectSameGeography(Geography(*t), geography);
            EXPECT_NEAR(t->samples[5].posUp, 3 * std::sin(10 * 0.157) - d, 1e-6);
        } else {
            EXPECT_EQ(t->referencePoint.x, r.x);
            EXPECT_EQ(t->samples[5].posNorth, lat);
        }
    }
}

TEST(CGPSTrackAreaShifter, MovesTheLapAreaCentreOntoTheReferenceAndBack) {
    const SXYZ r = EcefOf(kLat, kLon, 230);
    auto t = CircleTrack(r);
    // Set by hand to the circle's own extent. Its centre is 0, so the expected shifts follow from
    // the reference box alone.
    t->areaBox.areaMin = {-150, -150, -3};
    t->areaBox.areaMax = {150, 150, 3};
    const std::vector<SGpsSample> before = t->samples;
    struct Case {
        const char* what;
        SXYZ referenceMin, referenceMax;
        SXYZ expectedShift; // subtracted from the positions with sign +1
    };
    // The shift is the track's box centre minus the reference's. In the third case the reference
    // centre is ((-160 + 180) / 2, 0, (-4 + 3) / 2) = (10, 0, -0.5), which gives (-10, 0, 0.5). In
    // the last it lies 5050 m east, over the limit, so nothing moves.
    const Case cases[] = {
        {"identical boxes", {-150, -150, -3}, {150, 150, 3}, {0, 0, 0}},
        {"a box 40 m east, 10 m north", {-110, -140, -3}, {190, 160, 3}, {-40, -10, 0}},
        {"corners moved apart", {-160, -150, -4}, {180, 150, 3}, {-10, 0, 0.5}},
        {"a box more than 5,000 m away", {4900, -150, -3}, {5200, 150, 3}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SGpsAreaBox reference;
        reference.areaMin = c.referenceMin;
        reference.areaMax = c.referenceMax;
        CGPSTrackAreaShifter(t.get(), reference, 1).Run();
        for (std::size_t i = 0; i < before.size(); ++i) {
            ASSERT_NEAR(t->samples[i].posEast, before[i].posEast - c.expectedShift.x, 1e-9);
            ASSERT_NEAR(t->samples[i].posNorth, before[i].posNorth - c.expectedShift.y, 1e-9);
            ASSERT_NEAR(t->samples[i].posUp, before[i].posUp - c.expectedShift.z, 1e-9);
            // A translation leaves velocities alone, so equality is exact here while positions get
            // a rounding allowance.
            ASSERT_EQ(t->samples[i].velEast, before[i].velEast);
        }
        // Sign 0 adds the shift back. The next case starts from this result, so the checks below
        // also guard its starting point.
        CGPSTrackAreaShifter(t.get(), reference, 0).Run();
        for (std::size_t i = 0; i < before.size(); ++i) {
            ASSERT_NEAR(t->samples[i].posEast, before[i].posEast, 1e-9);
            ASSERT_NEAR(t->samples[i].posNorth, before[i].posNorth, 1e-9);
            ASSERT_NEAR(t->samples[i].posUp, before[i].posUp, 1e-9);
        }
    }
}

// Lap marks of the 100 m circle driven at 20 m/s from clock 1000 ms: one lap per 2 pi 100 / 20 s.
std::vector<std::uint32_t> CircleLapMarks(int laps) {
    std::vector<std::uint32_t> marks;
    // Both ends count, so 3 laps give four marks: 1000, 32416, 63832 and 95248. Rounding k *
    // 31415.93 afresh for each mark keeps rounding errors from adding up.
    for (int k = 0; k <= laps; ++k) {
        marks.push_back(1000 + static_cast<std::uint32_t>(std::lround(k * 31415.93)));
    }
    return marks;
}

SXYZ BoxCentre(const SGpsAreaBox& b) {
    return {(b.areaMin.x + b.areaMax.x) / 2, (b.areaMin.y + b.areaMax.y) / 2,
            (b.areaMin.z + b.areaMax.z) / 2};
}

std::vector<SGeo> KmlGeography(CGPSTrackDataMng& m, std::uint16_t code) {
    std::vector<KmlTrackPoint> points;
    // Going through the manager's own export also tests that it works from the changed reference
    // point.
    EXPECT_TRUE(m.ExportKmlPoints(code, points));
    std::vector<SGeo> out;
    for (const KmlTrackPoint& p : points) {
        out.push_back({p.latitude, p.longitude, p.height});
    }
    return out;
}

TEST(CGPSTrackDataMng, AlignToNearbyTrackReframesOnlyTracksOfTheSamePlace) {
    CGPSTrackDataMng m;
    gpstest::BuildInto(m, 1, gpstest::CircleAt(kLat, kLon, 40));
    CGPSTrackData* first = m.FindTrack(1);
    // A rebuilt range gets a new id, so comparing ids tells whether a rebuild took place.
    const std::uint32_t rangeId = first->fullRange->id;
    const SXYZ firstOrigin = first->origin;
    EXPECT_TRUE(m.AlignToNearbyTrack(1).Succeeded());
    // Alone, the first track only lists its origin.
    EXPECT_EQ(first->fullRange->id, rangeId);
    ASSERT_EQ(m.trackMap->origins.size(), 1U);
    EXPECT_EQ(m.trackMap->origins[0].x, firstOrigin.x);

    struct Case {
        const char* what;
        std::uint16_t code;
        double northM;
        bool reframed;
    };
    // Both cases run in order on the same manager, one on each side of the limit. The nearer track
    // takes the first track's origin as its reference point; the farther one keeps its own.
    const Case cases[] = {
        {"1,200 m away", 2, 1200, true},
        {"7,000 m away", 3, 7000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gpstest::BuildInto(m, c.code,
                           gpstest::CircleAt(kLat + c.northM / kMetresPerDegree, kLon, 40));
        CGPSTrackData* t = m.FindTrack(c.code);
        const SXYZ ownOrigin = t->origin;
        // The placement uses an approximate figure for metres per degree, so 30 m of slack is
        // allowed, too little to tip either case across 5000 m.
        ASSERT_NEAR(ownOrigin.Minus(firstOrigin).Length(), c.northM, 30.0);
        const std::vector<SGeo> before = KmlGeography(m, c.code);
        const std::uint32_t id = t->fullRange->id;
        EXPECT_TRUE(m.AlignToNearbyTrack(c.code).Succeeded());
        const SXYZ expected = c.reframed ? firstOrigin : ownOrigin;
        EXPECT_EQ(t->referencePoint.x, expected.x);
        EXPECT_EQ(t->referencePoint.y, expected.y);
        EXPECT_EQ(t->origin.x, ownOrigin.x);
        // The range is rebuilt in both cases, re-framed or not, unlike for the lone first track
        // above.
        EXPECT_NE(t->fullRange->id, id);
        const std::vector<SGeo> after = KmlGeography(m, c.code);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            // 1e-8 degrees of latitude is about 1 mm on the ground.
            ASSERT_NEAR(after[i].lat, before[i].lat, 1e-8) << "sample " << i;
            ASSERT_NEAR(after[i].lon, before[i].lon, 1e-8) << "sample " << i;
        }
    }
    // Tracks 1 and 3 are listed; track 2 joined the first one's origin and adds none.
    ASSERT_EQ(m.trackMap->origins.size(), 2U);
    EXPECT_EQ(m.trackMap->origins[1].x, m.FindTrack(3)->origin.x);
    m.ClearOriginsAndAreas();
    EXPECT_TRUE(m.trackMap->origins.empty());
    EXPECT_EQ(m.trackMap->tracks.size(), 3U);
}

TEST(CGPSTrackDataMng, LapBoxesAlignASecondTrackAndRunsAlignedUndoesIt) {
    CGPSTrackDataMng m;
    const std::vector<std::uint32_t> marks = CircleLapMarks(3);
    // Three laps take about 94.2 s, so a drive of 100 s reaches past the last mark.
    gpstest::BuildInto(m, 1, gpstest::CircleAt(kLat, kLon, 100));
    EXPECT_TRUE(m.AlignToNearbyTrack(1).Succeeded());
    // The first track's area has to be listed before the second track's boxes arrive, because it
    // is what they are aligned to.
    m.UpdateLapBoxes(1, marks, 1);
    gpstest::BuildInto(m, 2, gpstest::CircleAt(kLat + 1200 / kMetresPerDegree, kLon, 100));
    EXPECT_TRUE(m.AlignToNearbyTrack(2).Succeeded());
    CGPSTrackData* first = m.FindTrack(1);
    CGPSTrackData* second = m.FindTrack(2);
    const std::vector<SGpsSample> firstBefore = first->samples;
    // Taken after the re-framing and before the lap boxes, so it differs from the aligned state by
    // the area shift alone. This is the state SetRunsAligned(0) has to bring back.
    const std::vector<SGpsSample> unaligned = second->samples;
    m.UpdateLapBoxes(2, marks, 1);
    ASSERT_EQ(m.trackMap->areas.size(), 1U); // the same place

    // The second track's lap area now lies on the first's.
    CGPSTrackData recomputed(9);
    // The boxes are computed anew from the moved samples, so the check does not rest on what
    // second->areaBox holds after the shift.
    recomputed.samples = second->samples;
    recomputed.ComputeLapBoxes(marks);
    const SXYZ centre = BoxCentre(recomputed.areaBox);
    const SXYZ target = BoxCentre(first->areaBox);
    EXPECT_NEAR(centre.x, target.x, 1e-9);
    EXPECT_NEAR(centre.y, target.y, 1e-9);
    EXPECT_NEAR(centre.z, target.z, 1e-9);
    // The circles lie about 1200 m apart, so a move of over 1000 m shows that the centres met
    // through the shift and did not coincide beforehand.
    EXPECT_GT(SamplePosition(unaligned[0]).Minus(SamplePosition(second->samples[0])).Length(),
              1000.0);
    const std::vector<SGpsSample> aligned = second->samples;

    // The shift is added and subtracted in floating point, so positions that return to their place
    // may differ in the last digits.
    const auto expectPositions = [](const std::vector<SGpsSample>& actual,
                                    const std::vector<SGpsSample>& expected) {
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i) {
            ASSERT_NEAR(actual[i].posEast, expected[i].posEast, 1e-9) << i;
            ASSERT_NEAR(actual[i].posNorth, expected[i].posNorth, 1e-9) << i;
            ASSERT_NEAR(actual[i].posUp, expected[i].posUp, 1e-9) << i;
        }
    };
    // Switching off and on moves the second track; the first is the reference and has to stay put
    // through both calls.
    m.SetRunsAligned(0);
    expectPositions(second->samples, unaligned);
    expectPositions(first->samples, firstBefore);
    m.SetRunsAligned(1);
    expectPositions(second->samples, aligned);
    expectPositions(first->samples, firstBefore);
    // Without the flag the lap boxes are only listed.
    m.UpdateLapBoxes(2, marks, 0);
    expectPositions(second->samples, aligned);
}

} // namespace
