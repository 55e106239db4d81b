// Runs and segment lists of the realistic kart session opened from its file: the lists opening
// builds, the calculated road speed of its logger model against the simulated speed, the drag
// racing defaults, and the segments' channel copies after the calculated channels are dropped.

#include "data/CTLX.h"

#include "channels/CDBSensori.h"
#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "channels/CVehicleTypeSetting.h"
#include "data/CTLXGiro.h"
#include "data/CTLXGiroList.h"
#include "data/CTLXMisura.h"
#include "data/CTLXRun.h"
#include "data/CTLXRunList.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "support/SensorsDb.h"
#include "support/SessionGenerator.h"
#include "support/TempDir.h"
#include "support/TlxFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using testsupport::Session;

namespace {

// Keeps the simulation next to the session encoded from it, so a test can compare what the opened
// file gives with both the exact simulated speed and the lap truth.
struct Kart {
    std::shared_ptr<const testsupport::SimulatedSession> sim;
    Session session;
};

// The kart session: its logger model gives it the calculated road speed "Speed" (derived kind 1)
// and the longitudinal acceleration "Linear" (kind 4) from the shaft channel when it is opened.
const Kart& KartSession() {
    // A static local built by a lambda: the simulation and the encoding run once, on the first
    // call, and later calls return the same object. It is const because the tests share it.
    static const Kart k = [] {
        Kart out;
        testsupport::SessionOptions o;
        o.vehicle = testsupport::SessionVehicle::Kart;
        out.sim = testsupport::SimulateSession(o);
        out.session = testsupport::EncodeSession(*out.sim, 600);
        return out;
    }();
    return k;
}

class RunSession : public ::testing::Test {
protected:
    // The database must be built in its folder before it can be opened, and opened before the
    // units manager is given it. The kart file is written anew for each test in a folder of its
    // own, so no test sees another's changes. A failed ASSERT here also keeps the test body from
    // running.
    void SetUp() override {
        testsupport::BuildSensorsDatabase(m_dbDir.Path());
        std::string dbError;
        ASSERT_TRUE(m_db.Open(m_dbDir.Path(), dbError)) << dbError;
        m_units.Init(&m_db, &m_prefs);
        m_path = m_files.File("kart.tlx");
        testsupport::SaveTlx(testsupport::WriteTlx(KartSession().session.fixture), m_path);
    }
    // Opens the kart file with the fixture's units manager and, by default, no vehicle setting.
    // The checks use EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value; a failed opening is therefore reported, but the object is still returned.
    std::unique_ptr<CTLX> Open(CVehicleTypeSetting* vehicle = nullptr) {
        auto test = std::make_unique<CTLX>(vehicle, nullptr, &m_units, nullptr, 1);
        int error = -1;
        EXPECT_EQ(test->Open(m_path, 1, 0, 0, error), 1) << error;
        return test;
    }

    // Installed first and ended last: the segments read it until they are destroyed.
    data::ScopedPlotState m_plotState;
    // Members are destroyed in reverse order, so the units manager goes before the preferences and
    // the database it was given pointers to, and the database goes before its folder.
    testsupport::TempDir m_dbDir;
    CDBSensori m_db;
    CUnitPreferences m_prefs;
    CUnitsManager m_units;
    testsupport::TempDir m_files;
    std::string m_path;
};

// Walks the true laps with one cursor, lap, that runs through the whole loop. Each run must start
// where the cursor stands and end at the last following lap with the same run number.
TEST_F(RunSession, OpeningBuildsOneRunPerRunRecordAndAnEmptySegmentList) {
    const std::unique_ptr<CTLX> test = Open();
    const testsupport::SessionTruth& truth = KartSession().session.truth;
    ASSERT_NE(test->GetRunList(), nullptr);
    ASSERT_NE(test->GetSegmentList(), nullptr);
    EXPECT_EQ(test->GetSegmentList()->GetCount(), 0);
    const CTLXRunList& runs = *test->GetRunList();
    ASSERT_EQ(static_cast<std::size_t>(runs.GetCount()), test->GetRunRecords().size());
    // With at least two runs, a start other than lap 0 is checked too.
    ASSERT_GE(runs.GetCount(), 2);
    std::size_t lap = 0;
    for (int r = 0; r < runs.GetCount(); ++r) {
        SCOPED_TRACE(r);
        ASSERT_NE(runs.GetAt(r), nullptr);
        const CTLXRun& run = *runs.GetAt(r);
        EXPECT_EQ(run.GetFirstLap(), lap);
        // Stops on the run's last lap, not past it: for laps of runs 1, 1, 2 the cursor goes from
        // 0 to 1 and stays there, as lap 2 has another run number. The size test comes first so
        // that lap + 1 is a valid index.
        while (lap + 1 < truth.laps.size() && truth.laps[lap + 1].run == truth.laps[lap].run) {
            ++lap;
        }
        EXPECT_EQ(run.GetLastLap(), lap);
        EXPECT_EQ(run.GetStartMs(), truth.laps[run.GetFirstLap()].startMs);
        // The end of the last lap less the start of the run: a run from 60000 ms whose last lap
        // starts at 120000 and takes 58000 lasts 118000 ms.
        EXPECT_EQ(run.GetDurationMs(),
                  truth.laps[lap].startMs + truth.laps[lap].durationMs - run.GetStartMs());
        EXPECT_EQ(run.GetSegmentList().GetCount(), 0);
        ++lap;
    }
    // The cursor ends one past the last lap only if the runs together cover the laps without a
    // gap.
    EXPECT_EQ(lap, truth.laps.size());
}

TEST_F(RunSession, TheCalculatedSpeedOfEachRunIsTheRoadSpeed) {
    const std::unique_ptr<CTLX> test = Open();
    const int speed = test->FindChannelByName("Speed");
    ASSERT_GE(speed, 0);
    // No math engine is given: the samples come from the runs.
    EXPECT_EQ(test->GetChannelRecords()[static_cast<std::size_t>(speed)].GetDerivedKind(), 1);
    const std::span<const float> v = std::as_const(*test).GetChannelSamples(speed);
    const CTLXRunList& runs = *test->GetRunList();
    for (int r = 0; r < runs.GetCount(); ++r) {
        SCOPED_TRACE(r);
        ASSERT_NE(runs.GetAt(r), nullptr);
        const CTLXRun& run = *runs.GetAt(r);
        std::size_t checked = 0;
        double worst = 0.0;
        // Steps by 10 ms, the spacing of the samples, up to but not including the run's end. At t
        // = 1230 the sample is number 123 and the simulation is asked for 1.23 s.
        for (std::uint32_t t = run.GetStartMs(); t < run.GetStartMs() + run.GetDurationMs();
             t += 10) {
            // The simulated speed is in m/s; the factor 3.6 turns it into the km/h of the channel.
            const double truth =
                testsupport::SimulatedSpeedAt(*KartSession().sim, t / 1000.0) * 3.6;
            if (truth < 20.0) {
                continue; // the shaft's noise is a larger share near standstill
            }
            const std::size_t i = t / 10;
            ASSERT_LT(i, v.size());
            // The skip above keeps the divisor at 20 or more, so the relative error cannot blow
            // up.
            worst = std::max(worst, std::fabs(v[i] - truth) / truth);
            ++checked;
        }
        // Over 1000 samples means more than 10 s of driving in each run. Without this check, a run
        // whose samples were skipped would pass with a worst error of 0.
        EXPECT_GT(checked, 1000U);
        EXPECT_LT(worst, 0.01) << "worst relative error";
    }
    // The acceleration channel of every run starts at 0 and reads the simulated acceleration.
    const int acceleration = test->FindChannelByName("Linear");
    ASSERT_GE(acceleration, 0);
    const std::span<const float> a = std::as_const(*test).GetChannelSamples(acceleration);
    for (int r = 0; r < runs.GetCount(); ++r) {
        ASSERT_NE(runs.GetAt(r), nullptr);
        // The index is the run's start over the 10 ms spacing: a run starting at 60000 ms is read
        // at sample 6000.
        EXPECT_EQ(a[runs.GetAt(r)->GetStartMs() / 10], 0.0F) << r;
    }
}

TEST_F(RunSession, DragRacingRunsAndListsGetTheirDefaults) {
    // Declared before the test object, so it is destroyed after it.
    CVehicleTypeSetting drag(CVehicleTypeSetting::kDrag);
    const std::unique_ptr<CTLX> test = Open(&drag);
    ASSERT_EQ(test->GetSegmentList()->GetCount(), 1);
    ASSERT_NE(test->GetSegmentList()->GetAt(0), nullptr);
    const CTLXTratto& s = *test->GetSegmentList()->GetAt(0);
    EXPECT_EQ(s.GetStart(), 0U);
    EXPECT_EQ(s.GetDuration(), 0U);
    for (int r = 0; r < test->GetRunList()->GetCount(); ++r) {
        ASSERT_NE(test->GetRunList()->GetAt(r), nullptr);
        EXPECT_EQ(test->GetRunList()->GetAt(r)->GetSegmentList().GetCount(), 1) << r;
    }
}

TEST_F(RunSession, DroppingTheCalculatedChannelsRebuildsEverySegmentsCopies) {
    const std::unique_ptr<CTLX> test = Open();
    const int channels = test->GetChannelCount();
    const int acquired = test->GetHeader().GetAcquiredCount();
    // Makes sure that there are calculated channels to drop; otherwise the counts below would
    // match without any rebuilding.
    ASSERT_LT(acquired, channels);
    // One segment goes into the list of the test and one into the list of a run, because the drop
    // has to reach both.
    CTLXTratto* shown = test->GetSegmentList()->Add(0, 60000, 0.5F, 0.0F, 1.0F, true);
    ASSERT_NE(test->GetRunList()->GetAt(0), nullptr);
    CTLXTratto* inRun =
        test->GetRunList()->GetAt(0)->GetSegmentList().Add(0, 60000, 0.5F, 0.0F, 1.0F, true);
    EXPECT_EQ(shown->GetChannelCopyCount(), channels);
    EXPECT_EQ(inRun->GetChannelCopyCount(), channels);
    test->DropCalculatedChannels();
    EXPECT_EQ(test->GetChannelCount(), acquired);
    // The pointers taken before the drop are used again: the segments themselves stay, and only
    // their channel copies are rebuilt.
    EXPECT_EQ(shown->GetChannelCopyCount(), acquired);
    EXPECT_EQ(inRun->GetChannelCopyCount(), acquired);
    shown->SetCursorFraction(0.5F);
    // The copies are numbered 0 to acquired - 1, so this index is one past them; the entry found
    // there must report channel 0.
    EXPECT_EQ(shown->GetMisura(acquired)->GetChannelIndex(), 0);
}

TEST_F(RunSession, ALapKnowsTheSegmentShowingIt) {
    const std::unique_ptr<CTLX> test = Open();
    const CTLXGiro* lap = test->GetLapList()->GetAt(2);
    ASSERT_NE(lap, nullptr);
    // Starts at a value that is neither -1 nor the result expected later, so the check shows that
    // a failed search writes -1.
    int id = 7;
    EXPECT_FALSE(lap->FindSegmentId(id));
    EXPECT_EQ(id, -1);
    // The table entry of the same lap gives its start and duration, so the segment covers exactly
    // that lap and the next one stays without a segment.
    const LapDistanceEntry e = test->GetLapDistanceTable()[2];
    const CTLXTratto* s =
        test->GetSegmentList()->Add(e.startMs, e.durationMs, 0.0F, 0.0F, 1.0F, true);
    EXPECT_TRUE(lap->HasSegment());
    EXPECT_TRUE(lap->FindSegmentId(id));
    EXPECT_EQ(id, s->GetId());
    EXPECT_FALSE(test->GetLapList()->GetAt(3)->HasSegment());
}

} // namespace
