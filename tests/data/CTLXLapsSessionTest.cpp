// Laps of the realistic kart session opened from its file: the lists that opening builds, marker
// splits against the generator's split times, lap edits written back and read again (the
// missed beacon split, the spurious beacon merged), a write-back that fails, and the beacon
// shift against the distance table.

#include "data/CTLX.h"

#include "channels/CDBSensori.h"
#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "data/CTLXGiro.h"
#include "data/CTLXGiroList.h"
#include "data/CTLXMisura.h"
#include "data/CTLXMisuraList.h"
#include "platform/FileIo.h"
#include "support/SensorsDb.h"
#include "support/SessionGenerator.h"
#include "support/TempDir.h"
#include "support/TlxFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::Session;
using testsupport::SessionTruth;
using testsupport::TruthLap;

namespace {

// The session is generated on the first call and shared by all the tests here, so the truth a test
// reads and the file it opens come from the same data. It is handed out const; a test edits a file
// written from it, not the session.
const Session& CarSession() {
    testsupport::SessionOptions kart;
    kart.vehicle = testsupport::SessionVehicle::Kart;
    // A function-local static is initialised once, so the generator's cost is paid one time and
    // the options built above matter only on the first call.
    static const Session s = testsupport::GenerateSession(kart, 600);
    return s;
}

// One test file of the session in a folder of its own.
struct SessionFile {
    SessionFile() {
        path = dir.File("session.tlx");
        // Each SessionFile writes the fixture afresh, which lets a test merge, cut or delete its
        // file without disturbing the next one.
        testsupport::SaveTlx(testsupport::WriteTlx(CarSession().fixture), path);
    }
    testsupport::TempDir dir;
    std::string path;
};

// Opened with the sensors database, which the GPS channels' conversions come from.
struct Opened {
    // The order matters: the database folder is filled before Open reads it, and the units manager
    // gets its database and preferences before the test is opened through it.
    explicit Opened(const std::string& path) {
        testsupport::BuildSensorsDatabase(dbDir.Path());
        std::string dbError;
        // Fatal assertions cannot be used in a constructor, so failures are only recorded here and
        // the result is kept in ok, which each test asserts before it goes on.
        EXPECT_TRUE(db.Open(dbDir.Path(), dbError)) << dbError;
        units.Init(&db, &prefs);
        int error = -1;
        ok = test.Open(path, 1, 0, 0, error) == 1;
        EXPECT_TRUE(ok) << error;
    }
    testsupport::TempDir dbDir;
    CDBSensori db;
    CUnitPreferences prefs;
    CUnitsManager units;
    // Declared after units, whose address it is given, and units after db and prefs. Members are
    // destroyed in reverse order, so what a pointer refers to outlives its holder.
    CTLX test{nullptr, nullptr, &units, nullptr, 1};
    bool ok = false;
};

// Gives the index of the first lap with that description, or -1 when there is none. Callers must
// check the result before indexing with it.
int FindLap(const SessionTruth& truth, const std::string& what) {
    for (std::size_t i = 0; i < truth.laps.size(); ++i) {
        if (truth.laps[i].what == what) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Compares a session in memory with one read back from the file, record by record. The fatal size
// check leaves only this helper, not the calling test, and keeps the loop from indexing past the
// shorter list.
void ExpectSameLaps(const CTLX& a, const CTLX& b) {
    ASSERT_EQ(a.GetLapRecords().size(), b.GetLapRecords().size());
    for (std::size_t i = 0; i < a.GetLapRecords().size(); ++i) {
        SCOPED_TRACE(i);
        const TlxLapRecord& x = a.GetLapRecords()[i];
        const TlxLapRecord& y = b.GetLapRecords()[i];
        EXPECT_EQ(x.GetStartMs(), y.GetStartMs());
        EXPECT_EQ(x.GetDurationMs(), y.GetDurationMs());
        EXPECT_EQ(x.GetOfficialMs(), y.GetOfficialMs());
        EXPECT_EQ(x.GetLapNumber(), y.GetLapNumber());
        EXPECT_EQ(x.GetRunNumber(), y.GetRunNumber());
        EXPECT_EQ(x.GetKind(), y.GetKind());
        EXPECT_EQ(x.GetEnabled(), y.GetEnabled());
        EXPECT_EQ(x.GetLengthSamples(), y.GetLengthSamples());
        for (std::size_t k = 0; k < 10; ++k) {
            EXPECT_EQ(x.GetSplitMark(k), y.GetSplitMark(k));
        }
        // The names are held in a second table that runs parallel to the records, so an edit that
        // moved one without the other shows up here.
        EXPECT_EQ(a.GetLapExtras()[i].GetName(), b.GetLapExtras()[i].GetName());
    }
}

} // namespace

TEST(CTLXLapsSession, OpeningBuildsTheChannelAndLapLists) {
    SessionFile file;
    Opened t(file.path);
    ASSERT_TRUE(t.ok);
    const SessionTruth& truth = CarSession().truth;
    ASSERT_NE(t.test.GetChannelList(), nullptr);
    ASSERT_NE(t.test.GetLapList(), nullptr);
    EXPECT_EQ(t.test.GetChannelList()->GetCount(), t.test.GetChannelCount());
    ASSERT_EQ(t.test.GetLapList()->GetCount(), static_cast<int>(truth.laps.size()));
    for (int n = 0; n < t.test.GetChannelCount(); ++n) {
        // Asserted rather than expected, because the next statement dereferences the entry.
        ASSERT_NE(t.test.GetChannelList()->GetAt(n), nullptr);
        EXPECT_EQ(t.test.GetChannelList()->GetAt(n)->GetName(),
                  t.test.GetChannelRecords()[static_cast<std::size_t>(n)].GetName());
    }
    // The laps were refreshed once the distance table existed: a flying lap is one track long.
    const int flying = static_cast<int>(truth.bestLapIndex);
    float length = 0.0F;
    (void)t.test.GetLapList()->GetAt(flying)->GetLapLengthText(length);
    // One percent either way: for a 1000 m track, lengths from 990 to 1010 m pass.
    EXPECT_NEAR(length, truth.trackLengthM, truth.trackLengthM * 0.01);
}

// The generator's split times count from the start of the lap, while the slots hold the duration
// of each part. Splits at 10000 and 25000 ms in a lap of 40000 ms therefore mean slots of 10000,
// 15000 and 15000 ms.
TEST(CTLXLapsSession, MarkerSplitsEqualTheGeneratorsSplitTimes) {
    SessionFile file;
    Opened t(file.path);
    ASSERT_TRUE(t.ok);
    const SessionTruth& truth = CarSession().truth;
    ASSERT_EQ(t.test.ComputeMarkerSplits() > 0, true);
    const CTLX::SSplitResults r = t.test.GetMarkerSplitResults();
    for (std::size_t i = 0; i < truth.laps.size(); ++i) {
        SCOPED_TRACE(i);
        const TruthLap& lap = truth.laps[i];
        const CTLXGiro& giro = *t.test.GetLapList()->GetAt(static_cast<int>(i));
        std::uint32_t previous = 0;
        // The result table has six places per lap and the comparison covers at most the first
        // five, so it never runs into the next lap's row. Split 1 of lap 2 is at 2 * 6 + 1 = 13,
        // in seconds instead of milliseconds.
        const std::size_t marks = std::min<std::size_t>(lap.splitMs.size(), 5);
        for (std::size_t k = 0; k < lap.splitMs.size(); ++k) {
            EXPECT_EQ(giro.GetSlot(static_cast<int>(k)).durationMs, lap.splitMs[k] - previous);
            if (k < marks) {
                EXPECT_FLOAT_EQ(r.times[i * 6 + k], (lap.splitMs[k] - previous) / 1000.0F);
            }
            previous = lap.splitMs[k];
        }
        if (!lap.splitMs.empty()) {
            // The part after the last split has no mark of its own; it runs to the official lap
            // time, which is why the slots in use are one more than the splits.
            EXPECT_EQ(giro.GetSlot(static_cast<int>(lap.splitMs.size())).durationMs,
                      lap.officialMs - previous);
            EXPECT_EQ(giro.GetSplitsInUse(), static_cast<int>(lap.splitMs.size()) + 1);
        }
    }
}

// The two blocks share one file and must run in this order: the second opens what the first wrote
// back, with one lap fewer. The truth keeps its original indices throughout.
TEST(CTLXLapsSession, SplittingTheMissedBeaconAndMergingTheSpuriousOneGiveTheIntendedLaps) {
    SessionFile file;
    const SessionTruth& truth = CarSession().truth;
    const int spurious = FindLap(truth, "spurious beacon");
    const int missed = FindLap(truth, "missed beacon");
    // Rules out both -1 and 0, since the lap before the spurious one is needed as the merge
    // target.
    ASSERT_GT(spurious, 0);
    ASSERT_GT(missed, spurious); // the spurious beacon is in the first run
    const TruthLap& in = truth.laps[static_cast<std::size_t>(spurious - 1)];
    const TruthLap& cut = truth.laps[static_cast<std::size_t>(spurious)];
    const TruthLap& twice = truth.laps[static_cast<std::size_t>(missed)];
    {
        Opened t(file.path);
        ASSERT_TRUE(t.ok);
        int error = -1;
        ASSERT_TRUE(t.test.UnisciGiroAlSuccessivo(spurious - 1, error));
        EXPECT_EQ(error, 0);
        // A second, independent opening while the edited test is still alive: memory and file must
        // agree after the write-back.
        Opened back(file.path);
        ExpectSameLaps(t.test, back.test);
        const TlxLapRecord& merged =
            back.test.GetLapRecords()[static_cast<std::size_t>(spurious - 1)];
        EXPECT_EQ(merged.GetStartMs(), in.startMs);
        // The merged lap keeps the start of the earlier one and lasts as long as both together.
        EXPECT_EQ(merged.GetDurationMs(), in.durationMs + cut.durationMs);
        EXPECT_EQ(merged.GetKind(), 13);
        EXPECT_EQ(back.test.GetLapRecords().size(), truth.laps.size() - 1);
    }
    {
        Opened t(file.path);
        ASSERT_TRUE(t.ok);
        const int at = missed - 1; // one lap fewer before it now
        int error = -1;
        // The cut is given relative to the start of the lap. A lap of 80000 ms cut at 39000 leaves
        // parts of 39000 and 41000 ms.
        ASSERT_TRUE(t.test.InsertLap(at, twice.missedBeaconMs, error));
        EXPECT_EQ(error, 0);
        Opened back(file.path);
        ExpectSameLaps(t.test, back.test);
        // The merge took one lap away and the cut added one, so the count, and the index of each
        // lap after the cut, match the truth again.
        ASSERT_EQ(back.test.GetLapRecords().size(), truth.laps.size());
        const auto& laps = back.test.GetLapRecords();
        const TlxLapRecord& first = laps[static_cast<std::size_t>(at)];
        const TlxLapRecord& second = laps[static_cast<std::size_t>(at + 1)];
        EXPECT_EQ(first.GetStartMs(), twice.startMs);
        EXPECT_EQ(first.GetDurationMs(), twice.missedBeaconMs);
        EXPECT_EQ(second.GetDurationMs(), twice.durationMs - twice.missedBeaconMs);
        EXPECT_EQ(first.GetLapNumber(), twice.number);
        EXPECT_EQ(second.GetLapNumber(), twice.number + 1);
        // Each half is one lap of the track.
        EXPECT_NEAR(back.test.GetLapLength(at), truth.trackLengthM, truth.trackLengthM * 0.01);
        EXPECT_NEAR(back.test.GetLapLength(at + 1), truth.trackLengthM, truth.trackLengthM * 0.01);
        // The later laps of that run count on.
        for (std::size_t i = static_cast<std::size_t>(missed) + 1; i < truth.laps.size(); ++i) {
            const TlxLapRecord& r = laps[i];
            const TruthLap& tl = truth.laps[i];
            // Only laps in the run of the cut lap move up by one number; those of another run keep
            // theirs.
            EXPECT_EQ(r.GetLapNumber(), tl.run == twice.run ? tl.number + 1 : tl.number) << i;
        }
    }
}

TEST(CTLXLapsSession, AFailedWriteBackKeepsTheEditAndTheFile) {
    SessionFile file;
    // Taken before the first opening, so that the comparison later covers everything done to the
    // file by this test.
    const std::string before = testsupport::ReadBytes(file.path);
    Opened t(file.path);
    ASSERT_TRUE(t.ok);
    const std::size_t laps = t.test.GetLapRecords().size();
    // The predicate accepts every path, so each write under the fault's control fails until
    // Restore.
    platform::ScopedWriteFault writeFault([](const std::string&) { return true; });
    int error = -1;
    // Merging takes the count down by one and the insert below brings it back, so the kinds of the
    // first two records, not the count, show that both edits were made.
    const bool merged = t.test.UnisciGiroAlSuccessivo(0, error);
    int insertError = -1;
    const bool inserted = t.test.InsertLap(1, 1000, insertError);
    // Restored before the second part, so that the failure there comes from the folder and not
    // from the injected fault.
    writeFault.Restore();
    EXPECT_FALSE(merged);
    EXPECT_EQ(error, 11);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(insertError, 11);
    // Both edits are in memory and offered for saving; the file is as it was.
    EXPECT_EQ(t.test.GetLapRecords().size(), laps);
    EXPECT_EQ(t.test.GetLapRecords()[0].GetKind(), 13);
    EXPECT_EQ(t.test.GetLapRecords()[1].GetKind(), 12);
    EXPECT_EQ(t.test.GetModified(), 1);
    EXPECT_EQ(testsupport::ReadBytes(file.path), before);
    EXPECT_EQ(t.test.GetLapList()->GetCount(), static_cast<int>(laps));

    // A folder that has become a regular file fails the same way.
    Opened u(file.path);
    ASSERT_TRUE(u.ok);
    std::filesystem::remove_all(file.dir.Path());
    testsupport::WriteBytes(file.dir.Path(), "not a folder");
    EXPECT_FALSE(u.test.UnisciGiroAlSuccessivo(0, error));
    EXPECT_EQ(error, 11);
    // This opening read the untouched file, so it started from the full count and holds only its
    // own merge.
    EXPECT_EQ(u.test.GetLapRecords().size(), laps - 1);
    // The folder is put back because the SessionFile still owns its path and is destroyed after
    // this.
    std::filesystem::remove(file.dir.Path());
    std::filesystem::create_directory(file.dir.Path());
}

TEST(CTLXLapsSession, BeaconShiftMovesEveryLapByTheTimeFor30Metres) {
    SessionFile file;
    Opened t(file.path);
    ASSERT_TRUE(t.ok);
    const int ref = t.test.GetSpeedReferenceChannel();
    ASSERT_GE(ref, 0);
    // One sample period of the speed reference channel, used below as the tolerance.
    const std::uint32_t period = t.test.GetTimingTable()[static_cast<std::size_t>(ref)].periodMs;
    const int laps = static_cast<int>(t.test.GetLapRecords().size());
    // The time for 30 m after each complete lap's end, from the distance table.
    std::vector<std::uint32_t> starts;
    double sum = 0.0;
    int counted = 0;
    for (int i = 0; i < laps; ++i) {
        const TlxLapRecord& r = t.test.GetLapRecords()[static_cast<std::size_t>(i)];
        // The old starts are copied now because the shift overwrites them in the records.
        starts.push_back(r.GetStartMs());
        const std::uint32_t end = r.GetStartMs() + r.GetDurationMs();
        if (!t.test.IsLapComplete(i) || i == laps - 1) {
            continue;
        }
        const float d = t.test.GetDistanceAtTime(end);
        // The difference is the time needed for 30 m from this lap's end: at a steady 20 m/s it
        // would be 1500 ms.
        sum += static_cast<double>(t.test.GetTimeAtDistance(d + 30.0F)) - end;
        ++counted;
    }
    ASSERT_GT(counted, 5);
    // The markers are expected to move by one common time, the mean over the counted laps, and not
    // each by its own.
    const double expected = sum / counted;
    int error = -1;
    ASSERT_TRUE(t.test.ShiftLapMarkersByDistance(30.0F, error));
    // Lap 0 is left out because it begins with the recording; its start must stay at 0, as the
    // last check says.
    for (int i = 1; i < laps; ++i) {
        SCOPED_TRACE(i);
        const double moved =
            static_cast<double>(t.test.GetLapRecords()[static_cast<std::size_t>(i)].GetStartMs()) -
            starts[static_cast<std::size_t>(i)];
        EXPECT_NEAR(moved, expected, period);
    }
    EXPECT_EQ(t.test.GetLapRecords()[0].GetStartMs(), 0U);
}
