// The GPS step of loading a test, written out as the document runs it, over a generated kart
// session without GPS channels and its raw recording from the trajectory synthesiser: the
// track built, cached, aligned and given lap lines, the eight GPS channels added, the cache
// used at the next load, a broken cache refused, and a second test moved into the first's frame.

#include "data/CTLX.h"

#include "channels/CDBSensori.h"
#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "data/GpsSourceInfo.h"
#include "data/PlotState.h"
#include "gps/CGPSTrackDataMng.h"
#include "gps/CVEKStreamBuffer.h"
#include "gps/Geodesy.h"
#include "gps/SGpsResult.h"
#include "platform/FileIo.h"
#include "support/GpsFixture.h"
#include "support/GpsTrajectory.h"
#include "support/SensorsDb.h"
#include "support/SessionGenerator.h"
#include "support/TempDir.h"
#include "support/TlxFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <map>
#include <string>

namespace {

struct SRecorded {
    std::shared_ptr<const testsupport::SimulatedSession> sim;
    testsupport::Session session;
    testsupport::GpsTrajectory gps; // the whole session on one clock from 0
};

const SRecorded& Recorded(testsupport::SessionVehicle vehicle) {
    static std::map<testsupport::SessionVehicle, SRecorded> cache;
    auto [it, made] = cache.try_emplace(vehicle);
    if (made) {
        testsupport::SessionOptions o;
        o.vehicle = vehicle;
        o.gpsChannels = false;
        it->second.sim = testsupport::SimulateSession(o);
        it->second.session = testsupport::EncodeSession(*it->second.sim, 600);
        testsupport::GpsPathOptions path;
        path.kind = testsupport::GpsPathKind::Circuit;
        path.circuit = it->second.sim;
        path.hz = 10;
        path.startClockMs = 0;
        path.durationS = it->second.session.truth.durationMs / 1000.0;
        it->second.gps = testsupport::SynthesiseGps(path);
    }
    return it->second;
}

// The raw recording of the test: one run per run of the test, each on its own master clock.
std::string RrkFor(const SRecorded& r, const std::vector<std::uint32_t>& runStarts) {
    std::vector<testsupport::RrkRun> runs(runStarts.size());
    for (const testsupport::RrkNavSol& fix : r.gps.records) {
        std::size_t run = 0;
        while (run + 1 < runStarts.size() && fix.timeMs >= runStarts[run + 1]) {
            ++run;
        }
        testsupport::RrkNavSol own = fix;
        own.timeMs -= runStarts[run];
        runs[run].records.push_back(own);
    }
    return testsupport::WriteRrk(runs);
}

std::string WithExtension(const std::string& path, const std::string& extension) {
    return std::filesystem::path(path).replace_extension(extension).string();
}

enum class StepSource { None, Cache, Raw, Failed };

// The document's GPS step for one test, in the order it calls the GPS data; Failed, with the
// result in failure, at the first operation that fails.
StepSource RunGpsStep(CGPSTrackDataMng& gps, CTLX& test, std::uint16_t id, const std::string& path,
                      SGpsResult* failure = nullptr) {
    const auto failed = [&](const SGpsResult& result) {
        if (!result.Succeeded() && failure != nullptr) {
            *failure = result;
        }
        return !result.Succeeded();
    };
    const std::string gpk = WithExtension(path, ".gpk");
    std::string bytes;
    std::vector<std::uint32_t> marks;
    if (platform::ReadWholeFile(gpk, bytes) && !bytes.empty()) {
        CVEKStreamBuffer buffer;
        (void)buffer.Append(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        if (failed(gps.LoadGpkBuffer(buffer, id))) {
            return StepSource::Failed;
        }
        test.GetMarkerLapEndTimes(marks);
        if (failed(gps.AlignToNearbyTrack(id)) || failed(gps.BuildLapLines(id, marks))) {
            return StepSource::Failed;
        }
        return StepSource::Cache;
    }
    if (!platform::ReadWholeFile(WithExtension(path, ".rrk"), bytes) || bytes.empty()) {
        return StepSource::None;
    }
    CVEKStreamBuffer raw;
    (void)raw.Append(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    if (failed(gps.ParseRrkBuffer(raw))) {
        return StepSource::Failed;
    }
    std::vector<std::uint32_t> runStarts;
    test.GetRunStartTimes(runStarts);
    CVEKStreamBuffer out(5242880);
    double altitudeOffset = 0;
    if (failed(gps.BuildTrackToGpkBuffer(out, id, runStarts, altitudeOffset, 1, 10.0F, 2.0F))) {
        return StepSource::Failed;
    }
    if (out.GetSize() > 0) {
        const std::string_view view(reinterpret_cast<const char*>(out.GetPointerAt(0)),
                                    out.GetSize());
        EXPECT_TRUE(platform::WriteFileAtomic(gpk, view, true));
    }
    test.GetMarkerLapEndTimes(marks);
    if (failed(gps.AlignToNearbyTrack(id)) || failed(gps.BuildLapLines(id, marks))) {
        return StepSource::Failed;
    }
    if (test.GetExtension().GetGpsChannelCount() == 0) {
        CTLX::SDurationInfo info;
        test.GetDurationInfo(info);
        GpsSourceInfo source;
        source.rateHz = info.kind;
        source.sampleCount = info.longestTenths;
        source.extensionValue = static_cast<std::uint32_t>(info.extensionValue);
        if (gps.ResampleToChannels(id, source, static_cast<float>(altitudeOffset))) {
            test.RemoveGpsChannels();
            EXPECT_TRUE(
                test.AddGpsChannels(source, gps.GetGpsChannelArrays(id), GpsChannelMode::All));
        }
    }
    return StepSource::Raw;
}

class GpsStep : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::BuildSensorsDatabase(m_dbDir.Path());
        std::string dbError;
        ASSERT_TRUE(m_db.Open(m_dbDir.Path(), dbError)) << dbError;
        m_units.Init(&m_db, &m_prefs);
    }
    // Writes the session's test and its raw recording into the folder.
    std::string WriteTest(testsupport::SessionVehicle vehicle, const std::string& name) {
        const SRecorded& r = Recorded(vehicle);
        const std::string path = m_files.File(name);
        testsupport::SaveTlx(testsupport::WriteTlx(r.session.fixture), path);
        auto test = Open(path, 9);
        std::vector<std::uint32_t> runStarts;
        test->GetRunStartTimes(runStarts);
        testsupport::WriteBytes(WithExtension(path, ".rrk"), RrkFor(r, runStarts));
        return path;
    }
    std::unique_ptr<CTLX> Open(const std::string& path, int id) {
        auto test = std::make_unique<CTLX>(nullptr, nullptr, &m_units, nullptr, id);
        int error = -1;
        EXPECT_EQ(test->Open(path, 1, 0, 0, error), 1) << error;
        return test;
    }

    // Installed first and ended last: the segments read it until they are destroyed.
    data::ScopedPlotState m_plotState;
    testsupport::TempDir m_dbDir;
    CDBSensori m_db;
    CUnitPreferences m_prefs;
    CUnitsManager m_units;
    testsupport::TempDir m_files;
};

const char* const kGpsNames[] = {"GPS_Speed", "GPS_Nsat",    "GPS_LatAcc", "GPS_LonAcc",
                                 "GPS_Slope", "GPS_Heading", "GPS_Gyro",   "Altitude"};

TEST_F(GpsStep, ARawRecordingGivesTheTrackItsCacheAndTheEightGpsChannels) {
    const SRecorded& r = Recorded(testsupport::SessionVehicle::Kart);
    const std::string path = WriteTest(testsupport::SessionVehicle::Kart, "kart.tlx");
    auto test = Open(path, 1);
    for (const char* name : kGpsNames) {
        ASSERT_LT(test->FindChannelByName(name), 0) << name;
    }
    CGPSTrackDataMng gps;
    ASSERT_EQ(RunGpsStep(gps, *test, 1, path), StepSource::Raw);
    ASSERT_TRUE(gps.HasSamples(1));
    EXPECT_EQ(gps.rawRuns, nullptr);
    for (const char* name : kGpsNames) {
        EXPECT_GE(test->FindChannelByName(name), 0) << name;
    }

    // Stored sample k holds the value made for (k + 1) tenths of a second; the last stays 0.
    const std::span<const float> speed =
        test->GetChannelSamples(test->FindChannelByName("GPS_Speed"));
    ASSERT_GT(speed.size(), 100U);
    double squares = 0;
    for (std::size_t k = 0; k + 1 < speed.size(); ++k) {
        const double t = static_cast<double>(k + 1) / 10.0;
        const double kmh = testsupport::SimulatedSpeedAt(*r.sim, t) * 3.6;
        squares += (speed[k] - kmh) * (speed[k] - kmh);
    }
    EXPECT_LE(std::sqrt(squares / static_cast<double>(speed.size() - 1)), 0.5);

    // The height above the geoid: the generator's ellipsoidal height less the grid's separation
    // at the origin's node, against the channel's whole metres.
    const std::span<const float> altitude =
        test->GetChannelSamples(test->FindChannelByName("Altitude"));
    const testsupport::GeoPoint& origin = r.session.truth.centreline.front();
    const double separation = GeoidSeparation(origin.latDeg, origin.lonDeg);
    double worst = 0;
    for (std::size_t k = 0; k + 1 < altitude.size() && k + 1 < r.gps.truth.size(); ++k) {
        const double expected = r.gps.truth[k + 1].heightEllipsoid - separation;
        worst = std::max(worst, std::fabs(altitude[k] - expected));
    }
    EXPECT_LE(worst, 1.5);

    // The track's distance over each lap, against the lap's length.
    const CGPSTrackData* track = gps.FindTrack(1);
    for (const testsupport::TruthLap& lap : r.session.truth.laps) {
        if (lap.lengthM < 100) {
            continue;
        }
        SCOPED_TRACE(lap.what);
        // Each run's distance starts again from 0: the increments are summed.
        double driven = 0;
        const std::uint32_t end = lap.startMs + lap.durationMs;
        for (std::uint32_t i = track->FirstSampleAtOrAfter(lap.startMs);
             i + 1 < track->samples.size() && track->samples[i + 1].timeMs <= end; ++i) {
            driven += std::max(0.0, track->samples[i + 1].distance - track->samples[i].distance);
        }
        EXPECT_NEAR(driven, lap.lengthM, 0.01 * lap.lengthM);
    }

    // The cache beside the test is the track as built; the next load reads it, not the raw file.
    const std::string gpk = WithExtension(path, ".gpk");
    ASSERT_TRUE(std::filesystem::exists(gpk));
    testsupport::WriteBytes(WithExtension(path, ".rrk"), "not a raw recording");
    auto again = Open(path, 1);
    EXPECT_GE(again->FindChannelByName("GPS_Speed"), 0); // saved with the test
    CGPSTrackDataMng second;
    ASSERT_EQ(RunGpsStep(second, *again, 1, path), StepSource::Cache);
    const CGPSTrackData* cached = second.FindTrack(1);
    ASSERT_EQ(cached->samples.size(), track->samples.size());
    for (std::size_t i = 0; i < track->samples.size(); ++i) {
        ASSERT_EQ(cached->samples[i].timeMs, track->samples[i].timeMs) << i;
        ASSERT_NEAR(cached->samples[i].posEast, track->samples[i].posEast, 1e-9) << i;
        ASSERT_NEAR(cached->samples[i].posNorth, track->samples[i].posNorth, 1e-9) << i;
        ASSERT_EQ(cached->samples[i].speed, track->samples[i].speed) << i;
    }
}

TEST_F(GpsStep, ATruncatedCacheGivesItsCodeAndLeavesTheTestAsItWas) {
    const std::string path = WriteTest(testsupport::SessionVehicle::Kart, "kart.tlx");
    {
        auto test = Open(path, 1);
        CGPSTrackDataMng gps;
        ASSERT_EQ(RunGpsStep(gps, *test, 1, path), StepSource::Raw);
    }
    const std::string gpk = WithExtension(path, ".gpk");
    const std::string whole = testsupport::ReadBytes(gpk);
    testsupport::WriteBytes(gpk, testsupport::Truncated(whole, whole.size() - 70));
    const std::string before = testsupport::ReadBytes(path);
    auto test = Open(path, 1);
    const int channels = test->GetChannelCount();
    CGPSTrackDataMng gps;
    SGpsResult failure;
    EXPECT_EQ(RunGpsStep(gps, *test, 1, path, &failure), StepSource::Failed);
    EXPECT_EQ(failure.status, GpsStatus::ParserFailed);
    EXPECT_EQ(failure.parserCode, ParserError::GpsStructure);
    EXPECT_EQ(test->GetChannelCount(), channels);
    EXPECT_EQ(testsupport::ReadBytes(path), before);
    EXPECT_EQ(Open(path, 1)->GetChannelCount(), channels);
    // The partial track stays registered; the manager goes on.
    EXPECT_NE(gps.FindTrack(1), nullptr);
}

TEST_F(GpsStep, ASecondTestOfTheCircuitLandsInTheFirstTestsFrame) {
    const std::string kart = WriteTest(testsupport::SessionVehicle::Kart, "kart.tlx");
    const std::string car = WriteTest(testsupport::SessionVehicle::Car, "car.tlx");
    CGPSTrackDataMng gps;
    auto first = Open(kart, 0);
    auto second = Open(car, 1);
    ASSERT_EQ(RunGpsStep(gps, *first, 0, kart), StepSource::Raw);
    ASSERT_EQ(RunGpsStep(gps, *second, 1, car), StepSource::Raw);
    const CGPSTrackData* a = gps.FindTrack(0);
    const CGPSTrackData* b = gps.FindTrack(1);
    // Recorded from another reference point, the second track now shares the first's frame.
    EXPECT_GT(b->origin.Minus(a->origin).Length(), 0.001);
    EXPECT_EQ(b->referencePoint.x, a->origin.x);
    EXPECT_EQ(b->referencePoint.y, a->origin.y);
    EXPECT_EQ(b->referencePoint.z, a->origin.z);
    // Its samples lie on the first track's path.
    double worst = 0;
    for (std::size_t i = 0; i < b->samples.size(); i += 97) {
        const SXYZ p = SamplePosition(b->samples[i]);
        double nearest = 1e300;
        for (const SGpsSample& s : a->samples) {
            nearest = std::min(nearest, SamplePosition(s).Minus(p).Length());
        }
        worst = std::max(worst, nearest);
    }
    EXPECT_LT(worst, 2.0);
}

} // namespace
