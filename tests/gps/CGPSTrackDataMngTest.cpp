// The GPS data manager: the reference point of a build, the merge of raw runs into one track and
// its cache, the bad inputs every caller may give it, and tracks made from shapes.

#include "GpsManagerFixtures.h"
#include "GpsTestTracks.h"
#include "gps/CGPSFile.h"
#include "gps/CGPSTrackDataMng.h"
#include "gps/CParserException.h"
#include "gps/CVEKStreamBuffer.h"
#include "gps/Geodesy.h"
#include "platform/FileIo.h"
#include "support/TempDir.h"

#include <GeographicLib/Geocentric.hpp>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using testsupport::RrkNavSol;

constexpr double kUnit = static_cast<double>(0.01F); // the receiver's centimetre, decoded

RrkNavSol Fix(std::uint8_t fix, std::int32_t xCm, double speedMS, std::uint32_t pAccCm = 100) {
    RrkNavSol r;
    r.gpsFix = fix;
    r.ecefXCm = xCm;
    r.ecefYCm = 72200000;
    r.ecefZCm = 453700000;
    r.ecefVXCmS = static_cast<std::int32_t>(speedMS * 60);
    r.ecefVYCmS = static_cast<std::int32_t>(speedMS * 80); // 3-4-5: speed x 100 cm/s
    r.pAccCm = pAccCm;
    r.numSV = 8;
    return r;
}

TEST(CGPSTrackDataMng, ReferencePointAveragesTheAccurateFastestFixKind) {
    struct Case {
        const char* what;
        std::vector<std::vector<RrkNavSol>> runs;
        std::vector<std::int32_t> expectedXCm; // averaged; empty: (0, 0, 0)
    };
    const std::int32_t a = 441200000;
    const Case cases[] = {
        {"3D fixes faster than the threshold",
         {{Fix(3, a, 15), Fix(2, a + 500, 15), Fix(3, a + 1000, 5)}, {Fix(3, a + 300, 11)}},
         {a, a + 300}},
        {"only 2D fixes faster",
         {{Fix(3, a, 5), Fix(2, a + 200, 15), Fix(2, a + 600, 12)}},
         {a + 200, a + 600}},
        {"none faster: the first record", {{Fix(2, a + 70, 5), Fix(3, a, 9)}}, {a + 70}},
        // 2000 cm decodes with the single-precision centimetre to 19.9999996 m: still accurate.
        {"accuracy of 20 m or more excluded",
         {{Fix(3, a, 15, 2001), Fix(3, a + 400, 15, 2000), Fix(2, a, 15)}},
         {a + 400}},
        {"a first run without records", {{}, {Fix(3, a, 5)}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGPSTrackDataMng m;
        gpstest::ParseInto(m, gpstest::RrkOf(c.runs));
        const SXYZ r = m.ComputeReferencePoint(10.0F);
        if (c.expectedXCm.empty()) {
            EXPECT_EQ(r.Length(), 0.0);
            continue;
        }
        double sum = 0;
        for (std::int32_t x : c.expectedXCm) {
            sum += x * kUnit;
        }
        EXPECT_NEAR(r.x, sum / static_cast<double>(c.expectedXCm.size()), 1e-6);
        EXPECT_NEAR(r.y, 72200000 * kUnit, 1e-6);
        EXPECT_NEAR(r.z, 453700000 * kUnit, 1e-6);
    }
}

struct Merged {
    CGPSTrackDataMng manager;
    CVEKStreamBuffer cache;
    double altitudeOffset = 12345;
    std::vector<std::unique_ptr<CGPSTrackData>> alone; // each run built by itself
    SXYZ reference;
};

// Three runs at one place; the test gives start times to the first two.
void BuildMerged(Merged& m) {
    std::vector<std::vector<RrkNavSol>> runs;
    for (double duration : {60.0, 40.0, 20.0}) {
        runs.push_back(testsupport::SynthesiseGps(gpstest::CircleAt(45.6, 9.3, duration)).records);
    }
    const std::string bytes = gpstest::RrkOf(runs);
    gpstest::ParseInto(m.manager, bytes);
    m.reference = m.manager.ComputeReferencePoint(10.0F);
    for (std::size_t i = 0; i < m.manager.rawRuns->runs.size(); ++i) {
        auto t = std::make_unique<CGPSTrackData>(1);
        double offset = 0;
        CGPSTrackBuilder(m.manager.rawRuns->runs[i].get(), t.get(), nullptr, m.reference)
            .BuildTrack(offset, 2.0F, 1);
        m.alone.push_back(std::move(t));
    }
    m.manager.BuildTrackToGpkBuffer(m.cache, 3, {0, 300000}, m.altitudeOffset, 1, 10.0F, 2.0F);
}

std::string Stored(const SGpsSample& s) {
    const SGpsSample::Bytes b = s.Store();
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

TEST(CGPSTrackDataMng, BuildMergesTheRunsAtTheirStartTimesAndCachesTheTrack) {
    Merged m;
    BuildMerged(m);
    EXPECT_EQ(m.manager.rawRuns, nullptr);
    const CGPSTrackData* track = m.manager.FindTrack(3);
    ASSERT_NE(track, nullptr);
    const auto& first = m.alone[0]->samples;
    const auto& second = m.alone[1]->samples;
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // The third run has no start time: it is dropped.
    ASSERT_EQ(track->samples.size(), first.size() + second.size());
    for (std::size_t i = 0; i < track->samples.size(); ++i) {
        const bool late = i >= first.size();
        SGpsSample expected = late ? second[i - first.size()] : first[i];
        expected.timeMs += late ? 300000 : 0;
        ASSERT_EQ(Stored(track->samples[i]), Stored(expected)) << "sample " << i;
    }
    EXPECT_EQ(track->header.sampleCount, track->samples.size());
    EXPECT_EQ(track->origin.x, m.reference.x);
    EXPECT_EQ(track->referencePoint.z, m.reference.z);
    EXPECT_EQ(track->samplePeriodMs, 125);
    ASSERT_NE(track->fullRange, nullptr);

    // The altitude offset: the reference point's height above the geoid.
    double lat = 0, lon = 0, h = 0;
    GeographicLib::Geocentric::WGS84().Reverse(m.reference.x, m.reference.y, m.reference.z, lat,
                                               lon, h);
    EXPECT_NEAR(m.altitudeOffset, h - GeoidSeparation(lat, lon), 1e-6);

    // The buffer holds exactly what the cache writer makes of the track.
    CVEKStreamBuffer written;
    CGPSFile({}, m.manager.FindTrack(3)).WriteToBuffer(written);
    const std::string cached = gpstest::BytesOf(m.cache);
    EXPECT_EQ(cached, gpstest::BytesOf(written));

    // Read back by another manager: the same samples, the period recomputed.
    CGPSTrackDataMng other;
    const auto buffer = gpstest::BufferOf(cached);
    other.LoadGpkBuffer(*buffer, 3);
    const CGPSTrackData* read = other.FindTrack(3);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->samples.size(), track->samples.size());
    for (std::size_t i = 0; i < read->samples.size(); ++i) {
        ASSERT_EQ(Stored(read->samples[i]), Stored(track->samples[i])) << "sample " << i;
    }
    const double period = read->samples.back().timeMs / double(read->samples.size()) + 0.5;
    EXPECT_EQ(read->samplePeriodMs, static_cast<std::uint16_t>(period));
    EXPECT_NE(read->samplePeriodMs, 125);
}

TEST(CGPSTrackDataMng, BuildReportsItsProgressInOrder) {
    CGPSTrackDataMng m;
    std::vector<double> fractions;
    const auto record = [&](double f) { fractions.push_back(f); };
    const auto path = gpstest::CircleAt(45.6, 9.3, 10);
    const auto rrk = gpstest::BufferOf(gpstest::RrkOf(
        {testsupport::SynthesiseGps(path).records, testsupport::SynthesiseGps(path).records}));
    m.ParseRrkBuffer(*rrk, record);
    EXPECT_EQ(fractions.front(), 0.0);
    EXPECT_EQ(fractions.back(), 1.0);
    fractions.clear();
    CVEKStreamBuffer out;
    double offset = 0;
    m.BuildTrackToGpkBuffer(out, 1, {0, 20000}, offset, 1, 10.0F, 2.0F, record);
    ASSERT_GT(fractions.size(), 4U);
    EXPECT_EQ(fractions.front(), 0.0);
    EXPECT_EQ(fractions.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
}

TEST(CGPSTrackDataMng, OperationsWithoutATrackOrAfterClearDoNothing) {
    CGPSTrackDataMng m;
    gpstest::BuildInto(m, 1, gpstest::CircleAt(45.6, 9.3, 20));
    ASSERT_TRUE(m.HasSamples(1));
    for (int cleared = 0; cleared < 2; ++cleared) {
        SCOPED_TRACE(cleared != 0 ? "after Clear" : "code without a track");
        const std::uint16_t code = cleared != 0 ? 1 : 2;
        std::vector<KmlTrackPoint> kml;
        std::vector<GpxTrackPoint> gpx;
        EXPECT_FALSE(m.HasSamples(code));
        EXPECT_TRUE(m.GetGpsChannelArrays(code).empty());
        EXPECT_FALSE(m.ResampleToChannels(code, {10, 100, 0}, 0.0F));
        EXPECT_FALSE(m.ExportKmlPoints(code, kml));
        EXPECT_FALSE(m.ExportGpxPoints(code, gpx));
        EXPECT_TRUE(kml.empty() && gpx.empty());
        m.AlignToNearbyTrack(code);
        m.UpdateLapBoxes(code, {1000, 9000}, 1);
        m.BuildLapLines(code, {1000, 9000});
        m.AlignAllByArea(1);
        CVEKStreamBuffer out;
        double offset = 7;
        m.BuildTrackToGpkBuffer(out, code, {0}, offset, 1, 10.0F, 2.0F);
        EXPECT_EQ(out.GetSize(), 0U);
        EXPECT_EQ(offset, 7.0);
        EXPECT_EQ(m.FindTrack(code), nullptr);
        m.Clear();
        EXPECT_EQ(m.trackMap, nullptr);
        EXPECT_EQ(m.fitSettings, nullptr);
    }
    // Cleared, nothing reads or registers anything any more.
    const double xs[] = {0, 1};
    m.BuildTrackFromShape(xs, xs, xs, 2, 45.6, 9.3);
    gpstest::ParseInto(m, gpstest::RrkOf({{Fix(3, 441200000, 15)}}));
    EXPECT_EQ(m.rawRuns, nullptr);
    EXPECT_FALSE(m.HasSamples(1));
    m.ClearOriginsAndAreas();
    m.ReleaseRetiredTracks();
}

TEST(CGPSTrackDataMng, UnreadableFilesRaiseTheirCodeAndLeaveTheManagerUsable) {
    testsupport::TempDir dir;
    const auto records = testsupport::SynthesiseGps(gpstest::CircleAt(45.6, 9.3, 5)).records;
    std::vector<testsupport::RrkRun> runs(2);
    runs[0].records = records;
    runs[1].records = records;
    const std::string rrk = testsupport::WriteRrk(runs);
    // Cut inside the second run's records: the first run is read whole.
    const std::size_t cut = testsupport::RrkRecordOffset(runs, 1, 3) + 10;
    testsupport::WriteBytes(dir.File("cut.rrk"), testsupport::Truncated(rrk, cut));
    CGPSTrackDataMng m;
    struct Case {
        const char* what;
        std::function<void()> call;
        ParserError code;
    };
    const Case cases[] = {
        {"missing .rrk", [&] { m.ParseRrkFile(dir.File("none.rrk")); }, ParserError::OpenRaw},
        {"truncated .rrk", [&] { m.ParseRrkFile(dir.File("cut.rrk")); }, ParserError::RawStructure},
        {"missing .gpk", [&] { m.LoadGpkFile(dir.File("none.gpk"), 4); }, ParserError::OpenGps},
        {"a folder as .gpk", [&] { m.LoadGpkFile(dir.Path(), 4); }, ParserError::OpenGps},
        {"truncated .gpk buffer",
         [&] {
             auto b = gpstest::BufferOf(std::string(100, 'P'));
             m.LoadGpkBuffer(*b, 4);
         },
         ParserError::GpsStructure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            ADD_FAILURE() << "no exception";
        } catch (const CParserException& e) {
            EXPECT_EQ(e.GetCode(), static_cast<int>(c.code));
        }
    }
    // The truncated raw file's first run stays until the next parse; the failed cache read left
    // an empty track registered.
    ASSERT_NE(m.rawRuns, nullptr);
    ASSERT_GE(m.rawRuns->runs.size(), 1U);
    EXPECT_EQ(m.rawRuns->runs[0]->records.size(), records.size());
    ASSERT_NE(m.FindTrack(4), nullptr);
    EXPECT_FALSE(m.HasSamples(4));
    // And the manager goes on working.
    CVEKStreamBuffer out;
    double offset = 0;
    m.BuildTrackToGpkBuffer(out, 5, {0}, offset, 1, 10.0F, 2.0F);
    EXPECT_TRUE(m.HasSamples(5));
    EXPECT_GT(out.GetSize(), 0U);
}

TEST(CGPSTrackDataMng, AFailedCacheWriteKeepsTheOldFileAndTheBuiltTrack) {
    testsupport::TempDir dir;
    const std::string path = dir.File("test.gpk");
    testsupport::WriteBytes(path, "old cache bytes");
    CGPSTrackDataMng m;
    gpstest::ParseInto(
        m, gpstest::RrkOf({testsupport::SynthesiseGps(gpstest::CircleAt(45.6, 9.3, 10)).records}));
    {
        platform::ScopedWriteFault fault([&](const std::string& p) { return p == path; });
        double offset = 0;
        try {
            m.BuildTrackToGpkFile(path, 2, {0}, offset, 1, 10.0F, 2.0F);
            ADD_FAILURE() << "no exception";
        } catch (const CParserException& e) {
            EXPECT_EQ(e.GetCode(), static_cast<int>(ParserError::OpenGps));
        }
    }
    EXPECT_EQ(testsupport::ReadBytes(path), "old cache bytes");
    EXPECT_TRUE(m.HasSamples(2));
    EXPECT_EQ(m.rawRuns, nullptr);

    // Written for real, the file holds the cache of the track.
    gpstest::ParseInto(
        m, gpstest::RrkOf({testsupport::SynthesiseGps(gpstest::CircleAt(45.6, 9.3, 10)).records}));
    double offset = 0;
    m.BuildTrackToGpkFile(path, 2, {0}, offset, 1, 10.0F, 2.0F);
    CVEKStreamBuffer expected;
    CGPSFile({}, m.FindTrack(2)).WriteToBuffer(expected);
    EXPECT_EQ(testsupport::ReadBytes(path), gpstest::BytesOf(expected));
    CGPSTrackDataMng reader;
    reader.LoadGpkFile(path, 9);
    EXPECT_EQ(reader.FindTrack(9)->samples.size(), m.FindTrack(2)->samples.size());
    EXPECT_TRUE(IsFileReadable(path));
    EXPECT_FALSE(IsFileReadable(dir.File("none.gpk")));
    EXPECT_FALSE(IsFileReadable(dir.Path()));
}

TEST(CGPSTrackDataMng, ShapeTrackSamplesEvery125Ms) {
    CGPSTrackDataMng m;
    const double east[] = {1, 2, 3};
    const double north[] = {4, 5, 6};
    const double up[] = {0, 0.5, 1};
    m.BuildTrackFromEnuPoints(east, north, up, 3, 45.6, 9.3);
    const CGPSTrackData* t = m.FindTrack(1);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->samples.size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(t->samples[i].timeMs, 125 * i);
        EXPECT_EQ(t->samples[i].posEast, east[i]);
        EXPECT_EQ(t->samples[i].posNorth, north[i]);
        EXPECT_EQ(t->samples[i].posUp, up[i]);
        EXPECT_EQ(t->colours[i], kDefaultGpsColour);
    }
    EXPECT_EQ(t->samplePeriodMs, 83); // 250 / 3 + 0.5, truncated
    EXPECT_EQ(t->referencePoint.x, 45.6);
    EXPECT_EQ(t->referencePoint.y, 9.3);
    EXPECT_EQ(t->referencePoint.z, 0.0);
    SXYZ origin;
    GeodeticToEcef(45.6, 9.3, 0.0, origin);
    EXPECT_EQ(t->origin.x, origin.x);
    EXPECT_EQ(t->header.originZ, origin.z);
    ASSERT_NE(t->fullRange, nullptr);
    // A count beyond the arrays is held to them.
    m.BuildTrackFromShape(east, north, up, 10, 45.6, 9.3);
    EXPECT_EQ(m.FindTrack(1)->samples.size(), 3U);
}

} // namespace
