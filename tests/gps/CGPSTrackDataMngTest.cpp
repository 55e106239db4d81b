// The GPS data manager: the reference point of a build, the merge of raw runs into one track and
// its cache, the bad inputs every caller may give it, running out of memory, and tracks made from
// shapes.

#include "GpsManagerFixtures.h"
#include "GpsTestTracks.h"
#include "gps/CGPSFile.h"
#include "gps/CGPSTrackDataMng.h"
#include "gps/CParserException.h"
#include "gps/CVEKStreamBuffer.h"
#include "gps/Geodesy.h"
#include "platform/AllocationFailure.h"
#include "platform/FileIo.h"
#include "support/AllocationFault.h"
#include "support/TempDir.h"

#include <GeographicLib/Geocentric.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::RrkNavSol;

// The single-precision 0.01 widens to about 0.0099999997765, and the expected values must use that
// same constant. With an exact 0.01, an x of 441200000 cm would come out about 0.099 m away, far
// outside the 1e-6 tolerance of the checks.
constexpr double kUnit = static_cast<double>(0.01F); // the receiver's centimetre, decoded

// Makes one receiver record whose y and z are the same in each call, so x alone tells which
// records entered an average. A speed of 15 gives velocity components of 900 and 1200 cm/s, whose
// length is 1500 cm/s or 15 m/s. The default accuracy of 100 cm lies well inside the 20 m limit.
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

// The threshold is 10 m/s in each case. In the first case the 3D fixes at 15 and 11 m/s count,
// from both runs, while the 2D fix at 15 m/s is ignored because fast 3D fixes exist, and the 3D
// fix at 5 m/s is too slow. The fast 2D fixes are averaged only when no 3D fix qualifies, and the
// very first record serves when neither kind does.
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
        // The last case has a slow fix in its second run only. The fallback looks for the first
        // record of the first run, finds none there, and the result is the zero vector. Leaving
        // the loop here also keeps the division below from dividing by an empty list's size.
        if (c.expectedXCm.empty()) {
            EXPECT_EQ(r.Length(), 0.0);
            continue;
        }
        double sum = 0;
        for (std::int32_t x : c.expectedXCm) {
            sum += x * kUnit;
        }
        // Each centimetre value is scaled before it is added, then the sum is divided by the
        // count. For the first case that is the mean of a and a + 300, so a + 150 cm in decoded
        // metres.
        EXPECT_NEAR(r.x, sum / static_cast<double>(c.expectedXCm.size()), 1e-6);
        EXPECT_NEAR(r.y, 72200000 * kUnit, 1e-6);
        EXPECT_NEAR(r.z, 453700000 * kUnit, 1e-6);
    }
}

// Everything one merge test needs: the manager after its build, the cache it wrote, and each run
// built separately with the same settings. The separate tracks are the yardstick against which the
// merged samples are compared.
struct Merged {
    CGPSTrackDataMng manager;
    CVEKStreamBuffer cache;
    // Starts at a value the reference place cannot give, so a build that left the offset unwritten
    // would fail the later check.
    double altitudeOffset = 12345;
    std::vector<std::unique_ptr<CGPSTrackData>> alone; // each run built by itself
    SXYZ reference;
};

// Three runs at one place; the test gives start times to the first two.
void BuildMerged(Merged& m) {
    // The runs differ in length, 60, 40 and 20 seconds, so a swapped or wrongly dropped run shows
    // up in the merged sample count.
    std::vector<std::vector<RrkNavSol>> runs;
    for (double duration : {60.0, 40.0, 20.0}) {
        runs.push_back(testsupport::SynthesiseGps(gpstest::CircleAt(45.6, 9.3, duration)).records);
    }
    const std::string bytes = gpstest::RrkOf(runs);
    gpstest::ParseInto(m.manager, bytes);
    // This and the separate builds below must come before the merge, because a finished build
    // leaves the manager without raw runs. The threshold of 10 is the one passed to the merge, so
    // both work from the same reference point.
    m.reference = m.manager.ComputeReferencePoint(10.0F);
    for (std::size_t i = 0; i < m.manager.rawRuns->runs.size(); ++i) {
        auto t = std::make_unique<CGPSTrackData>(1);
        double offset = 0;
        // The same reference point and the same last two values as in the merge make the samples
        // comparable byte for byte. No progress callback is passed.
        CGPSTrackBuilder(m.manager.rawRuns->runs[i].get(), t.get(), nullptr, m.reference)
            .BuildTrack(offset, 2.0F, 1);
        m.alone.push_back(std::move(t));
    }
    // Two start times for three runs: the first run starts at 0 ms and the second at 300000 ms,
    // well after the first run's 60 seconds have ended.
    EXPECT_TRUE(
        m.manager.BuildTrackToGpkBuffer(m.cache, 3, {0, 300000}, m.altitudeOffset, 1, 10.0F, 2.0F)
            .Succeeded());
}

// Turns a sample into its stored bytes, so that two samples can be compared over everything that
// is saved. The length is passed explicitly because the bytes may contain zeros, at which a plain
// C string would end.
std::string Stored(const SGpsSample& s) {
    const SGpsSample::Bytes b = s.Store();
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// Rebuilds the expected merge by hand from the separately built runs, then checks the cache in
// both directions: against the writer's output, and by loading it into a second manager.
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
    // Indexes below the first run's size map to that run, the rest to the second run after
    // subtracting that size. A second-run sample at 1000 ms is expected at 301000 ms, with its
    // distance raised by the first run's final distance.
    for (std::size_t i = 0; i < track->samples.size(); ++i) {
        const bool late = i >= first.size();
        SGpsSample expected = late ? second[i - first.size()] : first[i];
        expected.timeMs += late ? 300000 : 0;
        // The second run's distance goes on from the first run's last one.
        expected.distance += late ? first.back().distance : 0.0;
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
    EXPECT_TRUE(other.LoadGpkBuffer(*buffer, 3).Succeeded());
    const CGPSTrackData* read = other.FindTrack(3);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->samples.size(), track->samples.size());
    for (std::size_t i = 0; i < read->samples.size(); ++i) {
        ASSERT_EQ(Stored(read->samples[i]), Stored(track->samples[i])) << "sample " << i;
    }
    // A loaded track gets its period from the last time divided by the sample count, rounded to
    // the nearest millisecond. The gap between the runs is spread over the samples: 800 samples
    // ending at 340000 ms, for example, would give 425. That is why the value must differ from the
    // 125 of the freshly built track.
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
    EXPECT_TRUE(m.ParseRrkBuffer(*rrk, record).Succeeded());
    EXPECT_EQ(fractions.front(), 0.0);
    EXPECT_EQ(fractions.back(), 1.0);
    // Parsing and building each report their own sequence from 0 to 1. Without clearing, the step
    // back from 1 to 0 would break the sorted check below.
    fractions.clear();
    CVEKStreamBuffer out;
    double offset = 0;
    EXPECT_TRUE(
        m.BuildTrackToGpkBuffer(out, 1, {0, 20000}, offset, 1, 10.0F, 2.0F, record).Succeeded());
    // More than four reports means that the build also reports between its two ends, rather than
    // only the mandatory 0 and 1.
    ASSERT_GT(fractions.size(), 4U);
    EXPECT_EQ(fractions.front(), 0.0);
    EXPECT_EQ(fractions.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
}

TEST(CGPSTrackDataMng, AnHourLongBuildReportsItsProgressAtLeastEveryPercent) {
    CGPSTrackDataMng m;
    const auto rrk = gpstest::BufferOf(
        gpstest::RrkOf({testsupport::SynthesiseGps(gpstest::CircleAt(45.6, 9.3, 3600)).records}));
    ASSERT_TRUE(m.ParseRrkBuffer(*rrk).Succeeded());
    std::vector<double> fractions;
    CVEKStreamBuffer out;
    double offset = 0;
    ASSERT_TRUE(m.BuildTrackToGpkBuffer(out, 1, {0}, offset, 1, 10.0F, 2.0F, [&](double f) {
                     fractions.push_back(f);
                 }).Succeeded());
    ASSERT_GE(fractions.size(), 100U);
    EXPECT_EQ(fractions.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    // No step of the bar is larger than a few percent.
    double widest = 0;
    // A count of at least 100 reports would also hold if they were bunched at one end. The widest
    // gap between neighbours rules that out by requiring steps below a tenth of the bar.
    for (std::size_t i = 1; i < fractions.size(); ++i) {
        widest = std::max(widest, fractions[i] - fractions[i - 1]);
    }
    EXPECT_LT(widest, 0.1);
}

TEST(CGPSTrackDataMng, AMergedTracksDistanceGoesOnAcrossItsRuns) {
    CGPSTrackDataMng m;
    std::vector<std::vector<RrkNavSol>> runs;
    for (double duration : {30.0, 20.0, 25.0}) {
        runs.push_back(testsupport::SynthesiseGps(gpstest::CircleAt(45.6, 9.3, duration)).records);
    }
    gpstest::ParseInto(m, gpstest::RrkOf(runs));
    CVEKStreamBuffer out;
    double offset = 0;
    // The start times leave long pauses after runs of 30 and 20 seconds. Time jumps across a
    // pause, but distance must not.
    const std::vector<std::uint32_t> starts{0, 100000, 200000};
    ASSERT_TRUE(m.BuildTrackToGpkBuffer(out, 1, starts, offset, 1, 10.0F, 2.0F).Succeeded());
    const CGPSTrackData* track = m.FindTrack(1);
    ASSERT_NE(track, nullptr);
    const std::vector<SGpsSample>& s = track->samples;
    ASSERT_GT(s.size(), 100U);
    // Counts the run starts passed after the first one, so its value plus one is the index of the
    // next start to look for. The size test in the loop keeps that index inside the list once the
    // last run has been reached.
    std::size_t runStarts = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        ASSERT_GE(s[i].distance, s[i - 1].distance) << "sample " << i;
        if (runStarts + 1 < starts.size() && s[i].timeMs >= starts[runStarts + 1]) {
            // The first sample of a run goes on from the run before, by less than one step
            // of 125 ms at 20 m/s.
            ++runStarts;
            EXPECT_LT(s[i].distance - s[i - 1].distance, 2.6) << "run " << runStarts + 1;
            // The lower bound proves that distance has really accumulated before a run begins. At
            // the second run about 600 m are expected against a bound of 300, at the third about
            // 1000 m against 600.
            EXPECT_GT(s[i - 1].distance, 300.0 * static_cast<double>(runStarts));
        }
    }
    // Both later starts must have been met, otherwise the checks inside the branch would have
    // passed without being run.
    EXPECT_EQ(runStarts, 2U);
    // 75 s at 20 m/s, less what each run needs to get going.
    EXPECT_NEAR(s.back().distance, 75.0 * 20.0, 60.0);
}

TEST(CGPSTrackDataMng, OperationsWithoutATrackOrAfterClearDoNothing) {
    CGPSTrackDataMng m;
    gpstest::BuildInto(m, 1, gpstest::CircleAt(45.6, 9.3, 20));
    ASSERT_TRUE(m.HasSamples(1));
    // The first pass asks for code 2 while only track 1 exists, and ends by clearing the manager.
    // The second pass then asks for code 1, which did have a track, and clears the manager once
    // more to show that a repeated clear is harmless.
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
        EXPECT_TRUE(m.AlignToNearbyTrack(code).Succeeded());
        m.UpdateLapBoxes(code, {1000, 9000}, 1);
        EXPECT_TRUE(m.BuildLapLines(code, {1000, 9000}).Succeeded());
        m.AlignAllByArea(1);
        CVEKStreamBuffer out;
        double offset = 7;
        // With nothing to build, the call still reports success. Success alone therefore does not
        // prove that a track exists: the empty buffer, the offset still at 7 and the missing track
        // show that nothing was done.
        EXPECT_TRUE(m.BuildTrackToGpkBuffer(out, code, {0}, offset, 1, 10.0F, 2.0F).Succeeded());
        EXPECT_EQ(out.GetSize(), 0U);
        EXPECT_EQ(offset, 7.0);
        EXPECT_EQ(m.FindTrack(code), nullptr);
        m.Clear();
        EXPECT_EQ(m.trackMap, nullptr);
        EXPECT_EQ(m.fitSettings, nullptr);
    }
    // Cleared, nothing reads or registers anything any more.
    const double xs[] = {0, 1};
    // Clearing is final for this manager: neither a shape nor a new recording brings its track map
    // back. The last two calls must also be accepted in that state.
    m.BuildTrackFromShape(xs, xs, xs, 2, 45.6, 9.3);
    gpstest::ParseInto(m, gpstest::RrkOf({{Fix(3, 441200000, 15)}}));
    EXPECT_EQ(m.rawRuns, nullptr);
    EXPECT_FALSE(m.HasSamples(1));
    m.ClearOriginsAndAreas();
    m.ReleaseRetiredTracks();
}

TEST(CGPSTrackDataMng, UnreadableFilesGiveTheirCodeAndLeaveTheManagerUsable) {
    testsupport::TempDir dir;
    const auto records = testsupport::SynthesiseGps(gpstest::CircleAt(45.6, 9.3, 5)).records;
    std::vector<testsupport::RrkRun> runs(2);
    runs[0].records = records;
    runs[1].records = records;
    const std::string rrk = testsupport::WriteRrk(runs);
    // Cut inside the second run's records: the first run is read whole.
    const std::size_t cut = testsupport::RrkRecordOffset(runs, 1, 3) + 10;
    // Going 10 bytes past the start of a record leaves an incomplete record at the end, while the
    // whole first run stays intact before it.
    testsupport::WriteBytes(dir.File("cut.rrk"), testsupport::Truncated(rrk, cut));
    CGPSTrackDataMng m;
    struct Case {
        const char* what;
        std::function<SGpsResult()> call;
        ParserError code;
    };
    const Case cases[] = {
        {"missing .rrk", [&] { return m.ParseRrkFile(dir.File("none.rrk")); },
         ParserError::OpenRaw},
        {"truncated .rrk", [&] { return m.ParseRrkFile(dir.File("cut.rrk")); },
         ParserError::RawStructure},
        {"missing .gpk", [&] { return m.LoadGpkFile(dir.File("none.gpk"), 4); },
         ParserError::OpenGps},
        {"a folder as .gpk", [&] { return m.LoadGpkFile(dir.Path(), 4); }, ParserError::OpenGps},
        {"truncated .gpk buffer",
         [&] {
             auto b = gpstest::BufferOf(std::string(100, 'P'));
             return m.LoadGpkBuffer(*b, 4);
         },
         ParserError::GpsStructure},
    };
    // The cases run in order on one manager, and the checks after the loop depend on what they
    // leave behind: the first raw run from the truncated recording and the empty track 4 from the
    // cache failures.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SGpsResult result = c.call();
        EXPECT_EQ(result.status, GpsStatus::ParserFailed);
        EXPECT_EQ(result.parserCode, c.code);
        EXPECT_STREQ(result.Text(), ParserErrorText(static_cast<int>(c.code)));
    }
    // The truncated raw file's first run stays until the next parse; the failed cache read left
    // an empty track registered.
    ASSERT_NE(m.rawRuns, nullptr);
    // Only the first run is required, since a partly read second run may or may not be kept.
    ASSERT_GE(m.rawRuns->runs.size(), 1U);
    EXPECT_EQ(m.rawRuns->runs[0]->records.size(), records.size());
    ASSERT_NE(m.FindTrack(4), nullptr);
    EXPECT_FALSE(m.HasSamples(4));
    // And the manager goes on working.
    CVEKStreamBuffer out;
    double offset = 0;
    // Builds from the raw run left by the failed parse, without parsing again. The single start
    // time takes in the first run only.
    EXPECT_TRUE(m.BuildTrackToGpkBuffer(out, 5, {0}, offset, 1, 10.0F, 2.0F).Succeeded());
    EXPECT_TRUE(m.HasSamples(5));
    EXPECT_GT(out.GetSize(), 0U);
}

// What a manager holds: its raw records and, per track, the samples, frame and channel arrays.
std::string Holdings(const CGPSTrackDataMng& m) {
    // The track map must exist, so this cannot be used on a cleared manager. Seventeen significant
    // digits let different doubles print differently, so two managers with equal text agree in the
    // coordinates listed. Channel arrays count by kind and size, not by content.
    std::ostringstream s;
    s.precision(17);
    s << "runs:";
    if (m.rawRuns) {
        for (const auto& run : m.rawRuns->runs) {
            s << ' ' << run->records.size();
        }
    }
    for (const auto& [code, track] : m.trackMap->tracks) {
        s << "; track " << code << ' ' << track->referencePoint.x << ' ' << track->origin.y << ':';
        for (const SGpsSample& sample : track->samples) {
            s << Stored(sample);
        }
        for (const auto& [kind, values] : track->channelArrays) {
            s << ' ' << kind << 'x' << values.size();
        }
    }
    return s.str();
}

// Out of memory: for every allocation of each operation, a run in which exactly that allocation
// fails gives the memory result, never a parser code, not even where the file is refused; only
// an allocation that the work can do without leaves the run as if nothing had failed. The
// manager goes on: the clean run after all the failed ones leaves it holding what a manager that
// never ran out holds.
TEST(CGPSTrackDataMng, RunningOutOfMemoryGivesTheMemoryResultAndLeavesTheManagerUsable) {
    // Two laps of the 100 m circle at 20 m/s, and the same 1,200 m further north.
    const auto circle = [](double northM) {
        // One degree of latitude is taken as 111132 m, so 1200 m north adds about 0.0108 degrees.
        // At 20 m/s the 70 seconds cover 1400 m, a little over two laps of about 628 m.
        return gpstest::CircleAt(45.6 + northM / 111132.0, 9.3, 70);
    };
    const std::string rrk = gpstest::RrkOf({testsupport::SynthesiseGps(circle(0)).records});
    // The builder allocates per record: a short run keeps its sweep short.
    const std::string shortRrk =
        gpstest::RrkOf({testsupport::SynthesiseGps(gpstest::CircleAt(45.6, 9.3, 8)).records});
    const std::vector<std::uint32_t> starts = {0};
    // A lap of 2 x pi x 100 m at 20 m/s takes 31416 ms. The marks lie one and two laps after 1000
    // ms, at 32416 and 63832 ms, both inside the 70 second recording.
    const std::vector<std::uint32_t> marks = {1000 + 31416, 1000 + 62832};
    // Uses a manager of its own, so that the managers under test start without its tracks and
    // origins.
    const auto cacheOf = [&](double northM) {
        CGPSTrackDataMng maker;
        gpstest::ParseInto(maker,
                           gpstest::RrkOf({testsupport::SynthesiseGps(circle(northM)).records}));
        CVEKStreamBuffer out;
        double offset = 0;
        EXPECT_TRUE(
            maker.BuildTrackToGpkBuffer(out, 1, starts, offset, 1, 10.0F, 2.0F).Succeeded());
        return gpstest::BytesOf(out);
    };
    const std::string gpk = cacheOf(0);
    const auto cache = gpstest::BufferOf(gpk);
    const auto nearby = gpstest::BufferOf(cacheOf(1200));
    const auto cutCache = gpstest::BufferOf(testsupport::Truncated(gpk, gpk.size() - 10));
    const auto raw = gpstest::BufferOf(rrk);
    const auto cutRaw = gpstest::BufferOf(testsupport::Truncated(rrk, rrk.size() - 10));
    // Held by pointer because each round of the build case needs a fresh, empty buffer. The
    // lambdas refer to this variable, so it must outlive the cases.
    std::unique_ptr<CVEKStreamBuffer> out;
    double offset = 0;

    using Manager = CGPSTrackDataMng;
    struct Case {
        const char* what;
        std::function<void(Manager&)> prepare;
        std::function<SGpsResult(Manager&)> run;
        SGpsResult clean;
    };
    // Brings the manager to the same state before each round. Loading a code again retires its old
    // track, so retired ones are released first or they would pile up over the sweep. Track 3 is
    // aligned before track 4 is loaded, so its place is already listed when track 4 looks for a
    // neighbour. The two lie 1200 m apart, within the 5 km limit of the track map.
    const auto loadBoth = [&](Manager& m) {
        m.ReleaseRetiredTracks();
        m.ClearOriginsAndAreas();
        EXPECT_TRUE(m.LoadGpkBuffer(*nearby, 3).Succeeded());
        EXPECT_TRUE(m.AlignToNearbyTrack(3).Succeeded());
        EXPECT_TRUE(m.LoadGpkBuffer(*cache, 4).Succeeded());
    };
    const Case cases[] = {
        {"cache",
         [](Manager& m) { m.ReleaseRetiredTracks(); },
         [&](Manager& m) { return m.LoadGpkBuffer(*cache, 4); },
         {}},
        {"refused cache", [](Manager& m) { m.ReleaseRetiredTracks(); },
         [&](Manager& m) { return m.LoadGpkBuffer(*cutCache, 4); },
         SGpsResult::ParserFailure(ParserError::GpsStructure)},
        {"raw recording",
         [&](Manager&) { (void)raw->SetReadPosition(0); },
         [&](Manager& m) { return m.ParseRrkBuffer(*raw); },
         {}},
        {"refused raw recording", [&](Manager&) { (void)cutRaw->SetReadPosition(0); },
         [&](Manager& m) { return m.ParseRrkBuffer(*cutRaw); },
         SGpsResult::ParserFailure(ParserError::RawStructure)},
        {"build and cache",
         [&](Manager& m) {
             // A successful build uses up the raw runs, so the recording has to be parsed again
             // for each round, along with releasing the track replaced by the previous one.
             m.ReleaseRetiredTracks();
             gpstest::ParseInto(m, shortRrk);
             out = std::make_unique<CVEKStreamBuffer>();
         },
         [&](Manager& m) {
             return m.BuildTrackToGpkBuffer(*out, 4, starts, offset, 1, 10.0F, 2.0F);
         },
         {}},
        {"alignment", loadBoth, [](Manager& m) { return m.AlignToNearbyTrack(4); }, {}},
        {"lap lines", loadBoth, [&](Manager& m) { return m.BuildLapLines(4, marks); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This manager goes through one clean round and supplies the expected holdings. The swept
        // manager below sees many failed rounds first and must end up with the same text.
        Manager untouched;
        c.prepare(untouched);
        EXPECT_EQ(c.run(untouched), c.clean);
        const std::string expected = Holdings(untouched);
        Manager m;
        SGpsResult result;
        std::uint64_t absorbed = 0;
        const std::uint64_t count = testsupport::SweepAllocationFailures(
            [&] { c.prepare(m); }, [&] { result = c.run(m); },
            [&] {
                // A memory failure carries the Unknown parser code, even in the cases whose file
                // is refused. Callers must therefore look at the status before the parser code.
                if (result.status == GpsStatus::OutOfMemory) {
                    EXPECT_EQ(result.parserCode, ParserError::Unknown);
                    EXPECT_STREQ(result.Text(), "Out of memory.");
                    return;
                }
                // Else the allocation was one the work does without (the parser's diagnostic
                // log): then all is as if nothing had failed.
                ++absorbed;
                EXPECT_EQ(result, c.clean);
                EXPECT_TRUE(Holdings(m) == expected);
            });
        // At least one failure must have surfaced as the memory result. If the work had absorbed
        // them all, the strict branch above would never have been checked.
        EXPECT_GT(count, absorbed);
        EXPECT_EQ(result, c.clean);
        EXPECT_TRUE(Holdings(m) == expected);
    }

    // Resampling answers false out of memory, its arrays emptied and the failure noted.
    CGPSTrackDataMng m;
    const GpsSourceInfo source{10, 700, 0};
    bool made = false;
    // Taken again after each load, so that only a failure during the resampling itself can move
    // the counter. The method returns just a bool, which makes the counter the way to tell a lack
    // of memory from other reasons for false.
    std::uint64_t failuresBefore = 0;
    const std::uint64_t count = testsupport::SweepAllocationFailures(
        [&] {
            m.ReleaseRetiredTracks();
            EXPECT_TRUE(m.LoadGpkBuffer(*cache, 4).Succeeded());
            failuresBefore = platform::AllocationFailureCount();
        },
        [&] { made = m.ResampleToChannels(4, source, 0.0F); },
        [&] {
            EXPECT_FALSE(made);
            EXPECT_TRUE(m.GetGpsChannelArrays(4).empty());
            EXPECT_NE(platform::AllocationFailureCount(), failuresBefore);
        });
    EXPECT_GT(count, 0U);
    EXPECT_TRUE(made);
    EXPECT_EQ(m.GetGpsChannelArrays(4).size(), 8U);
}

TEST(CGPSTrackDataMng, AFailedCacheWriteKeepsTheOldFileAndTheBuiltTrack) {
    testsupport::TempDir dir;
    const std::string path = dir.File("test.gpk");
    testsupport::WriteBytes(path, "old cache bytes");
    CGPSTrackDataMng m;
    gpstest::ParseInto(
        m, gpstest::RrkOf({testsupport::SynthesiseGps(gpstest::CircleAt(45.6, 9.3, 10)).records}));
    {
        // The fault hits writes to this one path and ends with the block, so the later write to
        // the same path goes through.
        platform::ScopedWriteFault fault([&](const std::string& p) { return p == path; });
        double offset = 0;
        EXPECT_EQ(m.BuildTrackToGpkFile(path, 2, {0}, offset, 1, 10.0F, 2.0F),
                  SGpsResult::ParserFailure(ParserError::OpenGps));
    }
    EXPECT_EQ(testsupport::ReadBytes(path), "old cache bytes");
    EXPECT_TRUE(m.HasSamples(2));
    // The build gives up the raw runs even when writing its file fails. The track stays usable in
    // memory, but building again needs another parse, which is why the recording is parsed once
    // more below.
    EXPECT_EQ(m.rawRuns, nullptr);

    // Written for real, the file holds the cache of the track.
    gpstest::ParseInto(
        m, gpstest::RrkOf({testsupport::SynthesiseGps(gpstest::CircleAt(45.6, 9.3, 10)).records}));
    double offset = 0;
    EXPECT_TRUE(m.BuildTrackToGpkFile(path, 2, {0}, offset, 1, 10.0F, 2.0F).Succeeded());
    CVEKStreamBuffer expected;
    CGPSFile({}, m.FindTrack(2)).WriteToBuffer(expected);
    EXPECT_EQ(testsupport::ReadBytes(path), gpstest::BytesOf(expected));
    CGPSTrackDataMng reader;
    // The code comes from the caller: the cache was built as track 2 and is loaded here as track
    // 9.
    EXPECT_TRUE(reader.LoadGpkFile(path, 9).Succeeded());
    EXPECT_EQ(reader.FindTrack(9)->samples.size(), m.FindTrack(2)->samples.size());
    EXPECT_TRUE(IsFileReadable(path));
    EXPECT_FALSE(IsFileReadable(dir.File("none.gpk")));
    // A folder exists but does not count as a readable file, in line with the refusal of a folder
    // as a cache.
    EXPECT_FALSE(IsFileReadable(dir.Path()));
}

TEST(CGPSTrackDataMng, ShapeTrackSamplesEvery125Ms) {
    CGPSTrackDataMng m;
    const double east[] = {1, 2, 3};
    const double north[] = {4, 5, 6};
    const double up[] = {0, 0.5, 1};
    // The points are taken as local east, north and up coordinates around the given latitude and
    // longitude, and the result is registered under code 1.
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
    // The last time is divided by the number of samples, not by the number of steps between them.
    // Three samples spaced 125 ms apart therefore give 83 rather than 125.
    EXPECT_EQ(t->samplePeriodMs, 83); // 250 / 3 + 0.5, truncated
    // The reference point is ECEF, like every other track's: the frame's origin.
    SXYZ origin;
    // Height zero puts the frame's origin on the ellipsoid. The comparisons below are exact, so
    // the track must get its origin from the same conversion with the same inputs.
    GeodeticToEcef(45.6, 9.3, 0.0, origin);
    EXPECT_EQ(t->referencePoint.x, origin.x);
    EXPECT_EQ(t->referencePoint.y, origin.y);
    EXPECT_EQ(t->referencePoint.z, origin.z);
    EXPECT_EQ(t->origin.x, origin.x);
    EXPECT_EQ(t->header.originZ, origin.z);
    ASSERT_NE(t->fullRange, nullptr);
    // A count beyond the arrays is held to them.
    m.BuildTrackFromShape(east, north, up, 10, 45.6, 9.3);
    // The track is looked up again because the second shape is also stored under code 1 and
    // replaces the one the earlier pointer refers to.
    EXPECT_EQ(m.FindTrack(1)->samples.size(), 3U);
}

} // namespace
