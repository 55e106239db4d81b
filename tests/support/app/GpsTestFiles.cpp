/*
 * Derives the files of a GPS test from one simulated kart session: the encoded test, a raw
 * recording and a processed track cache. The intermediate results are function-local statics,
 * built on first use and shared by later callers, so recording and cache come from the same
 * trajectory. LoadStraightTrack stands apart: it synthesises a path of its own and loads its cache
 * into the harness's document, which must already exist.
 */
#include "support/app/GpsTestFiles.h"

#include "app/DocumentGpsData.h"
#include "data/CTLX.h"
#include "gps/CGPSTrackDataMng.h"

#include "support/GpsFixture.h"
#include "support/GpsTrajectory.h"
#include "support/SessionGenerator.h"
#include "support/TempDir.h"
#include "support/TlxFixture.h"
#include "support/app/DocumentHarness.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace testsupport {
namespace {

// The session is simulated once per program, with and without GPS channels in the file.
const std::shared_ptr<const SimulatedSession>& Simulated(bool gpsChannels) {
    static const std::shared_ptr<const SimulatedSession> with = [] {
        SessionOptions o;
        o.vehicle = SessionVehicle::Kart;
        return SimulateSession(o);
    }();
    static const std::shared_ptr<const SimulatedSession> without = [] {
        SessionOptions o;
        o.vehicle = SessionVehicle::Kart;
        o.gpsChannels = false;
        return SimulateSession(o);
    }();
    return gpsChannels ? with : without;
}

// The first call makes both encodings, whichever one is asked for. Callers share them by const
// reference and copy a session before changing it.
const Session& Encoded(bool gpsChannels) {
    static const Session with = EncodeSession(*Simulated(true), 600);
    static const Session without = EncodeSession(*Simulated(false), 600);
    return gpsChannels ? with : without;
}

// The receiver over the whole session on one clock from 0, 10 fixes a second.
const GpsTrajectory& Trajectory() {
    static const GpsTrajectory trajectory = [] {
        GpsPathOptions path;
        path.kind = GpsPathKind::Circuit;
        path.circuit = Simulated(false);
        path.hz = 10;
        path.startClockMs = 0;
        // Dividing by 1000.0 keeps the fraction of a second: 90500 ms gives 90.5 s.
        path.durationS = Encoded(false).truth.durationMs / 1000.0;
        return SynthesiseGps(path);
    }();
    return trajectory;
}

// The start of each run of the session, ms from the start of the test.
std::vector<std::uint32_t> RunStarts() {
    // The first run starts at 0 even when there are no laps; each later start is that of the first
    // lap whose run differs from the lap before it.
    std::vector<std::uint32_t> starts{0};
    const std::vector<TruthLap>& laps = Encoded(false).truth.laps;
    for (std::size_t i = 1; i < laps.size(); ++i) {
        if (laps[i].run != laps[i - 1].run) {
            starts.push_back(laps[i].startMs);
        }
    }
    return starts;
}

} // namespace

std::string WriteGpsSessionTest(DocumentHarness& h, const std::string& fileName, bool gpsChannels) {
    return WriteGpsSessionTestIn(h.folder.Path() + "/DATA", fileName, gpsChannels);
}

std::string WriteGpsSessionTestIn(const std::string& folder, const std::string& fileName,
                                  bool gpsChannels) {
    Session session = Encoded(gpsChannels);
    session.fixture.header.fileName = fileName;
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + fileName;
    SaveTlx(WriteTlx(session.fixture), path);
    return path;
}

const std::string& GpsSessionRrk() {
    static const std::string bytes = [] {
        const std::vector<std::uint32_t> starts = RunStarts();
        std::vector<RrkRun> runs(starts.size());
        for (const RrkNavSol& fix : Trajectory().records) {
            std::size_t run = 0;
            // Finds the last run that has started by the time of the fix. With starts 0 and 60000,
            // a fix at 59900 stays in run 0, and one at 60000 opens run 1 with time 0.
            while (run + 1 < starts.size() && fix.timeMs >= starts[run + 1]) {
                ++run;
            }
            RrkNavSol own = fix;
            // Only timeMs moves to the run's clock; the other fields stay as synthesised.
            own.timeMs -= starts[run];
            runs[run].records.push_back(own);
        }
        return WriteRrk(runs);
    }();
    return bytes;
}

std::string TrajectoryGpk(const GpsTrajectory& gps) {
    GpkFile file;
    file.originX = gps.originEcef[0];
    file.originY = gps.originEcef[1];
    file.originZ = gps.originEcef[2];
    // Truth and records are read with one index, so records must hold an entry for each truth
    // sample.
    for (std::size_t i = 0; i < gps.truth.size(); ++i) {
        const GpsTruth& t = gps.truth[i];
        GpkSample s;
        // Rounding matters because a time a hair below 0.3 s would truncate to 299 ms instead of
        // 300.
        s.timeMs = static_cast<std::uint32_t>(std::lround(t.timeS * 1000.0));
        s.gpsWeek = 2300;
        s.iTOW = gps.records[i].iTOW;
        s.gpsFix = 3;
        s.posEast = t.east;
        s.posNorth = t.north;
        s.posUp = t.up;
        s.posAcc = 1.0;
        // Heading is in radians from north towards east: 0 puts the whole speed into velNorth, a
        // quarter turn into velEast.
        s.velEast = t.speed * std::sin(t.heading);
        s.velNorth = t.speed * std::cos(t.heading);
        s.speedAcc = 0.2;
        s.speed = t.speed;
        s.slope = t.grade;
        s.distance = t.distance;
        s.numSV = 9;
        // The cache takes accelerations in g, so 4.903325 m/s² is stored as 0.5.
        s.latAcc = t.latAcc / 9.80665;
        s.lonAcc = t.lonAcc / 9.80665;
        s.heading = t.heading;
        s.gyro = t.yawRate;
        file.samples.push_back(s);
    }
    return WriteGpk(file);
}

const std::string& GpsSessionGpk() {
    // Unlike the raw recording, the samples keep the clock of the whole test and are not split by
    // run.
    static const std::string bytes = TrajectoryGpk(Trajectory());
    return bytes;
}

bool LoadStraightTrack(DocumentHarness& h, CTLX& test, double durationS) {
    GpsPathOptions path;
    path.kind = GpsPathKind::Straight;
    path.hz = 10;
    path.startClockMs = 0;
    path.durationS = durationS;
    // The slot number in the name keeps the caches of several tests apart in one folder.
    const std::string file =
        h.folder.Path() + "/straight-" + std::to_string(test.GetSlotNumber()) + ".gpk";
    WriteBytes(file, TrajectoryGpk(SynthesiseGps(path)));
    auto* gps = dynamic_cast<CDocumentGpsData*>(&h.Doc().GetGpsData());
    // The range is checked before the cast to 16 bits, which would turn 65536 into 0 and load the
    // track under another test's id.
    if (gps == nullptr || test.GetSlotNumber() < 0 || test.GetSlotNumber() > 0xFFFF ||
        !gps->GetManager()
             .LoadGpkFile(file, static_cast<std::uint16_t>(test.GetSlotNumber()))
             .Succeeded() ||
        !gps->HasSamples(test.GetSlotNumber())) {
        return false;
    }
    test.SetGpsValid(1);
    return true;
}

std::string SidePath(const std::string& testPath, const std::string& extension) {
    // Only the last extension is replaced, and the new one may come with or without its dot.
    return std::filesystem::path(testPath).replace_extension(extension).string();
}

void WriteSideFile(const std::string& testPath, const std::string& extension,
                   const std::string& bytes) {
    WriteBytes(SidePath(testPath, extension), bytes);
}

} // namespace testsupport
