// The document's lap operations on tests whose distance table is a straight line (100 m/s):
// laps of 90, 60, 62 and 61.5 s start at 0, 90, 150 and 212 s and are 9000, 6000, 6200 and
// 6150 m long, so every range below is worked out by hand.

#include "app/CAnalyzerDoc.h"

#include "app/core/CommandIds.h"
#include "app/core/ITestsBrowserDocument.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "platform/FileIo.h"
#include "profile/ILayout.h"
#include "support/app/DocumentHarness.h"
#include "support/app/LapsTest.h"
#include "view3d/CGLAnalysisDataMng.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The hints of the lap operations (delta mode, laps changed, shown, hidden, colours); the
// cursor's own hints are the segment operations' matter.
class HintLog : public IDocumentView {
public:
    // Hints are stored as ints so that a test can compare the whole log with a vector of expected
    // values; the sender and the payload are ignored. Whatever is not one of the five lap hints
    // falls into the default branch, so cursor traffic cannot upset those exact comparisons.
    void OnUpdate(IDocumentView*, ViewHint hint, const HintPayload&) override {
        switch (hint) {
        case ViewHint::DeltaModeChanged:
        case ViewHint::TestLapsChanged:
        case ViewHint::LapShown:
        case ViewHint::LapHidden:
        case ViewHint::SegmentColoursChanged:
            hints.push_back(static_cast<int>(hint));
            break;
        default:
            break;
        }
    }
    std::vector<int> hints;
};

// Durations in milliseconds. Lap indices in these tests count from 0, so index 1, at 60000, is the
// shortest lap and the one that the best-lap operations must pick.
const std::vector<std::uint32_t> kFourLaps = {90000, 60000, 62000, 61500};

class DocLaps : public ::testing::Test {
protected:
    void SetUp() override {
        doc = &h.MakeDocument();
        doc->AddView(&log);
    }
    // The hook goes first because the lambdas that tests install capture their locals by
    // reference, and those are gone by now. The document is then destroyed explicitly, while the
    // log registered with it as a view still exists.
    void TearDown() override {
        platform::SetWriteFaultHookForTests(nullptr);
        h.DestroyDocument();
    }
    // Loading shows no segment and leaves no lap hint in the log; the tests rely on this when they
    // compare the log or the shown laps from the start.
    CTLX* Load(const std::string& file, std::vector<std::uint32_t> laps = kFourLaps) {
        testsupport::SLapsTest spec;
        spec.lapsMs = std::move(laps);
        return testsupport::LoadLapsTest(h, file, spec);
    }
    // The laps of the test's shown segments, in list order.
    static std::vector<int> ShownLaps(const CTLX& test) {
        std::vector<int> laps;
        const CTLXTrattoList& list = *test.GetSegmentList();
        for (int i = 0; i < list.GetCount(); ++i) {
            laps.push_back(list.GetAt(i)->GetFirstLap());
        }
        return laps;
    }

    testsupport::DocumentHarness h;
    CAnalyzerDoc* doc = nullptr;
    HintLog log;
};

} // namespace

// Each case puts one segment straight into the test's list, shows lap 1 and checks the range that
// the new segment gets. Without snap it is the whole lap. With snap it is the visible part of the
// first segment carried over to lap 1: in time, start 90000 + 5000 = 95000 and duration 0.5 x
// 40000 = 20000.
TEST_F(DocLaps, NewSegmentCopiesTheFirstWindowAndSnapsItsRange) {
    struct Case {
        int snap;
        data::PlotBase base;
        // Only the pair that belongs to the case's base is checked; the zeros in the other pair
        // are fillers, not expected values.
        std::uint32_t start, duration;
        float startDistance, length;
    };
    // The first segment covers 5..45 s of lap 0 (500..4500 m), window 0..0.5, cursor 0.3.
    const Case cases[] = {
        {0, data::PlotBase::Time, 90000, 60000, 0.0F, 0.0F},
        {0, data::PlotBase::Distance, 0, 0, 9000.0F, 6000.0F},
        {1, data::PlotBase::Time, 95000, 20000, 0.0F, 0.0F},   // 0.5 x 40 s, moved on by 5 s
        {1, data::PlotBase::Distance, 0, 0, 9500.0F, 2000.0F}, // 0.5 x 4000 m, moved on by 500 m
    };
    CTLX* test = Load("snap.tlx");
    for (const Case& c : cases) {
        SCOPED_TRACE("snap " + std::to_string(c.snap) + " base " +
                     std::to_string(static_cast<int>(c.base)));
        // The cases share one loaded test, so the segments of the previous case have to go first,
        // or the count of 2 and the index 1 checked below would not hold.
        test->GetSegmentList()->DeleteAll();
        doc->GetPlotState().SnapMode = c.snap;
        doc->GetPlotState().PlotBase = c.base;
        CTLXTrattoList& list = *test->GetSegmentList();
        if (c.base == data::PlotBase::Time) {
            (void)list.Add(5000, 40000, 0.3F, 0.0F, 0.5F, true);
        } else {
            (void)list.AddByDistance(500.0F, 4000.0F, 0.3F, 0.0F, 0.5F, true);
        }
        // The first segment went into the test's list without passing through the document, so the
        // document's own list is rebuilt before ShowLap, whose new segment then lands behind it at
        // index 1.
        doc->RebuildSegmentList();
        CTLXTratto* segment = doc->ShowLap(test, 1, Notify::Yes);
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(doc->GetSegmentCount(), 2);
        EXPECT_EQ(doc->GetSegment(1), segment);
        EXPECT_FLOAT_EQ(segment->GetZoomStart(), 0.0F);
        EXPECT_FLOAT_EQ(segment->GetZoomEnd(), 0.5F);
        EXPECT_NEAR(segment->GetCursor(), 0.3F, 1e-6);
        if (c.base == data::PlotBase::Time) {
            EXPECT_EQ(segment->GetStart(), c.start);
            EXPECT_EQ(segment->GetDuration(), c.duration);
        } else {
            EXPECT_FLOAT_EQ(segment->GetStartDistance(), c.startDistance);
            EXPECT_FLOAT_EQ(segment->GetLength(), c.length);
        }
        // The log is not cleared between cases, so only its last entry is compared.
        EXPECT_EQ(log.hints.back(), static_cast<int>(ViewHint::LapShown));
    }
}

// The blocks run in order on one test, and each starts from the segments and enabled laps left by
// the one before. Moving or removing a block changes what the later ones must expect.
TEST_F(DocLaps, ShowAndHideEdgeCases) {
    CTLX* test = Load("edges.tlx");
    const int delta = static_cast<int>(ViewHint::DeltaModeChanged);
    const int shown = static_cast<int>(ViewHint::LapShown);
    const int hidden = static_cast<int>(ViewHint::LapHidden);
    {
        SCOPED_TRACE("show under delta mode ends it and shows nothing");
        // The flag is set directly in the plot state, which logs nothing, so the delta hint
        // expected below comes from ShowLap.
        doc->GetPlotState().CursorAnimationFlag = 1;
        EXPECT_EQ(doc->ShowLap(test, 0, Notify::Yes), nullptr);
        EXPECT_EQ(doc->GetPlotState().CursorAnimationFlag, 0);
        EXPECT_EQ(log.hints, std::vector<int>{delta});
        EXPECT_EQ(doc->GetSegmentCount(), 0);
    }
    {
        SCOPED_TRACE("hiding the only segment leaves it");
        CTLXTratto* only = doc->ShowLap(test, 2, Notify::No);
        ASSERT_NE(only, nullptr);
        log.hints.clear();
        // HideLap takes the segment's id, not the lap index. The refusal is silent: no hint goes
        // out even though Notify::Yes is passed.
        doc->HideLap(test, only->GetId(), Notify::Yes);
        EXPECT_EQ(doc->GetSegmentCount(), 1);
        EXPECT_TRUE(log.hints.empty());
    }
    {
        SCOPED_TRACE("show all: enabled laps without a segment, one hint");
        // With lap 2 already shown and lap 3 disabled, laps 0 and 1 are left to add. They go
        // behind the existing segment, hence 2, 0, 1 and not lap order.
        doc->SetLapEnabled(test, 3, false, Notify::No);
        doc->ShowAllLaps(test);
        EXPECT_EQ(ShownLaps(*test), (std::vector<int>{2, 0, 1}));
        EXPECT_EQ(log.hints, std::vector<int>{shown});
        log.hints.clear();
        doc->ShowAllLaps(test);
        EXPECT_TRUE(log.hints.empty());
    }
    {
        SCOPED_TRACE("show all under delta mode only ends it");
        // Lap 3 is enabled again so that there is a lap left to add; its absence afterwards proves
        // that the call stopped once delta mode was ended.
        doc->SetLapEnabled(test, 3, true, Notify::No);
        doc->GetPlotState().CursorAnimationFlag = 1;
        doc->ShowAllLaps(test);
        EXPECT_EQ(log.hints, std::vector<int>{delta});
        EXPECT_EQ(ShownLaps(*test), (std::vector<int>{2, 0, 1}));
        log.hints.clear();
    }
    {
        SCOPED_TRACE("best lap only: lap 1 (60 s) alone, hints 11 then 12");
        // Lap 1 is already among the shown laps 2, 0, 1, yet the shown hint is still sent, and one
        // hidden hint covers the two segments that go.
        CTLXTratto* best = doc->ShowBestLapOnly(test);
        ASSERT_NE(best, nullptr);
        EXPECT_EQ(ShownLaps(*test), std::vector<int>{1});
        EXPECT_EQ(log.hints, (std::vector<int>{shown, hidden}));
        (void)doc->ShowBestLapOnly(test);
        EXPECT_EQ(ShownLaps(*test), std::vector<int>{1});
        EXPECT_EQ(doc->GetSegmentCount(), 1);
    }
}

TEST_F(DocLaps, EnablingAndColourPerLapSendTheirHints) {
    CTLX* test = Load("enable.tlx");
    // Recording must be on before the colour mode changes, since the loop below reads the last
    // entry of the scene's call log.
    doc->GetScene3D().SetCallLogRecording(true);
    doc->SetLapEnabled(test, 1, false, Notify::Yes);
    EXPECT_EQ(test->GetLapRecords()[1].GetEnabled(), 0);
    doc->SetLapEnabled(test, 7, false, Notify::Yes); // no such lap: no change, no hint
    EXPECT_EQ(log.hints, std::vector<int>{static_cast<int>(ViewHint::TestLapsChanged)});

    log.hints.clear();
    ASSERT_NE(doc->GetLayout(), nullptr);
    for (const bool flag : {true, false}) {
        SCOPED_TRACE(flag);
        doc->SetColorPerLap(flag);
        EXPECT_EQ(doc->IsColorPerLap(), flag);
        EXPECT_EQ(doc->GetLayout()->GetUseColorPerTratto(), flag);
        EXPECT_EQ(doc->GetScene3D().GetCallLog().back(), "ApplyLapColours");
        EXPECT_EQ(log.hints.back(), static_cast<int>(ViewHint::SegmentColoursChanged));
    }
}

// The count grows when a lap is shown with per-lap colour off and at no other step here: the shown
// segments go 2, 1, 3 while the count stays at 2.
TEST_F(DocLaps, ColouredSegmentCountFollowsShownSegmentsWithoutPerLapColour) {
    CTLX* test = Load("colours.tlx");
    doc->SetColorPerLap(false);
    (void)doc->ShowLap(test, 0, Notify::No);
    (void)doc->ShowLap(test, 1, Notify::No);
    EXPECT_EQ(doc->GetColoredSegmentCount(), 2);
    doc->HideLap(test, doc->GetSegment(0)->GetId(), Notify::No);
    EXPECT_EQ(doc->GetColoredSegmentCount(), 2); // hiding leaves it
    doc->SetColorPerLap(true);
    (void)doc->ShowLap(test, 2, Notify::No);
    (void)doc->ShowLap(test, 3, Notify::No);
    EXPECT_EQ(doc->GetColoredSegmentCount(), 2);
}

TEST_F(DocLaps, PanelCommandsRunOnTheirTest) {
    CTLX* test = Load("panel.tlx");
    EXPECT_TRUE(doc->RunLapsPanelCommand(cmd::kShowAllLaps, test));
    EXPECT_EQ(ShownLaps(*test), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(doc->RunLapsPanelCommand(cmd::kShowBestLap, test));
    EXPECT_EQ(ShownLaps(*test), std::vector<int>{1});
    EXPECT_FALSE(doc->RunLapsPanelCommand(33516, test));
}

// --- Re-split ---------------------------------------------------------------------------------

namespace {

// The file name is appended directly, so the folder path must end with its separator. The check is
// an EXPECT because gtest's ASSERT macros need a function that returns void.
std::string FileBytes(const CTLX& test) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(test.GetFolderPath() + test.GetFileName(), bytes));
    return bytes;
}

} // namespace

// Five laps of 60 s become three with the same total, 100 + 120 + 80 = 300 s. The new borders at
// 100 s and 220 s fall inside old laps 1 (60 to 120 s) and 3 (180 to 240 s), so joining whole laps
// would not be enough.
TEST_F(DocLaps, ResplitMergesThenSplitsAndLabelsTheLaps) {
    CTLX* test = Load("resplit.tlx", {60000, 60000, 60000, 60000, 60000});
    const std::string before = FileBytes(*test);
    int writes = 0;
    const std::string path = test->GetFolderPath() + test->GetFileName();
    // Returning false lets the write go ahead, so this hook only counts, and only writes to the
    // test's own path.
    platform::SetWriteFaultHookForTests([&](const std::string& p) {
        writes += p == path ? 1 : 0;
        return false;
    });
    const std::vector<SLapRebuildParam> laps = {
        {100000, 2, 7, 1}, {120000, 2, 8, 0}, {80000, 3, 1, 4}};
    // The text starts non-empty to show that a successful call clears it.
    std::string error = "old";
    ASSERT_TRUE(doc->ResplitLaps(error, test, laps));
    EXPECT_EQ(error, "");
    EXPECT_EQ(writes, 1);
    EXPECT_NE(FileBytes(*test), before);

    ASSERT_EQ(test->GetHeader().GetLapCount(), 3);
    const std::uint32_t starts[] = {0, 100000, 220000};
    const std::uint32_t durations[] = {100000, 120000, 80000};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const TlxLapRecord& r = test->GetLapRecords()[k];
        EXPECT_EQ(r.GetStartMs(), starts[k]);
        EXPECT_EQ(r.GetDurationMs(), durations[k]);
        EXPECT_EQ(r.GetRunNumber(), laps[k].run);
        EXPECT_EQ(r.GetLapNumber(), laps[k].lapInRun);
        EXPECT_EQ(r.GetKind(), laps[k].kind);
    }
    // What was written is what is in memory.
    CTLX reread(nullptr, nullptr, nullptr, nullptr, 9);
    int openError = -1;
    ASSERT_EQ(reread.Open(path, 1, 0, 0, openError), 1);
    ASSERT_EQ(reread.GetHeader().GetLapCount(), 3);
    EXPECT_EQ(reread.GetLapRecords()[2].GetLapNumber(), 1);
    EXPECT_EQ(reread.GetLapRecords()[1].GetDurationMs(), 120000U);
}

TEST_F(DocLaps, TheBrowsersSplitDialogResplitsThroughItsInterface) {
    CTLX* test = Load("browser.tlx", {60000, 60000, 60000});
    ITestsBrowserDocument& browser = *doc;
    std::string error;
    // Refused with the document's own text, and nothing changes.
    EXPECT_FALSE(browser.ResplitLaps(error, test, {{60000, 1, 1, 12}, {0, 1, 2, 12}}));
    // The number in the message counts from 0: the entry without a duration is the second one and
    // is reported as 1.
    EXPECT_EQ(error, "Error in Insert lap n\xC2\xB0 1\nError modifying laps.");
    EXPECT_EQ(test->GetHeader().GetLapCount(), 3);
    ASSERT_TRUE(browser.ResplitLaps(error, test, {{90000, 1, 1, 8}, {90000, 1, 2, 12}}));
    EXPECT_EQ(error, "");
    ASSERT_EQ(test->GetHeader().GetLapCount(), 2);
    EXPECT_EQ(test->GetLapRecords()[0].GetKind(), 8);
    EXPECT_EQ(test->GetLapRecords()[1].GetDurationMs(), 90000U);
}

TEST_F(DocLaps, ResplitRefusesWhatItCannotApplyAndLeavesTheFile) {
    CTLX* test = Load("refuse.tlx", {60000, 60000, 60000});
    const std::string before = FileBytes(*test);
    const std::vector<TlxLapRecord> lapsBefore = test->GetLapRecords();
    struct Case {
        const char* name;
        std::vector<SLapRebuildParam> laps;
        int index;
    };
    // In the last case 90000 + 90000 already equals the test's 180000, which leaves nothing for
    // the third lap, so the second entry, index 1, is the one reported. An empty list reports 0.
    const Case cases[] = {
        {"no lap", {}, 0},
        {"zero duration", {{60000, 1, 1, 0}, {0, 1, 2, 0}, {60000, 1, 3, 0}}, 1},
        {"splits reach the total", {{90000, 1, 1, 0}, {90000, 1, 2, 0}, {1000, 1, 3, 0}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(doc->ResplitLaps(error, test, c.laps));
        EXPECT_EQ(error, "Error in Insert lap n\xC2\xB0 " + std::to_string(c.index) +
                             "\nError modifying laps.");
        ASSERT_EQ(test->GetLapRecords().size(), lapsBefore.size());
        for (std::size_t k = 0; k < lapsBefore.size(); ++k) {
            EXPECT_EQ(test->GetLapRecords()[k].GetDurationMs(), lapsBefore[k].GetDurationMs());
        }
        EXPECT_EQ(FileBytes(*test), before);
    }
    {
        SCOPED_TRACE("the write fails");
        const std::string path = test->GetFolderPath() + test->GetFileName();
        // Returning true makes the write fail as it would on a full disk. The durations requested
        // below, 50000 + 130000, match the test's 180000, so the request passes the checks and
        // gets as far as the write.
        platform::SetWriteFaultHookForTests([&](const std::string& p) { return p == path; });
        std::string error;
        EXPECT_FALSE(doc->ResplitLaps(error, test, {{50000, 1, 1, 0}, {130000, 1, 2, 0}}));
        EXPECT_EQ(error, "Error writing file.\n" + path + ": No space left on device");
        EXPECT_EQ(FileBytes(*test), before);
        // After the failed write the file keeps its old bytes and the test stays marked as
        // modified.
        EXPECT_EQ(test->GetModified(), 1);
    }
}
