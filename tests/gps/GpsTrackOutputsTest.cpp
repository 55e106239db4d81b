// The GPS channels made from a track (against an interpolation written here) and the geodetic
// point lists (against GeographicLib).

#include "GpsManagerFixtures.h"
#include "gps/CGPSTrackDataMng.h"
#include "gps/Geodesy.h"
#include "gps/GpsTrackOutputs.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/LocalCartesian.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Derives the channels from one value by different factors, so a channel filled from the wrong
// field gives a wrong number. The height also starts from 100 and not from 0.
SGpsSample Sample(std::uint32_t t, double v, std::uint8_t numSV = 7) {
    SGpsSample s;
    s.timeMs = t;
    s.speed = v;
    s.latAcc = 2 * v;
    s.lonAcc = -v;
    s.slope = v / 100;
    s.heading = v / 10;
    s.gyro = v / 20;
    s.posUp = 100 + v;
    s.numSV = numSV;
    return s;
}

std::unique_ptr<CGPSTrackData> TrackOf(const std::vector<SGpsSample>& samples) {
    auto t = std::make_unique<CGPSTrackData>(1);
    for (const SGpsSample& s : samples) {
        t->AddSample(s);
    }
    return t;
}

// The reference: the last sample at or before t and the next one, weighted by time; the ends
// held outside the track.
std::array<double, 8> Expected(const std::vector<SGpsSample>& s, double t, double offset) {
    // After the loop q is the index of the first sample later than t, or the sample count if there
    // is none.
    std::size_t q = 0;
    while (q < s.size() && s[q].timeMs <= t) {
        ++q;
    }
    // Before the first sample both references name that sample, and past the end both name the
    // last one. The weight then stays 0, which holds the end value and avoids a division by zero.
    const SGpsSample& a = s[q == 0 ? 0 : std::min(q - 1, s.size() - 1)];
    const SGpsSample& b = s[std::min(q, s.size() - 1)];
    double w = 0;
    if (&a != &b && t > s.front().timeMs) {
        // The share of the later sample. At 3000 between samples at 0 and 4000 it is 0.75, so
        // speeds 2 and 10 give 0.25 * 2 + 0.75 * 10 = 8.
        w = (t - a.timeMs) / (static_cast<double>(b.timeMs) - a.timeMs);
    }
    const auto mix = [&](double SGpsSample::*f) { return (1 - w) * (a.*f) + w * (b.*f); };
    // The position in this array is the channel's key in channelArrays. A satellite count is taken
    // whole from the nearer sample, with a tie going to the earlier one, and the altitude offset
    // is added to the height alone.
    return {mix(&SGpsSample::speed),  static_cast<double>(w <= 0.5 ? a.numSV : b.numSV),
            mix(&SGpsSample::latAcc), mix(&SGpsSample::lonAcc),
            mix(&SGpsSample::slope),  mix(&SGpsSample::heading),
            mix(&SGpsSample::gyro),   mix(&SGpsSample::posUp) + offset};
}

TEST(MakeGpsChannels, ResamplesEveryChannelAtTheRequestedRate) {
    // Irregular times from 1.37 s to 47 s, a 60 s request at 10 per second.
    std::mt19937 rng(5);
    // Gaps of 20 to 260 ms lie on both sides of the 100 ms output spacing, so some output steps
    // pass over several samples and others stay between the same two.
    std::uniform_int_distribution<int> step(20, 260);
    std::uniform_real_distribution<double> value(-30, 30);
    std::vector<SGpsSample> samples;
    for (std::uint32_t t = 1370; t < 47000; t += static_cast<std::uint32_t>(step(rng))) {
        samples.push_back(Sample(t, value(rng), static_cast<std::uint8_t>(4 + t % 7)));
    }
    auto track = TrackOf(samples);
    // An array left from earlier under a key in use; the call must replace it and not append to
    // it.
    track->channelArrays[3] = {1, 2, 3}; // replaced
    // Ten values per second and 600 values, so value i belongs to time 100 * i ms and the last one
    // to 59.9 s.
    ASSERT_TRUE(MakeGpsChannels(*track, {10, 600, 0}, 250.5F));
    ASSERT_EQ(track->channelArrays.size(), 8U);
    for (const auto& [kind, values] : track->channelArrays) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(values.size(), 600U);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const double expected = Expected(samples, 100.0 * i, 250.5)[kind];
            // Outputs are single precision, so the tolerance grows with the value once its
            // magnitude exceeds 1.
            ASSERT_NEAR(values[i], expected, 1e-5 * std::max(1.0, std::fabs(expected)))
                << "value " << i;
        }
    }
    // Before the track: its first sample; after it: its last.
    EXPECT_EQ(track->channelArrays[0][0], static_cast<float>(samples.front().speed));
    // Value 13 stands for 1300 ms, still before the first sample at 1370 ms; value 14 is the first
    // that can be interpolated.
    EXPECT_EQ(track->channelArrays[0][13], static_cast<float>(samples.front().speed));
    EXPECT_EQ(track->channelArrays[0][599], static_cast<float>(samples.back().speed));
    EXPECT_EQ(track->channelArrays[7][599], static_cast<float>(samples.back().posUp + 250.5));
}

TEST(MakeGpsChannels, InterpolatesPlainNumbersAndTakesTheNearerSatellites) {
    struct Case {
        const char* what;
        std::vector<SGpsSample> samples;
        std::uint32_t atMs; // one value per second: the request's value atMs / 1000
        int kind;
        float expected;
    };
    // The two headings lie just either side of the jump at pi, the case where angular and plain
    // averaging differ.
    SGpsSample east = Sample(1000, 0);
    east.heading = 3.1;
    SGpsSample west = Sample(2000, 0);
    west.heading = -3.1;
    // clang-format off
    const Case cases[] = {
        {"heading across +-pi is a plain number",
         {Sample(0, 0), east, west, Sample(9000, 0)}, 1000, 5, 3.1F},
        {"satellites of the earlier side at the middle",
         {Sample(0, 0, 5), Sample(2000, 0, 9), Sample(4000, 0, 11)}, 1000, 1, 5.0F},
        {"satellites of the later side past it",
         {Sample(0, 0, 5), Sample(1800, 0, 9), Sample(4000, 0, 11)}, 1000, 1, 9.0F},
        {"speed between two samples", {Sample(0, 2), Sample(4000, 10)}, 3000, 0, 8.0F},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto track = TrackOf(c.samples);
        // Five values at one per second cover 0 to 4 s, so atMs / 1000 is the index. At 1000 ms
        // between samples at 0 and 1800 the weight is about 0.56, which picks the later satellite
        // count.
        ASSERT_TRUE(MakeGpsChannels(*track, {1, 5, 0}, 0.0F));
        EXPECT_FLOAT_EQ(track->channelArrays[c.kind][c.atMs / 1000], c.expected);
    }
    // Half-way between the headings: 0, not pi.
    auto track = TrackOf({east, west});
    ASSERT_TRUE(MakeGpsChannels(*track, {2, 4, 0}, 0.0F));
    // Value 3 at two per second is 1500 ms, the exact middle, where (3.1 - 3.1) / 2 is 0.
    EXPECT_NEAR(track->channelArrays[5][3], 0.0F, 1e-6);
}

TEST(MakeGpsChannels, RefusesARateOfZeroAndMakesEmptyArraysForNoValues) {
    auto track = TrackOf({Sample(0, 1), Sample(100, 2)});
    track->channelArrays[0] = {4};
    EXPECT_FALSE(MakeGpsChannels(*track, {0, 100, 0}, 0.0F));
    // A refused request leaves the existing arrays alone. The request for no values below succeeds
    // and does replace them.
    EXPECT_EQ(track->channelArrays.size(), 1U);
    ASSERT_TRUE(MakeGpsChannels(*track, {10, 0, 0}, 0.0F));
    ASSERT_EQ(track->channelArrays.size(), 8U);
    for (const auto& [kind, values] : track->channelArrays) {
        EXPECT_TRUE(values.empty()) << kind;
    }
    CGPSTrackData empty(2);
    // A track without samples has no end value to hold, so the call fails and adds no arrays.
    EXPECT_FALSE(MakeGpsChannels(empty, {10, 100, 0}, 0.0F));
    EXPECT_TRUE(empty.channelArrays.empty());
}

TEST(MakeKmlPoints, GivesEverySampleItsLatitudeLongitudeAndHeightAboveTheGeoid) {
    CGPSTrackDataMng m;
    (void)gpstest::BuildInto(m, 4, gpstest::CircleAt(-33.9, 151.2, 30));
    CGPSTrackData* track = m.FindTrack(4);
    // The edit is made on the track inside the manager, so it must show up in the points collected
    // from it below.
    track->samples[3].gpsFix = 2; // carried into the GPX point
    const SXYZ& r = track->referencePoint;
    double lat0 = 0, lon0 = 0, h0 = 0;
    GeographicLib::Geocentric::WGS84().Reverse(r.x, r.y, r.z, lat0, lon0, h0);
    // The frame is rebuilt from the reference point by GeographicLib alone. Its origin height is
    // the ellipsoidal one that Reverse returned, so no geoid correction belongs here.
    const GeographicLib::LocalCartesian frame(lat0, lon0, h0);
    std::vector<KmlTrackPoint> kml(1); // appended after what is there
    std::vector<GpxTrackPoint> gpx;
    ASSERT_TRUE(m.CollectKmlPoints(4, kml));
    ASSERT_TRUE(m.CollectGpxPoints(4, gpx));
    ASSERT_EQ(kml.size(), track->samples.size() + 1);
    ASSERT_EQ(gpx.size(), track->samples.size());
    for (std::size_t i = 0; i < gpx.size(); ++i) {
        const SGpsSample& s = track->samples[i];
        double lat = 0, lon = 0, h = 0;
        frame.Reverse(s.posEast, s.posNorth, s.posUp, lat, lon, h);
        // The separation is looked up at the sample's own position and not at the origin, since
        // the two could round to different nodes.
        const double altitude = h - GeoidSeparation(lat, lon);
        const KmlTrackPoint& k = kml[i + 1];
        ASSERT_NEAR(k.latitude, lat, 1e-9) << i;
        ASSERT_NEAR(k.longitude, lon, 1e-9) << i;
        ASSERT_NEAR(k.height, altitude, 1e-6) << i;
        const GpxTrackPoint& g = gpx[i];
        // Compared exactly, unlike the check against GeographicLib, because both lists must carry
        // the same computed position.
        ASSERT_EQ(g.latitude, k.latitude);
        ASSERT_EQ(g.longitude, k.longitude);
        ASSERT_EQ(g.elevation, k.height);
        ASSERT_EQ(g.time, s.timeMs);
        ASSERT_EQ(g.fix, s.gpsFix);
        ASSERT_EQ(g.satellites, s.numSV);
    }
    EXPECT_EQ(gpx[3].fix, 2);
    EXPECT_GT(gpx[5].satellites, 0);
}

TEST(MakeKmlPoints, LeavesOutSamplesWithoutAGeodeticPosition) {
    auto track = std::make_unique<CGPSTrackData>(1);
    SXYZ r;
    GeodeticToEcef(0.0, 0.0, 0.0, r);
    track->referencePoint = r;
    SGpsSample centre; // straight down to the earth's centre
    // At latitude 0, longitude 0 the up axis points straight away from the centre, so going down
    // by the length of the reference vector lands on it.
    centre.posUp = -r.Length();
    SGpsSample near;
    near.posEast = 10;
    track->AddSample(centre);
    track->AddSample(near);
    std::vector<KmlTrackPoint> points;
    MakeKmlPoints(*track, points);
    ASSERT_EQ(points.size(), 1U);
    // Ten metres east on the equator is 10 / 6378137 radians, about 9e-5 degrees. The 18 m geoid
    // separation in the reference point shifts this by roughly 2.5e-10 degrees, which is within
    // the tolerance.
    EXPECT_NEAR(points[0].longitude, 10 / 6378137.0 * 180 / 3.14159265358979, 1e-9);
}

} // namespace
