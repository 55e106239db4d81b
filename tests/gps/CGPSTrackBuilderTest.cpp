// The track builder over receiver records made by the GPS trajectory synthesiser (noise-free
// paths leave only the receiver's 1 cm and 1 cm/s quantisation), hand-made local records and
// hand-made height maps.

#include "GpsTestTracks.h"
#include "gps/CDATFileParser.h"
#include "gps/CGPSTrackBuilder.h"
#include "gps/Geodesy.h"
#include "support/GpsFixture.h"
#include "support/GpsTrajectory.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/LocalCartesian.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

using testsupport::GpsPathKind;
using testsupport::GpsPathOptions;
using testsupport::RrkNavSol;

constexpr double kPi = 3.14159265358979323846;

// The records as the raw reader decodes them from a written .rrk.
std::unique_ptr<CGPSRawData> RawRun(const std::vector<RrkNavSol>& records) {
    // Makes the round trip through the file format: one run is written as .rrk bytes and parsed
    // back, so tests see values after the receiver's whole-centimetre encoding. The records in the
    // trajectory itself stay as synthesised.
    testsupport::RrkRun run;
    run.records = records;
    auto buffer = gpstest::BufferOf(testsupport::WriteRrk({run}));
    CDATFileParser parser;
    CRunInProvaContainer container;
    // Parsing fills a container that lives only inside this function, so the first run is copied
    // out below. at(0) throws if the parser produced no run, which stops a test before it reads a
    // missing one.
    parser.ReadRrkBuffer(*buffer, &container);
    auto raw = std::make_unique<CGPSRawData>();
    *raw = *container.runs.at(0);
    return raw;
}

// Keeps the builder together with what it points to. The builder gets plain pointers to raw and
// track, so those two are declared first and are destroyed after it. Moving a Built leaves the
// pointees where they are. Assigning a new raw leaves builder pointing at the old, freed run,
// which is why tests that change records make their own builder.
struct Built {
    std::unique_ptr<CGPSRawData> raw;
    std::unique_ptr<CGPSTrackData> track;
    std::unique_ptr<CGPSTrackBuilder> builder;
    testsupport::GpsTrajectory trajectory;
    double altitudeOffset = 0;
};

// Runs synthesis, encoding and decoding, and then the whole build. With run = false it stops
// before the build: the track is still empty, and the test can edit the records or call the single
// steps itself.
Built Build(const GpsPathOptions& o, bool run = true) {
    Built b;
    b.trajectory = testsupport::SynthesiseGps(o);
    b.raw = RawRun(b.trajectory.records);
    b.track = std::make_unique<CGPSTrackData>(1);
    const auto& e = b.trajectory.originEcef;
    // The null third argument is the place of the fit settings. Without them the tests below
    // expect two samples for each fitted fix. The local frame has its origin at the trajectory's
    // origin, so local positions can be compared with the path options.
    b.builder = std::make_unique<CGPSTrackBuilder>(b.raw.get(), b.track.get(), nullptr,
                                                   SXYZ{e[0], e[1], e[2]});
    if (run) {
        b.builder->BuildTrack(b.altitudeOffset, 2.0F, 1);
    }
    return b;
}

// ASSERT leaves only this helper, at the first value that is not finite. The calling test is
// marked as failed but runs on.
void ExpectAllFinite(const CGPSTrackData& t) {
    for (std::size_t i = 0; i < t.samples.size(); ++i) {
        const SGpsSample& s = t.samples[i];
        for (double v : {s.posEast, s.posNorth, s.posUp, s.velEast, s.velNorth, s.velUp, s.speed,
                         s.slope, s.distance, s.latAcc, s.lonAcc, s.heading, s.gyro}) {
            ASSERT_TRUE(std::isfinite(v)) << "sample " << i;
        }
    }
}

TEST(CGPSTrackBuilder, FilterKeepsOnlyUsableAdvancingFixes) {
    GpsPathOptions o;
    o.hz = 4;
    o.durationS = 3;
    Built b = Build(o, false);
    std::vector<RrkNavSol>& r = b.trajectory.records;
    // 3 s at 4 Hz gives 12 intervals and so 13 records. The indices edited below depend on this
    // count.
    ASSERT_EQ(r.size(), 13U);
    r[1].gpsFix = 2;  // dropped
    r[2].numSV = 3;   // dropped
    r[3].gpsFix = 4;  // kept
    r[4].gpsFix = 5;  // kept
    r[5].ecefXCm = 0; // (0, 0, 0): dropped
    r[5].ecefYCm = 0;
    r[5].ecefZCm = 0;
    // Time is compared with the last accepted record. Record 7 is dropped for equalling record 6,
    // and record 8 is then measured against 6 as well, not against the dropped 7.
    r[7].timeMs = r[6].timeMs;     // equal time: dropped
    r[8].timeMs = r[6].timeMs - 1; // earlier: dropped
    r[9].ecefXCm += 1200000000;    // 12,000 km away: dropped
    // The edits were made to the synthesised records, so they have to be encoded and decoded
    // again. This frees the run that b.builder refers to, hence the separate builder below.
    b.raw = RawRun(r);
    const auto& e = b.trajectory.originEcef;
    CGPSTrackBuilder builder(b.raw.get(), b.track.get(), nullptr, {e[0], e[1], e[2]});
    builder.FilterRecords();
    const std::vector<SNavSolData>& accepted = b.track->acceptedRecords;
    ASSERT_EQ(accepted.size(), 7U);
    // Of the 13 records, 1, 2, 5, 7, 8 and 9 fall out, which leaves these seven in their old
    // order.
    const std::uint32_t kept[] = {0, 3, 4, 6, 10, 11, 12};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(accepted[i].timeMs, r[kept[i]].timeMs);
    }
    EXPECT_EQ(b.track->origin.x, e[0]);
    EXPECT_EQ(b.track->referencePoint.z, e[2]);
    EXPECT_EQ(b.track->header.originY, e[1]);
    // With two or more accepted records the first fix is taken from the second one, here record 3.
    // It is read before ToLocalFrame, so it is still an ECEF coordinate.
    EXPECT_EQ(b.track->firstFix.x, accepted[1].ecefX);

    double offset = 0;
    builder.ToLocalFrame(offset);
    const GeographicLib::LocalCartesian frame(o.originLat, o.originLon, o.originHeight);
    for (const SNavSolData& l : b.track->localRecords) {
        double lat = 0, lon = 0, h = 0, x = 0, y = 0, z = 0;
        // Local records run parallel to the accepted ones, so the position of l in its vector
        // finds the ECEF record it was made from.
        const SNavSolData& a = accepted[&l - b.track->localRecords.data()];
        frame.Reverse(0, 0, 0, lat, lon, h);
        // The expected value takes its own route through GeographicLib: ECEF to latitude,
        // longitude and height, then into a local frame at the same origin.
        GeographicLib::Geocentric::WGS84().Reverse(a.ecefX, a.ecefY, a.ecefZ, lat, lon, h);
        frame.Forward(lat, lon, h, x, y, z);
        // Local records reuse the ECEF fields: ecefX, ecefY and ecefZ now hold east, north and up
        // in metres.
        EXPECT_NEAR(l.ecefX, x, 1e-6);
        EXPECT_NEAR(l.ecefY, y, 1e-6);
        EXPECT_NEAR(l.ecefZ, z, 1e-6);
    }
    // The origin's height above the geoid, reduced once.
    EXPECT_NEAR(offset, o.originHeight - GeoidSeparation(o.originLat, o.originLon), 1e-6);

    // One accepted record: it is the first fix; none: zero.
    CGPSTrackData one(1);
    // Record 0 was not edited, so it passes the filter alone. With no second record to take, the
    // only one becomes the first fix.
    auto single = RawRun({r[0]});
    CGPSTrackBuilder(single.get(), &one, nullptr, {e[0], e[1], e[2]}).FilterRecords();
    EXPECT_EQ(one.firstFix.x, single->records[0].ecefX);
    CGPSTrackData none(1);
    // One record has a 2D fix and the other three satellites, so the filter rejects both. The full
    // build must then end with no samples, a zero first fix and no full range.
    auto bad = RawRun({r[1], r[2]});
    CGPSTrackBuilder noneBuilder(bad.get(), &none, nullptr, {e[0], e[1], e[2]});
    double ignored = 0;
    noneBuilder.BuildTrack(ignored, 2.0F, 1);
    EXPECT_TRUE(none.samples.empty());
    EXPECT_EQ(none.firstFix.Length(), 0.0);
    EXPECT_EQ(none.fullRange, nullptr);
}

TEST(CGPSTrackBuilder, ResamplingDoublesTheRateAndParksEarlyFixes) {
    GpsPathOptions o;
    o.hz = 4;
    o.durationS = 10;
    // A GPS week has 604,800,000 ms. Starting 3 s before its end puts the rollover inside the run,
    // where the time of week falls back to 0 and the week number goes up by one.
    o.startTowMs = 604800000 - 3000; // crosses a week boundary
    Built b = Build(o, false);
    for (int i = 0; i < 3; ++i) {
        b.trajectory.records[static_cast<std::size_t>(i)].gpsFix = 4; // before the first 3D fix
    }
    b.trajectory.records[20].gpsFix = 5;
    b.raw = RawRun(b.trajectory.records);
    const auto& e = b.trajectory.originEcef;
    CGPSTrackBuilder builder(b.raw.get(), b.track.get(), nullptr, {e[0], e[1], e[2]});
    builder.FilterRecords();
    double offset = 0;
    builder.ToLocalFrame(offset);
    builder.Resample();
    const std::vector<SGpsSample>& s = b.track->samples;
    const std::size_t fixes = b.trajectory.records.size();
    // The three parked records give one sample each and the other 38 of the 41 give two: 3 + 2 *
    // 38 = 79.
    ASSERT_EQ(s.size(), 3 + 2 * (fixes - 3));
    // colours and speedList are indexed like the samples, so they must have the same length.
    ASSERT_EQ(b.track->colours.size(), s.size());
    ASSERT_EQ(builder.speedList.size(), s.size());
    for (std::size_t i = 0; i < 3; ++i) {
        // A parked sample stands at the first fix with zero velocity, so positions before the
        // first 3D fix cannot add movement to the track.
        EXPECT_EQ(s[i].posEast, b.track->firstFix.x);
        EXPECT_EQ(s[i].velNorth, 0.0);
        EXPECT_EQ(builder.speedList[i], 0.0);
    }
    for (std::size_t i = 3; i < s.size(); ++i) {
        SCOPED_TRACE(i);
        // Samples are 125 ms apart, half the 250 ms between fixes. The first fitted one is at
        // record 3, 750 ms after the start.
        EXPECT_EQ(s[i].timeMs, o.startClockMs + 750 + 125 * (i - 3));
        const double ms = 750.0 + 125.0 * static_cast<double>(i - 3) + o.startTowMs;
        // The change of week comes 3000 ms after the start: (3000 - 750) / 125 = 18, so sample 21
        // is the first with the new week and has a time of week of 0.
        EXPECT_EQ(s[i].gpsWeek, ms >= 604800000 ? o.week + 1 : o.week);
        EXPECT_EQ(s[i].iTOW, static_cast<std::uint32_t>(std::fmod(ms, 604800000.0)));
    }
    // The fix of type 5 holds the last fitted sample.
    const std::size_t at5 = 3 + 2 * (20 - 3);
    // Record 20 maps to samples 37 and 38. Both repeat sample 36, while 36 and 35 must differ,
    // which shows that the equality comes from holding and not from a vehicle standing still.
    EXPECT_EQ(s[at5].posEast, s[at5 - 1].posEast);
    EXPECT_EQ(s[at5 + 1].velNorth, s[at5 - 1].velNorth);
    EXPECT_NE(s[at5 - 1].posEast, s[at5 - 2].posEast);
}

TEST(CGPSTrackBuilder, ADropoutMakesPlainSamples) {
    GpsPathOptions o;
    o.hz = 4;
    o.durationS = 40;
    // Fixes are missing for 12 s from second 15, so the fit windows near either edge of the gap
    // would have to reach across it.
    o.dropoutStartS = 15;
    o.dropoutLengthS = 12;
    Built b = Build(o, false);
    const auto& e = b.trajectory.originEcef;
    CGPSTrackBuilder builder(b.raw.get(), b.track.get(), nullptr, {e[0], e[1], e[2]});
    builder.FilterRecords();
    double offset = 0;
    builder.ToLocalFrame(offset);
    builder.Resample();
    // Fixes whose window spans the gap give one sample each, at the fix's own time and place.
    std::size_t plain = 0;
    const std::vector<SNavSolData>& local = b.track->localRecords;
    for (const SGpsSample& s : b.track->samples) {
        for (const SNavSolData& l : local) {
            // The equality is exact on purpose. A plain sample is a copy of its local record,
            // whereas a fitted one would hardly match both position and velocity to the last bit.
            if (l.timeMs == s.timeMs && s.posEast == l.ecefX && s.velNorth == l.ecefVY) {
                ++plain;
            }
        }
    }
    // Each plain fix gives one sample in place of two, so four of them lower the total by 4.
    EXPECT_EQ(b.track->samples.size(), 2 * local.size() - 4);
    EXPECT_EQ(plain, 4U);
}

// Exact quadratics in GPS time for positions and linears for velocities: order-2 fits reproduce
// them at every output time.
TEST(CGPSTrackBuilder, FitsReproduceExactPolynomials) {
    CGPSTrackData track(1);
    // A fixed seed makes the accuracies, and with them the whole test, repeatable.
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> acc(0.3, 3.0);
    const auto pos = [](double t, int axis) {
        return 10.0 * axis - 3.0 + (2.0 + axis) * t + (0.25 - 0.1 * axis) * t * t;
    };
    const auto vel = [](double t, int axis) { return 1.0 + axis - (0.5 + axis) * t; };
    for (int i = 0; i < 60; ++i) {
        SNavSolData r;
        // Clock time gets a jitter of 0 to 2 ms, and every seventh time of week is 40 ms late. The
        // polynomials depend on the time of week, so a fit over clock time would miss them by far
        // more than 1e-9.
        r.timeMs = 5000 + 250 * static_cast<std::uint32_t>(i) + (i % 3);
        r.gpsWeek = 2000;
        r.iTOW = 100000 + 250 * static_cast<std::uint32_t>(i) + (i % 7 == 3 ? 40 : 0);
        r.gpsFix = 3;
        const double t = (r.iTOW - 100000.0) / 1000.0;
        r.ecefX = pos(t, 0), r.ecefY = pos(t, 1), r.ecefZ = pos(t, 2);
        r.ecefVX = vel(t, 0), r.ecefVY = vel(t, 1), r.ecefVZ = vel(t, 2);
        // Accuracies vary by a factor of up to ten. Points that lie exactly on a quadratic or a
        // line leave no residual, so uneven weights must not change the fitted curve.
        r.posAcc = acc(rng);
        r.speedAcc = acc(rng);
        track.localRecords.push_back(r);
    }
    // Resample and Smooth work from the track's local records and samples, so neither a raw run
    // nor an origin is needed here.
    CGPSTrackBuilder builder(nullptr, &track, nullptr, {});
    const auto check = [&](const char* pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(track.samples.size(), 120U);
        for (const SGpsSample& s : track.samples) {
            // The expected value is taken at the time the sample itself stores. The fit must
            // therefore be evaluated at exactly that millisecond, even between unevenly spaced
            // fixes.
            const double t = (s.iTOW - 100000.0) / 1000.0;
            ASSERT_NEAR(s.posEast, pos(t, 0), 1e-9) << s.iTOW;
            ASSERT_NEAR(s.posNorth, pos(t, 1), 1e-9);
            ASSERT_NEAR(s.posUp, pos(t, 2), 1e-9);
            ASSERT_NEAR(s.velEast, vel(t, 0), 1e-9);
            ASSERT_NEAR(s.velNorth, vel(t, 1), 1e-9);
            ASSERT_NEAR(s.velUp, vel(t, 2), 1e-9);
        }
    };
    builder.Resample();
    check("resampled");
    // Smoothing works on the samples just made. They still lie on the same polynomials, so a
    // second fit has to give them back unchanged.
    builder.Smooth();
    check("smoothed");
}

TEST(CGPSTrackBuilder, CellRoundingAndRevisits) {
    // Cells are 0.5 apart and ties go towards zero: 0.75 lies midway between 0.5 and 1.0 and
    // becomes 0.5, and -0.75 becomes -0.5. A value just past the tie, such as 0.76, goes to the
    // farther cell.
    const double cases[][2] = {{0.74, 0.5},   {0.76, 1.0}, {0.75, 0.5}, {-0.76, -1.0},
                               {-0.75, -0.5}, {0.25, 0.0}, {0.26, 0.5}, {-0.1, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(CGPSTrackBuilder::CellRound(c[0]), c[1]);
    }
    // Two stays at one place, apart by 19.9 s and by 20.1 s, the second 1 m higher.
    for (const double gapS : {19.9, 20.1}) {
        SCOPED_TRACE(gapS);
        CGPSTrackData track(1);
        for (int i = 0; i < 3; ++i) {
            SGpsSample s;
            s.gpsWeek = 10;
            // Sample 1 lies midway in time and sample 2 the full gap after the start. For 20.1 s
            // the times of week are 1000, 11050 and 21100 ms.
            s.iTOW = 1000 + static_cast<std::uint32_t>(std::lround(gapS * 500 * i));
            s.posEast = i == 1 ? 50.0 : 0.0;
            s.posUp = i == 2 ? 1.0 : 0.0;
            track.AddSample(s);
        }
        CGPSTrackBuilder builder(nullptr, &track, nullptr, {});
        builder.CorrectAltitudeDrift();
        // Only a return after more than 20 s counts as a revisit. At 20.1 s the 1 m rise is taken
        // as drift and removed; at 19.9 s the heights stay as they were.
        EXPECT_NEAR(track.samples[2].posUp, gapS > 20 ? 0.0 : 1.0, 1e-12);
        // Half way in time between the visits, the other place takes half the correction.
        EXPECT_NEAR(track.samples[1].posUp, gapS > 20 ? -0.5 : 0.0, 1e-12);
    }
}

TEST(CGPSTrackBuilder, DriftOfALapIsRemovedLinearly) {
    // A 60 s lap at 1 sample per second over distinct places, back at the start 2 m higher, then
    // ten more samples.
    CGPSTrackData track(1);
    for (int i = 0; i <= 70; ++i) {
        SGpsSample s;
        s.gpsWeek = 3;
        s.iTOW = 50000 + 1000 * static_cast<std::uint32_t>(i);
        // Sample 60 is the first to come back to a known place, 60 s after sample 0. Samples 61 to
        // 70 then repeat places 1 to 10, again 60 s apart.
        const int place = i % 60;
        s.posEast = 10.0 * place;
        s.posNorth = place == 0 ? 0.0 : 7.0;
        // The height climbs evenly by 2 m over the lap and then stays there. Sample 30 is at 1 m
        // and must lose half the drift, while samples 60 to 70 must each lose the full 2 m.
        s.posUp = i <= 60 ? 2.0 * i / 60.0 : 2.0;
        track.AddSample(s);
    }
    CGPSTrackBuilder builder(nullptr, &track, nullptr, {});
    builder.CorrectAltitudeDrift();
    for (int i = 0; i <= 70; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(track.samples[static_cast<std::size_t>(i)].posUp, 0.0, 1e-9);
    }
}

TEST(CGPSTrackBuilder, HeightAtWeighsTheCornersByTheirOffsets) {
    // HeightAt reads the height map alone, so the cells are filled by hand and the builder gets
    // neither run nor track.
    CGPSTrackBuilder builder(nullptr, nullptr, nullptr, {});
    const auto cell = [&](double e, double n, double h) {
        SHeightCell c;
        c.height = h;
        c.count = 1;
        builder.heightCells[{e, n}] = c;
    };
    // The four corners of one 0.5 by 0.5 square, with heights that differ so that a swapped corner
    // or weight changes the result.
    cell(0.0, 0.0, 10.0);
    cell(0.5, 0.0, 20.0);
    cell(0.5, 0.5, 30.0);
    cell(0.0, 0.5, 40.0);
    // On a corner: weight 1 for every corner found.
    EXPECT_DOUBLE_EQ(builder.HeightAt(0.0, 0.0), 25.0);
    // (0.1, 0.2): nearest corner (0, 0); weights |dy| / |dx| of each corner.
    const double w00 = 0.2 / 0.1, w50 = 0.2 / 0.4, w55 = 0.3 / 0.4, w05 = 0.3 / 0.1;
    // The weights are 2, 0.5, 0.75 and 3, so the height is (20 + 10 + 22.5 + 120) / 6.25 = 27.6.
    EXPECT_NEAR(builder.HeightAt(0.1, 0.2),
                (10 * w00 + 20 * w50 + 30 * w55 + 40 * w05) / (w00 + w50 + w55 + w05), 1e-12);
    // A corner without a cell drops out of both the weighted sum and the sum of weights: 150 / 5.5
    // = 27.27. Counting it as height 0 would pull the result down.
    builder.heightCells.erase({0.5, 0.5});
    EXPECT_NEAR(builder.HeightAt(0.1, 0.2), (10 * w00 + 20 * w50 + 40 * w05) / (w00 + w50 + w05),
                1e-12);
    // No corner around this point has a cell, so there is no weight to divide by. The answer is
    // NaN, which callers can tell from a real height of 0.
    EXPECT_TRUE(std::isnan(builder.HeightAt(7.1, 7.2)));
}

TEST(CGPSTrackBuilder, DerivedValuesOnStraights) {
    struct Case {
        const char* what;
        double speed, acceleration, grade;
        double lonAcc;
    };
    const Case cases[] = {
        {"constant 25 m/s", 25, 0, 0, 0}, {"3 % grade", 25, 0, 0.03, 0}, {"2 m/s^2", 5, 2, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GpsPathOptions o;
        o.speed = c.speed;
        o.acceleration = c.acceleration;
        o.grade = c.grade;
        o.durationS = 20;
        Built b = Build(o);
        const std::vector<SGpsSample>& s = b.track->samples;
        ASSERT_GT(s.size(), 300U);
        ExpectAllFinite(*b.track);
        // 30 samples are left out at each end, where the averaging and fitting windows are cut
        // short and the derived values are less exact.
        for (std::size_t i = 30; i + 30 < s.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_LT(std::fabs(s[i].gyro), 0.005);
            EXPECT_LT(std::fabs(s[i].latAcc), 0.05);
            // A relative tolerance would be zero for an expected value of 0, so that case has an
            // absolute limit.
            if (c.lonAcc == 0) {
                EXPECT_LT(std::fabs(s[i].lonAcc), 0.05);
            } else {
                EXPECT_NEAR(s[i].lonAcc, c.lonAcc, 0.02 * c.lonAcc);
            }
            // Heading is in radians, clockwise from north; the path runs at 30 degrees, or 0.5236.
            EXPECT_NEAR(s[i].heading, 30.0 * kPi / 180.0, 0.001);
            if (c.grade != 0) {
                // Slope is an angle and not a ratio: a 3 % grade gives atan(0.03), about 0.03 rad.
                EXPECT_NEAR(s[i].slope, std::atan(c.grade), 0.002);
            }
        }
    }
}

TEST(CGPSTrackBuilder, DerivedValuesOnCircles) {
    for (const GpsPathKind kind : {GpsPathKind::CircleRight, GpsPathKind::CircleLeft}) {
        // Turning right counts as positive for both gyro and lateral acceleration.
        const double sign = kind == GpsPathKind::CircleRight ? 1.0 : -1.0;
        SCOPED_TRACE(sign);
        GpsPathOptions o;
        o.kind = kind;
        o.speed = 20;
        o.radius = 100;
        o.durationS = 40;
        Built b = Build(o);
        ExpectAllFinite(*b.track);
        // The mean of 21 velocity vectors 0.05 s apart turning at w: G = v sin(21 w dt / 2) /
        // (21 sin(w dt / 2)); latAcc = v^3 / (R G).
        const double v = 20, r = 100, w = v / r, dt = 0.05;
        // With w = 0.2 rad/s the mean velocity is about 19.96 m/s, a little under 20 because the
        // averaged vectors point in slightly different directions. Dividing by it gives a latAcc
        // of about 4.007 instead of v^2 / R = 4.
        const double g = v * std::sin(21 * w * dt / 2) / (21 * std::sin(w * dt / 2));
        const double latAcc = v * v * v / (r * g);
        const std::vector<SGpsSample>& s = b.track->samples;
        for (std::size_t i = 40; i + 40 < s.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(s[i].gyro, sign * w, 0.02 * w);
            EXPECT_NEAR(s[i].latAcc, sign * latAcc, 0.02 * latAcc);
        }
    }
}

TEST(CGPSTrackBuilder, CopiedSamplesAndLeadingSamples) {
    GpsPathOptions o;
    o.speed = 15;
    o.durationS = 20;
    o.fix4At = 100;
    Built b = Build(o, false);
    for (int i = 0; i < 4; ++i) {
        b.trajectory.records[static_cast<std::size_t>(i)].gpsFix =
            4; // parked before the first 3D fix
    }
    b.raw = RawRun(b.trajectory.records);
    CGPSTrackBuilder builder(
        b.raw.get(), b.track.get(), nullptr,
        {b.trajectory.originEcef[0], b.trajectory.originEcef[1], b.trajectory.originEcef[2]});
    int steps = 0;
    double offset = 0;
    // Progress is reported as steps 1 to 11, in order and without gaps. The final count below also
    // catches a build that stops early.
    builder.BuildTrack(offset, 2.0F, 1, [&](int step, int total) {
        EXPECT_EQ(step, steps + 1);
        EXPECT_EQ(total, 11);
        steps = step;
    });
    EXPECT_EQ(steps, 11);
    const std::vector<SGpsSample>& s = b.track->samples;
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s[i].speed, 0.0);
        EXPECT_EQ(s[i].distance, 0.0);
    }
    // The fix of type 4 makes two samples after the first 4 parked ones and 96 fixes.
    const std::size_t at4 = 4 + 2 * 96;
    ASSERT_EQ(s[at4].gpsFix, 4);
    const SGpsSample& last = s[at4 - 1];
    // A sample that only holds the last fit has no new motion to derive from, so heading, gyro and
    // lateral acceleration are copied from the sample before it.
    EXPECT_EQ(s[at4].heading, last.heading);
    EXPECT_EQ(s[at4].gyro, last.gyro);
    EXPECT_EQ(s[at4].latAcc, last.latAcc);
    // Distance still grows during the hold: 15 m/s over 0.05 s adds 0.75 m, so the odometer does
    // not stop at a lost fix.
    EXPECT_NEAR(s[at4].distance - last.distance, 15 * 0.05, 0.01);
    EXPECT_EQ(b.track->header.sampleCount, s.size());
    ASSERT_NE(b.track->fullRange, nullptr);
    // The bounding box holds every fully computed sample, its maxima at least 0.
    EXPECT_GE(b.track->boundingBox[1], s[at4].posEast);
    EXPECT_LE(b.track->boundingBox[0], s[at4 - 1].posEast);
}

TEST(CGPSTrackBuilder, SlowSamplesKeepHeadingAndHaveNoAccelerations) {
    GpsPathOptions o;
    o.speed = 6;
    o.acceleration = -0.25; // from 6 m/s to 1 m/s over 20 s
    o.durationS = 20;
    Built b = Build(o);
    const std::vector<SGpsSample>& s = b.track->samples;
    // Makes sure the loop really met slow samples; without it the test would pass even if none had
    // been checked.
    bool sawSlow = false;
    for (std::size_t i = 30; i < s.size(); ++i) {
        if (s[i].speed < 1.9) {
            sawSlow = true;
            // The true deceleration is 0.25 m/s^2 throughout, so the zeros come from the low speed
            // and not from the motion. Below 1.9 m/s, reached after about 16.4 s, the heading must
            // still be the one of the path.
            EXPECT_EQ(s[i].lonAcc, 0.0);
            EXPECT_EQ(s[i].latAcc, 0.0);
            EXPECT_NEAR(s[i].heading, 30.0 * kPi / 180.0, 0.01);
        }
    }
    EXPECT_TRUE(sawSlow);
}

TEST(CGPSTrackBuilder, DegenerateRunsStayInsideTheTrackAndFinite) {
    struct Case {
        const char* what;
        int parked;
        double durationS;
        bool zeroAccuracies;
        int repeatedTowAt;
    };
    // The durations go with the parked counts: 5.5 s gives 56 records, of which 16 stay 3D fixes,
    // and 1.0 s gives 11, so the last case has none. The value -1 means that no time of week is
    // repeated.
    const Case cases[] = {{"40 parked records, few 3D fixes", 40, 5.5, false, -1},
                          {"zero accuracies", 0, 10, true, -1},
                          {"a repeated time of week", 0, 10, false, 30},
                          {"only parked records", 11, 1.0, false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GpsPathOptions o;
        o.durationS = c.durationS;
        o.zeroAccuracies = c.zeroAccuracies;
        o.repeatedTowAt = c.repeatedTowAt;
        o.startEast = 300; // far from the origin, so a sample put there shows
        Built b = Build(o, false);
        for (int i = 0; i < c.parked; ++i) {
            b.trajectory.records[static_cast<std::size_t>(i)].gpsFix = 4;
        }
        b.raw = RawRun(b.trajectory.records);
        CGPSTrackBuilder builder(
            b.raw.get(), b.track.get(), nullptr,
            {b.trajectory.originEcef[0], b.trajectory.originEcef[1], b.trajectory.originEcef[2]});
        double offset = 0;
        builder.BuildTrack(offset, 2.0F, 1);
        ASSERT_FALSE(b.track->samples.empty());
        ExpectAllFinite(*b.track);
        for (const SGpsSample& s : b.track->samples) {
            // The path starts 300 m east of the origin, so a sample left at zero coordinates would
            // fail this limit.
            EXPECT_GT(std::hypot(s.posEast, s.posNorth), 250.0);
        }
    }
    // A missing run or track: nothing happens.
    CGPSTrackData untouched(1);
    // An arbitrary value that must survive: without a run or a track the build returns before it
    // writes the offset.
    double offset = 42;
    CGPSTrackBuilder(nullptr, &untouched, nullptr, {}).BuildTrack(offset, 2.0F, 1);
    CGPSRawData raw;
    CGPSTrackBuilder(&raw, nullptr, nullptr, {}).BuildTrack(offset, 2.0F, 1);
    EXPECT_EQ(offset, 42);
    EXPECT_EQ(untouched.header.version, 256);
}

} // namespace

namespace {

// A simulated drive in two forms: the options that turn it into receiver records, and the truth
// about its laps that the built track is measured against.
struct CircuitRun {
    std::shared_ptr<const testsupport::SimulatedSession> sim;
    testsupport::SessionTruth truth;
    GpsPathOptions options;
};

CircuitRun Circuit(testsupport::SessionVehicle vehicle) {
    CircuitRun c;
    testsupport::SessionOptions so;
    so.vehicle = vehicle;
    c.sim = testsupport::SimulateSession(so);
    c.truth = testsupport::EncodeSession(*c.sim, 600).truth;
    c.options.kind = GpsPathKind::Circuit;
    c.options.circuit = c.sim;
    c.options.hz = 4;
    c.options.durationS = c.truth.durationMs / 1000.0;
    // The run also gets a cold start and a 4 s gap in the fixes, so the circuit tests cover parked
    // and unfitted samples along with ordinary driving.
    c.options.coldStartFixes = 12;
    c.options.dropoutStartS = 95;
    c.options.dropoutLengthS = 4;
    return c;
}

double DistanceAt(const CGPSTrackData& t, std::uint32_t clockMs) {
    SGpsSample s;
    t.GetSampleAtTime(clockMs, s);
    return s.distance;
}

TEST(CGPSTrackBuilder, GeneratedCircuitLapsAndSpeeds) {
    for (const auto vehicle :
         {testsupport::SessionVehicle::Car, testsupport::SessionVehicle::Kart}) {
        SCOPED_TRACE(vehicle == testsupport::SessionVehicle::Car ? "car" : "kart");
        CircuitRun c = Circuit(vehicle);
        c.options.noisePositionM = 1.0;
        c.options.noiseVelocityMS = 0.1;
        Built b = Build(c.options);
        ExpectAllFinite(*b.track);
        int laps = 0;
        for (const testsupport::TruthLap& lap : c.truth.laps) {
            if (!lap.flying) {
                continue;
            }
            SCOPED_TRACE(lap.number);
            // Lap times in the truth count from the start of the session, while samples carry the
            // receiver's clock, so the start clock is added.
            const std::uint32_t start = c.options.startClockMs + lap.startMs;
            const double driven =
                DistanceAt(*b.track, start + lap.durationMs) - DistanceAt(*b.track, start);
            // A lap's length is the difference of two running distances, so whatever was gathered
            // before the lap cancels out. The allowance is 1 %, or 10 m on a lap of 1000 m.
            EXPECT_NEAR(driven, lap.lengthM, 0.01 * lap.lengthM);
            ++laps;
        }
        EXPECT_GT(laps, 1);
        double squares = 0;
        std::size_t n = 0;
        for (const SGpsSample& s : b.track->samples) {
            // Samples without a 3D fix hold or park the vehicle, so their speed says nothing about
            // how well the fit follows the drive.
            if (s.gpsFix != 3) {
                continue;
            }
            const double t = (s.timeMs - c.options.startClockMs) / 1000.0;
            const double e = s.speed - testsupport::SimulatedSpeedAt(*c.sim, t);
            squares += e * e;
            ++n;
        }
        ASSERT_GT(n, 100U);
        EXPECT_LE(std::sqrt(squares / n), 0.3);
    }
}

TEST(CGPSTrackBuilder, DriftCorrectionLevelsTheStartLine) {
    CircuitRun c = Circuit(testsupport::SessionVehicle::Kart);
    c.options.noisePositionM = 1.0;
    // Keeping noise out of the heights leaves the 3 m drift as the only error put into them, while
    // the horizontal noise still makes revisits harder to match.
    c.options.horizontalNoiseOnly = true;
    c.options.heightDriftM = 3.0;
    Built b = Build(c.options, false);
    double offset = 0;
    // The steps are called one by one, in the order they build on each other, to read the heights
    // just before and just after the drift correction.
    b.builder->FilterRecords();
    b.builder->ToLocalFrame(offset);
    b.builder->Resample();
    b.builder->Smooth();
    const testsupport::TruthLap* first = nullptr;
    const testsupport::TruthLap* last = nullptr;
    for (const testsupport::TruthLap& lap : c.truth.laps) {
        if (lap.flying) {
            first = first == nullptr ? &lap : first;
            last = &lap;
        }
    }
    // Needs two different flying laps. It also fails when there is none, as both pointers are then
    // null and equal, so the lambda below does not follow a null pointer.
    ASSERT_NE(first, last);
    const auto heightAt = [&](const testsupport::TruthLap* lap) {
        SGpsSample s;
        b.track->GetSampleAtTime(c.options.startClockMs + lap->startMs, s);
        return s.posUp;
    };
    const double before = heightAt(last) - heightAt(first);
    b.builder->CorrectAltitudeDrift();
    const double after = heightAt(last) - heightAt(first);
    // The drift grows evenly over the session, so two start-line passes differ by their share of
    // it: passes 100 s apart in a 300 s session would differ by 1 m.
    const double expectedDrift = 3.0 * (last->startMs - first->startMs) / c.truth.durationMs;
    EXPECT_NEAR(before, expectedDrift, 0.3);
    // Guards the test itself: the drift between the two laps must be large enough for its removal
    // to mean something.
    EXPECT_GT(std::fabs(before), 1.5);
    EXPECT_LT(std::fabs(after), 0.3);
}

} // namespace

namespace {

// Heading and slope average the velocities and positions of n = 2a + 1 samples, a = 10 on
// tracks of more than 20 samples, else (count - 1) / 2. In a long track the average is centred
// on the sample; in the middle of a track of 2a + 1 samples it holds every sample but the first,
// with the middle one twice (the ring starts with a + 1 copies of the first sample, then each
// sample replaces the oldest entry with the one a places ahead, up to the last).
TEST(CGPSTrackBuilder, AveragingLengthFollowsTheTrackLength) {
    struct Case {
        const char* what;
        double durationS; // at 4 fixes per second, one sample per fix
        std::size_t probe;
        std::vector<std::size_t> averaged; // the samples averaged at the probe
    };
    const auto range = [](std::size_t from, std::size_t to) {
        std::vector<std::size_t> v;
        for (std::size_t i = from; i <= to; ++i) {
            v.push_back(i);
        }
        return v;
    };
    // Traced for a = 4: the ring starts as five copies of sample 0 and samples 1 to 4. The first
    // step puts in sample 4 once more, the next ones 5 to 8. By sample 4 the five copies of 0 are
    // gone, which leaves 1 to 8 with 4 twice.
    std::vector<std::size_t> nine = range(1, 8);
    nine.push_back(4);
    std::vector<std::size_t> twentyOne = range(1, 20);
    twentyOne.push_back(10);
    const Case cases[] = {{"161 samples: over 21, centred", 40, 80, range(70, 90)},
                          {"21 samples: over 21", 5, 10, twentyOne},
                          {"9 samples: over 9", 2, 4, nine}};
    const SGpsFitSettings oneSamplePerFix{2, 2, 2, 0, 2};
    GpsPathOptions o;
    o.kind = GpsPathKind::CircleRight;
    o.speed = 20;
    o.radius = 50; // 0.1 rad between samples, so the averaged set shows in the heading
    o.hz = 4;
    o.startEast = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        o.durationS = c.durationS;
        Built b = Build(o, false);
        const auto& e = b.trajectory.originEcef;
        CGPSTrackBuilder builder(b.raw.get(), b.track.get(), &oneSamplePerFix, {e[0], e[1], e[2]});
        double offset = 0;
        builder.BuildTrack(offset, 2.0F, 1);
        const std::vector<SGpsSample>& s = b.track->samples;
        // Confirms that these settings give one sample per fix; the probe and the averaged indices
        // count on it.
        ASSERT_EQ(s.size(), b.trajectory.records.size());
        ExpectAllFinite(*b.track);
        double sumE = 0, sumN = 0;
        for (std::size_t i : c.averaged) {
            sumE += s[i].velEast;
            sumN += s[i].velNorth;
        }
        const SGpsSample& p = s[c.probe];
        EXPECT_NEAR(p.heading, std::atan2(sumE, sumN), 1e-9);
        // latAcc divides by the averaged horizontal speed G = |sum| / n; the accelerations come
        // from the five samples around the probe with weights 1/8, 3/8, 3/8, 1/8.
        const double g = std::hypot(sumE, sumN) / static_cast<double>(c.averaged.size());
        const double w[] = {0.125, 0.375, 0.375, 0.125};
        double accE = 0, accN = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            // Four intervals between five samples, from probe - 2 to probe + 2. The weights add up
            // to 1 and favour the two intervals next to the probe.
            const SGpsSample& s1 = s[c.probe - 2 + j];
            const SGpsSample& s2 = s[c.probe - 1 + j];
            const double t = (static_cast<double>(s2.iTOW) - s1.iTOW) / 1000.0;
            accE += w[j] * (s2.velEast - s1.velEast) / t;
            accN += w[j] * (s2.velNorth - s1.velNorth) / t;
        }
        // The numerator is the cross product of the probe's own velocity with the acceleration,
        // positive for a right turn. Only the divisor uses the averaged velocity.
        EXPECT_NEAR(p.latAcc, (accE * p.velNorth - p.velEast * accN) / g, 1e-9);
    }
    // The long circle against the closed form: the mean of 21 velocity vectors 0.1 rad apart
    // is G = v sin(21 w dt / 2) / (21 sin(w dt / 2)), 17 % below v; the weighted differences of
    // exact velocities give v w sinc(w dt / 2) (cos(1.5 w dt) / 4 + 3 cos(w dt / 2) / 4).
    {
        o.durationS = 40;
        Built b = Build(o, false);
        const auto& e = b.trajectory.originEcef;
        CGPSTrackBuilder builder(b.raw.get(), b.track.get(), &oneSamplePerFix, {e[0], e[1], e[2]});
        double offset = 0;
        builder.BuildTrack(offset, 2.0F, 1);
        const double v = 20, r = 50, wdt = v / r * 0.25;
        // Here w dt = 0.1, so G is about 16.53 m/s and the weighted acceleration about 7.97 m/s^2.
        // The expected latAcc is then 7.97 * 20 / 16.53 = 9.64, well above the true v^2 / R = 8.
        const double g = v * std::sin(21 * wdt / 2) / (21 * std::sin(wdt / 2));
        const double acc = v * v / r * std::sin(wdt / 2) / (wdt / 2) *
                           (std::cos(1.5 * wdt) / 4 + 3 * std::cos(wdt / 2) / 4);
        const std::vector<SGpsSample>& s = b.track->samples;
        for (std::size_t i = 30; i + 30 < s.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(s[i].latAcc, acc * v / g, 0.005 * acc * v / g);
        }
    }
    // Two samples average over one, but never fill the five-sample window: nothing is derived,
    // every sample copies the zeros of the start, and the box is the empty one.
    {
        o.durationS = 0.25;
        Built b = Build(o, false);
        const auto& e = b.trajectory.originEcef;
        CGPSTrackBuilder builder(b.raw.get(), b.track.get(), &oneSamplePerFix, {e[0], e[1], e[2]});
        double offset = 0;
        builder.BuildTrack(offset, 2.0F, 1);
        const std::vector<SGpsSample>& s = b.track->samples;
        ASSERT_EQ(s.size(), 2U);
        ExpectAllFinite(*b.track);
        for (std::size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(s[i].speed, 20.0, 0.05); // the resampled speed
            for (double d :
                 {s[i].distance, s[i].heading, s[i].slope, s[i].gyro, s[i].latAcc, s[i].lonAcc}) {
                EXPECT_EQ(d, 0.0);
            }
        }
        // Pairs of minimum and maximum for the three axes at their starting values, as no sample
        // was fully computed to widen them. The minima start at 1e10 so that any real position
        // would replace them.
        const double box[] = {1e10, 0, 1e10, 0, 1e10, 0};
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(b.track->boundingBox[i], box[i]) << i;
        }
    }
}

} // namespace

// A caller short of memory frees the run's fixes and the working records from the steps the
// builder names on: a build that has them spoilt there gives the same track to the bit.
TEST(CGPSTrackBuilder, WhatTheLaterStepsNoLongerReadMayGoAfterTheStepsNamed) {
    CircuitRun c = Circuit(testsupport::SessionVehicle::Car);
    c.options.noisePositionM = 1.0;
    c.options.noiseVelocityMS = 0.1;
    const Built whole = Build(c.options);
    // Built from the same options, so both runs start from equal records and a difference can come
    // only from the spoiling below.
    Built spoilt = Build(c.options, false);
    int stepsSeen = 0;
    spoilt.builder->BuildTrack(spoilt.altitudeOffset, 2.0F, 1, [&](int step, int) {
        ++stepsSeen;
        // The callback for a step has to come once that step has done its reading; otherwise the
        // spoilt values would get into the track.
        if (step == CGPSTrackBuilder::kLastStepReadingRun) {
            for (SNavSolData& r : spoilt.raw->records) {
                r.ecefX = r.ecefY = r.ecefZ = 1e9; // read again, these would move every sample
                r.timeMs = 0;
            }
        }
        if (step == CGPSTrackBuilder::kLastStepReadingAccepted) {
            // Swapping with an empty vector gives the memory back, as a caller short of memory
            // would want. clear() would keep the capacity allocated.
            std::vector<SNavSolData>().swap(spoilt.track->acceptedRecords);
        }
        if (step == CGPSTrackBuilder::kLastStepReadingLocal) {
            std::vector<SNavSolData>().swap(spoilt.track->localRecords);
        }
    });
    // Shows that each step was reported, so the three conditions above had their chance to fire.
    EXPECT_EQ(stepsSeen, CGPSTrackBuilder::kBuildSteps);
    EXPECT_EQ(spoilt.altitudeOffset, whole.altitudeOffset);
    ASSERT_GT(whole.track->samples.size(), 100U);
    ASSERT_EQ(spoilt.track->samples.size(), whole.track->samples.size());
    for (std::size_t i = 0; i < whole.track->samples.size(); ++i) {
        // Compares the stored form of each sample, exactly and without a tolerance; the index
        // tells where two tracks first part.
        ASSERT_EQ(spoilt.track->samples[i].Store(), whole.track->samples[i].Store()) << i;
    }
    EXPECT_EQ(spoilt.track->colours, whole.track->colours);
    EXPECT_EQ(spoilt.track->samplePeriodMs, whole.track->samplePeriodMs);
    EXPECT_EQ(spoilt.track->firstFix.x, whole.track->firstFix.x);
    EXPECT_EQ(spoilt.track->origin.x, whole.track->origin.x);
}
