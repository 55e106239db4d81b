// The document's shown segments on a hand-built test whose distance table is a straight line
// (100 m/s), so that every time, distance and fraction below is worked out by hand: laps of 90,
// 60, 62 and 61.5 s starting at 0, 90, 150 and 212 s, 9000, 6000, 6200 and 6150 m long.

#include "app/CAnalyzerDoc.h"

#include "channels/CUnitPreferences.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiMisTimeDist.h"
#include "support/HandBuiltTest.h"
#include "support/SoftAssertRecorder.h"
#include "support/app/LapsTest.h"
#include "support/app/DocumentHarness.h"

#include <QtCore/qnamespace.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One hint with the number its payload pointed to (a float fraction or a plot-cursor id).
struct SHint {
    // The ViewHint cast to int, so that the tests can write an expected sequence as plain numbers
    // such as 7, 4.
    int hint = 0;
    // Holds a number only when hasValue is true. An int payload is converted to float, so a cursor
    // id such as 251 is compared as 251.0F.
    float value = 0.0F;
    bool hasValue = false;
    // Filled only from a cursor info payload, which leaves hasValue false. It stays empty for the
    // other hints.
    std::string readout;
};

// Records the hints in the order they arrive, with a copy of what each payload points to. The
// payload carries pointers, so a test that reads the log after the call needs the copy rather than
// the address.
class HintLog : public IDocumentView {
public:
    // Tests both the alternative held by the payload and the pointer inside it: a null float
    // pointer is still a float payload, but it leaves hasValue false. The delta mode test relies
    // on this to tell a hint with a reference from one without.
    void OnUpdate(IDocumentView*, ViewHint hint, const HintPayload& payload) override {
        SHint h;
        h.hint = static_cast<int>(hint);
        if (const auto* f = std::get_if<const float*>(&payload); f != nullptr && *f != nullptr) {
            h.value = **f;
            h.hasValue = true;
        } else if (const auto* i = std::get_if<const int*>(&payload); i != nullptr && *i) {
            h.value = static_cast<float>(**i);
            h.hasValue = true;
        } else if (const auto* c = std::get_if<const SCursorInfo*>(&payload); c && *c) {
            h.readout = (*c)->readout;
        }
        hints.push_back(h);
    }
    // Drops the payloads, so one comparison covers the order and the count of the hints, including
    // any that should not have been sent.
    [[nodiscard]] std::vector<int> Numbers() const {
        std::vector<int> out;
        for (const SHint& h : hints) {
            out.push_back(h.hint);
        }
        return out;
    }
    // Tests clear this directly just before the step they check. Show clears it too, so hints from
    // setting up the laps don't count.
    std::vector<SHint> hints;
};

// Gives each test a fresh document with no segments shown, the four-lap test held outside the
// document, and a log registered as a view. A test normally calls Show first, acts on the
// document, then reads the segments through Seg and the hints through log.
class DocSegments : public ::testing::Test {
protected:
    void SetUp() override {
        m_test = std::make_unique<CTLX>(nullptr, nullptr, nullptr, nullptr, 0);
        // The test is filled before its lap distances are rebuilt, because Show takes the start
        // and duration of each lap from that table.
        ASSERT_TRUE(testsupport::FillTest(*m_test, testsupport::FourLapHandTest()));
        m_test->RebuildLapDistances(true);
        m_list = std::make_unique<CTLXTrattoList>(*m_test, nullptr);
        doc = &h.MakeDocument();
        // The document keeps a pointer to log, which is declared after h and so is destroyed
        // before it. TearDown therefore destroys the document itself instead of leaving that to
        // the destructor of h.
        doc->AddView(&log);
    }
    void TearDown() override {
        // The segments go while the document, whose segment ids they hold, still lives.
        doc->GetPlotState().ShownSegments.clear();
        // The list was built on a reference to the test, so it goes first.
        m_list.reset();
        m_test.reset();
        h.DestroyDocument();
    }
    // Shows the laps (whole, cursor 0) in the mode, with the axis extent of the document.
    void Show(std::initializer_list<int> laps, int snap = 0,
              data::PlotBase base = data::PlotBase::Time) {
        // Snap mode and plot base are set before UpdateAxisExtent runs, because they decide which
        // extent is computed and which is left at 0.
        doc->GetPlotState().SnapMode = snap;
        doc->GetPlotState().PlotBase = base;
        ShownSegmentList& shown = doc->GetPlotState().ShownSegments;
        // Appends to what is already shown, so a test that calls Show again must clear
        // ShownSegments first. The same lap may be given twice, which yields two separate
        // segments.
        for (const int lap : laps) {
            const LapDistanceEntry& e = m_test->GetLapDistanceTable().at(lap);
            shown.push_back(m_list->Add(e.startMs, e.durationMs, 0.0F, 0.0F, 1.0F, true));
        }
        doc->UpdateAxisExtent();
        log.hints.clear();
    }
    // The index is the position among the shown segments, not the lap number: after Show({2, 3}),
    // Seg(0) is lap 2. The pointer is not checked, so the index must be one that is shown.
    CTLXTratto& Seg(int i) { return *doc->GetSegment(i); }
    // Turns on the time comparison in the settings of window 1, for the delta curve tests. The
    // assertion returns only from this helper; the calling test goes on after a failure here.
    void ShowTimeCompare() {
        IFinestra* window = h.app.GetProfile()->OpenWindow(1);
        ASSERT_NE(window, nullptr);
        window->GetSettingsMisTimeDist()->SetShowTimeCompare(true);
    }

    // Declared first, so it is destroyed after the other members.
    testsupport::DocumentHarness h;
    CAnalyzerDoc* doc = nullptr;
    HintLog log;
    std::unique_ptr<CTLX> m_test;
    std::unique_ptr<CTLXTrattoList> m_list;
};

// --- Axis ---------------------------------------------------------------------------------------

TEST_F(DocSegments, AxisExtentFollowsSnapAndPlotBase) {
    struct Case {
        int snap;
        data::PlotBase base;
        // Expected CommonTimeSpan in ms and CommonDistance in m. At most one is nonzero: the plot
        // base picks it, and snap sets both to 0.
        float time, distance;
    };
    // Laps 0 and 1: longest 90 s; mean length (9000 + 6000) / 2.
    const Case cases[] = {{0, data::PlotBase::Time, 90000.0F, 0.0F},
                          {0, data::PlotBase::Distance, 0.0F, 7500.0F},
                          {1, data::PlotBase::Time, 0.0F, 0.0F},
                          {1, data::PlotBase::Distance, 0.0F, 0.0F}};
    // The laps are shown once and only the modes change in the loop, so each UpdateAxisExtent must
    // also reset the extent left by the case before.
    Show({0, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE("snap " + std::to_string(c.snap) + " base " +
                     std::to_string(static_cast<int>(c.base)));
        doc->GetPlotState().SnapMode = c.snap;
        doc->GetPlotState().PlotBase = c.base;
        doc->UpdateAxisExtent();
        EXPECT_FLOAT_EQ(doc->GetPlotState().CommonTimeSpan, c.time);
        EXPECT_FLOAT_EQ(doc->GetPlotState().CommonDistance, c.distance);
    }
    // The loop leaves the plot base at distance, so turning snap off again asks for the mean
    // length of no segments. It must come out as 0, not as a division by zero.
    doc->GetPlotState().ShownSegments.clear();
    doc->GetPlotState().SnapMode = 0;
    doc->UpdateAxisExtent();
    EXPECT_FLOAT_EQ(doc->GetPlotState().CommonDistance, 0.0F);
}

// Without tests both the list and the run count are empty. The segments are then added in the
// order a0, b0, a1, but the rebuilt list is grouped by test in load order: a0, a1, b0.
TEST_F(DocSegments, RebuildingTakesEveryTestsSegmentsAndTheLastRunCount) {
    doc->RebuildSegmentList();
    EXPECT_EQ(doc->GetSegmentCount(), 0);
    EXPECT_EQ(doc->GetPlotState().LoadedRunCount, 0);
    CTLX* a = h.LoadTest("A", "a.tlx");
    CTLX* b = h.LoadTest("B", "b.tlx");
    CTLXTratto* a0 = a->GetSegmentList()->Add(0, 30000, 0.0F, 0.0F, 1.0F, true);
    CTLXTratto* b0 = b->GetSegmentList()->Add(0, 30000, 0.0F, 0.0F, 1.0F, true);
    CTLXTratto* a1 = a->GetSegmentList()->Add(30000, 30000, 0.0F, 0.0F, 1.0F, true);
    doc->RebuildSegmentList();
    EXPECT_EQ(doc->GetPlotState().ShownSegments, (ShownSegmentList{a0, a1, b0}));
    // The count comes from the test loaded last, not from a sum over the tests. Fewer than two run
    // records count as one run.
    const auto runs = static_cast<int>(b->GetRunRecords().size());
    EXPECT_EQ(doc->GetPlotState().LoadedRunCount, runs < 2 ? 1 : runs);
}

// A test of several runs keeps the run in its lap names when a test of one run loads after it.
TEST_F(DocSegments, LapNamesKeepTheirRunWhenATestOfOneRunLoadsAfter) {
    // The test needs at least two runs, as only then must the lap's short name contain the '/'
    // that is looked for below.
    CTLX* runs = h.LoadTest("A", "a.tlx");
    ASSERT_GE(runs->GetRunRecords().size(), 2U);
    CTLXTratto* lap = runs->GetSegmentList()->Add(0, 30000, 0.0F, 0.0F, 1.0F, true);
    doc->RebuildSegmentList();
    lap->BuildTraguardi(true);
    const std::string name = lap->GetShortName();
    ASSERT_NE(name.find('/'), std::string::npos) << name;
    testsupport::SLapsTest one;
    one.testName = "B";
    one.lapsMs = {60000};
    (void)testsupport::LoadLapsTest(h, "b.tlx", one);
    // This rebuild takes the run count from B, which was loaded last. The lap of A is then built
    // again, so the name compared is one made after that change and not a leftover.
    doc->RebuildSegmentList();
    lap->BuildTraguardi(true);
    EXPECT_EQ(lap->GetShortName(), name);
}

// --- Cursor -------------------------------------------------------------------------------------

TEST_F(DocSegments, ArrowKeysStepTheCursorAndStopAtTheEnds) {
    // One arrow press moves the cursor by 0.001. From 0.998 the presses give 0.999, 1.0 and again
    // 1.0, since the cursor stops at the end. Page Up goes back by 0.1, from 1.0 to 0.9. The
    // document's fraction and both segments must agree after each press.
    Show({0, 1});
    doc->SetCursorFraction(0.998F);
    for (const float want : {0.999F, 1.0F, 1.0F}) {
        doc->HandleNavigationKey(Qt::Key_Right);
        EXPECT_FLOAT_EQ(Seg(0).GetCursor(), want);
        EXPECT_FLOAT_EQ(Seg(1).GetCursor(), want);
        EXPECT_FLOAT_EQ(doc->GetCursorFraction(), want);
    }
    doc->HandleNavigationKey(Qt::Key_PageUp);
    EXPECT_FLOAT_EQ(doc->GetCursorFraction(), 0.9F);
}

TEST_F(DocSegments, HomeAfterRightPressesGoesBackAndASecondHomeSendsNothing) {
    // Show puts the cursor at 0, so three steps of 0.001 give 0.003.
    Show({0});
    for (int i = 0; i < 3; ++i) {
        doc->HandleNavigationKey(Qt::Key_Right);
    }
    EXPECT_FLOAT_EQ(doc->GetCursorFraction(), 0.003F);
    log.hints.clear();
    doc->HandleNavigationKey(Qt::Key_Home);
    EXPECT_FLOAT_EQ(Seg(0).GetCursor(), 0.0F);
    EXPECT_EQ(log.Numbers(), (std::vector<int>{1}));
    log.hints.clear();
    // The cursor already stands at 0, so Home changes nothing, and F1 is not a navigation key.
    // Neither may cause a hint.
    doc->HandleNavigationKey(Qt::Key_Home);
    doc->HandleNavigationKey(Qt::Key_F1);
    EXPECT_TRUE(log.hints.empty());
}

TEST_F(DocSegments, ACursorAtADistanceFollowsTheFirstLapInTimeBase) {
    // Time base over the common 90 s: 3000 m into lap 0 is 30 s, a third of the axis; lap 1
    // takes the same fraction. In distance base (common 7500 m) each lap puts 3000 m itself.
    Show({0, 1}, 0, data::PlotBase::Time);
    doc->SetCursorAtDistance(3000.0F);
    EXPECT_NEAR(Seg(0).GetCursor(), 1.0F / 3.0F, 1e-4);
    EXPECT_FLOAT_EQ(Seg(1).GetCursor(), Seg(0).GetCursor());
    EXPECT_FLOAT_EQ(doc->GetCursorFraction(), Seg(1).GetCursor());
    EXPECT_EQ(log.Numbers(), (std::vector<int>{1}));

    // Show appends, so without this the two time base segments would stay at the front and Seg(0)
    // would still be one of them.
    doc->GetPlotState().ShownSegments.clear();
    Show({0, 1}, 0, data::PlotBase::Distance);
    doc->SetCursorAtDistance(3000.0F);
    // 3000 m of the common 7500 m is 0.4 for both laps, although they are 9000 m and 6000 m long.
    EXPECT_NEAR(Seg(0).GetCursor(), 0.4F, 1e-4);
    EXPECT_NEAR(Seg(1).GetCursor(), 0.4F, 1e-4);
}

// The cursor is a fraction of the visible window here. In the first case, going from 0.9 to 1.2 is
// 0.3 of a window 0.3 wide, so the window moves by 0.09, from 0.2-0.5 to 0.29-0.59, and the cursor
// stays at 0.9. At a lap end the window keeps its width and the cursor stops at 1 or 0.
TEST_F(DocSegments, ACursorPastAZoomedWindowScrollsTheWindowsAtTheirWidth) {
    struct Case {
        const char* what;
        float windowStart, windowEnd, to;
        float wantStart, wantEnd, wantCursor;
    };
    const Case cases[] = {
        {"room left: shifted by 0.3 of the width", 0.2F, 0.5F, 1.2F, 0.29F, 0.59F, 0.9F},
        {"at the lap end: kept", 0.7F, 1.0F, 1.5F, 0.7F, 1.0F, 1.0F},
        {"far back: stopped at the lap start", 0.5F, 0.8F, -3.0F, 0.0F, 0.3F, 0.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->GetPlotState().ShownSegments.clear();
        Show({0, 1});
        doc->OnZoomOneLap();
        // The anchor must be set before ZoomToAnchor, which makes the window reach from the anchor
        // to the fraction it is given.
        doc->SetZoomAnchor(c.windowStart);
        doc->ZoomToAnchor(c.windowEnd);
        // Fixes where the cursor stands before the move under test, as the expected shift of 0.3
        // is counted from 0.9.
        doc->SetCursorFraction(0.9F);
        log.hints.clear();
        doc->SetCursorFraction(c.to);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(Seg(i).GetZoomStart(), c.wantStart, 1e-5);
            EXPECT_NEAR(Seg(i).GetZoomEnd(), c.wantEnd, 1e-5);
            EXPECT_NEAR(Seg(i).GetCursor(), c.wantCursor, 1e-5);
        }
        // The scrolled windows are announced ahead of any other hint. The at() calls throw if
        // fewer than two hints came, where an index would read past the end.
        EXPECT_EQ(log.hints.at(0).hint, 7);
        EXPECT_EQ(log.hints.at(1).hint, 4);
    }
}

TEST_F(DocSegments, ReadoutShowsTimeAndDistanceInTheLapWithTheUnitText) {
    struct Case {
        bool imperial, delta;
        const char* want;
    };
    // Lap 0 over the common 90 s: the cursor at 0.5 is 45 s and 4500 m into the lap; the delta
    // reference was taken at 0.25 (22.5 s, 2250 m).
    const Case cases[] = {
        {false, false, "time 45.000 [s]    dist 4500.0 m"},
        {true, false, "time 45.000 [s]    dist 4500.0 feet"},
        {false, true, "time 45.000 (22.500) [s]   dist 4500.0 (2250.000) m"},
        {true, true, "time 45.000 (22.500) [s]   dist 4500.0 (2250.000) feet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        doc->GetPlotState().ShownSegments.clear();
        // Delta mode would otherwise carry over from a case with delta to the next one, whose
        // readout would then have the extra parts in brackets.
        doc->GetPlotState().CursorAnimationFlag = 0;
        h.app.GetUnitPreferences()->SetImperial(c.imperial ? 1 : 0);
        Show({0});
        // Brings the document and the newly shown segment to the same cursor, so that the later
        // move to 0.5 is a real move in each case.
        doc->SetCursorFraction(0.0F);
        if (c.delta) {
            // The toggle only requests delta mode. The move to 0.25 on the next line starts it and
            // fixes the reference, so the readout at 0.5 gives 45 - 22.5 = 22.5 s and 4500 - 2250
            // = 2250 m.
            doc->OnToggleDelta();
            doc->SetCursorFraction(0.25F);
        }
        log.hints.clear();
        doc->SetCursorFraction(0.5F);
        ASSERT_FALSE(log.hints.empty());
        EXPECT_EQ(log.hints.back().hint, 1);
        EXPECT_EQ(log.hints.back().readout, c.want);
        SCursorInfo info;
        doc->GetCursorInfo(info);
        EXPECT_EQ(info.readout, c.want);
        EXPECT_EQ(info.title, "time base");
    }
    // With no segment shown there is no lap to read from, so the readout is empty, while the title
    // still follows the plot base and the position is the fraction passed in.
    doc->GetPlotState().ShownSegments.clear();
    doc->GetPlotState().PlotBase = data::PlotBase::Distance;
    SCursorInfo info;
    doc->BuildCursorInfo(info, 0.5F);
    EXPECT_EQ(info.readout, "");
    EXPECT_EQ(info.title, "distance base");
    EXPECT_FLOAT_EQ(info.position, 0.5F);
}

// --- Delta mode and zoom ------------------------------------------------------------------------

TEST_F(DocSegments, DeltaModeStartsAtTheNextMoveAndTheNextZoomOnlyEndsIt) {
    // The toggle itself sends nothing: the three hints all come from the move. The last one
    // carries the reference fraction 0.3, and the request is used up once the mode runs.
    Show({0, 1});
    doc->OnToggleDelta();
    EXPECT_TRUE(doc->IsDeltaRequested());
    doc->SetCursorFraction(0.3F);
    ASSERT_EQ(log.hints.size(), 3U);
    EXPECT_EQ(log.hints[0].hint, 1);
    EXPECT_EQ(log.hints[1].hint, 7);
    EXPECT_EQ(log.hints[2].hint, 5);
    EXPECT_TRUE(log.hints[2].hasValue);
    EXPECT_FLOAT_EQ(log.hints[2].value, 0.3F);
    EXPECT_FALSE(doc->IsDeltaRequested());
    EXPECT_EQ(doc->GetPlotState().CursorAnimationFlag, 1);

    log.hints.clear();
    // While delta mode runs, ZoomIn only ends it. Hint 5 then comes without a value, and the
    // window keeps its full width of 1. A second ZoomIn is needed to zoom.
    doc->ZoomIn();
    EXPECT_EQ(log.Numbers(), (std::vector<int>{7, 5}));
    EXPECT_FALSE(log.hints[1].hasValue);
    EXPECT_EQ(doc->GetPlotState().CursorAnimationFlag, 0);
    EXPECT_FLOAT_EQ(Seg(0).GetZoomEnd() - Seg(0).GetZoomStart(), 1.0F);

    doc->OnZoomEnable(); // the zoom cursor, so that the zoom's arrow is broadcast
    log.hints.clear();
    doc->ZoomIn();
    EXPECT_EQ(log.Numbers(), (std::vector<int>{9, 7, 4}));
    EXPECT_FLOAT_EQ(log.hints[0].value, 0.0F);
    // One zoom step halves the window, from 1 to 0.5, and also ends the zoom mode, as the cleared
    // flag below shows.
    EXPECT_FLOAT_EQ(Seg(0).GetZoomEnd() - Seg(0).GetZoomStart(), 0.5F);
    EXPECT_TRUE(doc->IsZoomed());
    EXPECT_EQ(*doc->GetZoomModeFlag(), 0);
}

// The click that starts delta mode is its own reference: every channel reads no difference, and
// the readout already has its "( )" parts; a click where the cursor stands starts it as well.
TEST_F(DocSegments, TheClickThatStartsDeltaModeIsItsOwnReference) {
    // 0.5 is a click elsewhere, and 0.1 is where the cursor already stands. The second must not be
    // dropped as a move that changes nothing, because it has to start delta mode.
    for (const float at : {0.5F, 0.1F}) {
        SCOPED_TRACE(at);
        doc->GetPlotState().ShownSegments.clear();
        doc->GetPlotState().CursorAnimationFlag = 0;
        Show({0});
        doc->SetCursorFraction(0.1F);
        ASSERT_NE(Seg(0).GetMisura(0), nullptr);
        doc->OnToggleDelta();
        log.hints.clear();
        doc->SetCursorFraction(at);
        EXPECT_EQ(doc->GetPlotState().CursorAnimationFlag, 1);
        EXPECT_EQ(log.Numbers(), (std::vector<int>{1, 7, 5}));
        // Lap 0 over the common 90 s: "Level" reads 1 everywhere.
        EXPECT_FLOAT_EQ(Seg(0).GetMisura(0)->GetCurrentValue(), 1.0F);
        EXPECT_FLOAT_EQ(Seg(0).GetMisura(0)->GetDifference(), 0.0F);
        // front() on an empty vector is undefined, so the test stops here if no hint came.
        ASSERT_FALSE(log.hints.empty());
        EXPECT_EQ(log.hints.front().readout, at == 0.5F
                                                 ? "time 45.000 (0.000) [s]   dist 4500.0 (0.000) m"
                                                 : "time 9.000 (0.000) [s]   dist 900.0 (0.000) m");
    }
}

// A change of the channels (the test channels' Apply, the math channels' OK) gives the views the
// values at the cursor with its hint, not the old ones or those of copies just made.
TEST_F(DocSegments, ChannelChangesHandTheViewsTheValuesAtTheCursor) {
    // Reads the channel value while the hint is being delivered. Reading it after SendViewHint
    // returned would also pass if the values were brought up to date only after the views had been
    // told.
    class ValueAtHint : public IDocumentView {
    public:
        explicit ValueAtHint(CAnalyzerDoc& d) : doc(d) {}
        void OnUpdate(IDocumentView*, ViewHint hint, const HintPayload&) override {
            if (hint == watched && doc.GetSegment(0) != nullptr) {
                seen.push_back(doc.GetSegment(0)->GetMisura(0)->GetCurrentValue());
            }
        }
        CAnalyzerDoc& doc;
        ViewHint watched = ViewHint::Redraw;
        std::vector<float> seen;
    };
    for (const ViewHint hint : {ViewHint::SettingsApplied, ViewHint::MathChannelsChanged}) {
        SCOPED_TRACE(static_cast<int>(hint));
        doc->GetPlotState().ShownSegments.clear();
        Show({0});
        // Moving to 0 and then to 0.5 makes sure the second call is a move, so the channel has a
        // value before the channels are rebuilt.
        doc->SetCursorFraction(0.0F);
        doc->SetCursorFraction(0.5F);
        ASSERT_FLOAT_EQ(Seg(0).GetMisura(0)->GetCurrentValue(), 1.0F);
        // The channels made anew, as a changed channel or a new math set makes them.
        Seg(0).RebuildChannels(true);
        ValueAtHint view(*doc);
        view.watched = hint;
        doc->AddView(&view);
        doc->SendViewHint(nullptr, hint, {});
        // The view lives only for this pass of the loop, so it must be unregistered before it goes
        // out of scope. The single expected entry also checks that the hint arrives exactly once.
        doc->RemoveView(&view);
        // "Level" reads 1 everywhere.
        EXPECT_EQ(view.seen, (std::vector<float>{1.0F}));
    }
}

TEST_F(DocSegments, ZoomOutWithAWholeLapShownDoesNothing) {
    Show({0, 1});
    // Only the first segment is zoomed. The second still shows its whole lap, and that is enough
    // for ZoomOut to leave both windows alone and send nothing.
    Seg(0).ZoomToFractions(0.25F, 0.75F, true);
    log.hints.clear();
    doc->ZoomOut();
    EXPECT_TRUE(log.hints.empty());
    EXPECT_FLOAT_EQ(Seg(0).GetZoomStart(), 0.25F);
    EXPECT_FLOAT_EQ(Seg(1).GetZoomEnd(), 1.0F);

    // Now neither lap is shown whole, so ZoomOut acts on both: the width of 0.5 doubles to 1 and
    // the windows reach 0 to 1 again.
    Seg(1).ZoomToFractions(0.25F, 0.75F, true);
    doc->ZoomOut();
    EXPECT_EQ(log.Numbers(), (std::vector<int>{7, 4}));
    EXPECT_FLOAT_EQ(Seg(0).GetZoomStart(), 0.0F);
    EXPECT_FLOAT_EQ(Seg(0).GetZoomEnd(), 1.0F);
    EXPECT_FALSE(doc->IsZoomed());
}

TEST_F(DocSegments, ARepeatedArrowCursorIsNotBroadcast) {
    Show({0});
    // Each call switches the zoom cursor: on (251), off (0), and on again. The third leaves it on,
    // so the first OnZoomOneLap below has an arrow to send.
    doc->OnZoomEnable();
    doc->OnZoomEnable();
    doc->OnZoomEnable();
    for (const SHint& h9 : log.hints) {
        EXPECT_EQ(h9.hint, 9);
    }
    ASSERT_EQ(log.hints.size(), 3U);
    EXPECT_FLOAT_EQ(log.hints[0].value, 251.0F);
    EXPECT_FLOAT_EQ(log.hints[1].value, 0.0F);
    log.hints.clear();
    doc->OnZoomOneLap();
    doc->OnZoomOneLap();
    // The first sends the arrow after the zoom cursor; the second has nothing new to show.
    EXPECT_EQ(log.Numbers(), (std::vector<int>{9, 7, 4, 7, 4}));
}

// --- Snap and plot base --------------------------------------------------------------------------

TEST_F(DocSegments, SnapGivesEveryLapTheLongestVisibleSpan) {
    for (const data::PlotBase base : {data::PlotBase::Time, data::PlotBase::Distance}) {
        SCOPED_TRACE(base == data::PlotBase::Time ? "time base" : "distance base");
        doc->GetPlotState().ShownSegments.clear();
        Show({0, 1}, 0, base);
        // Lap 0 is the longest with 90 s and 9000 m, so lap 1 grows from 60 s to the same span.
        // Each window still reads 0 to 1, now as a fraction of the longer span.
        doc->ToggleSnap();
        EXPECT_EQ(doc->GetPlotState().SnapMode, 1);
        EXPECT_EQ(h.app.GetProfile()->GetCurrentLayout()->GetSnapMode(), 1);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(Seg(i).GetDuration(), 90000U);
            EXPECT_NEAR(Seg(i).GetLength(), 9000.0F, 1.0F);
            EXPECT_FLOAT_EQ(Seg(i).GetZoomStart(), 0.0F);
            EXPECT_FLOAT_EQ(Seg(i).GetZoomEnd(), 1.0F);
        }
        EXPECT_EQ(log.Numbers(), (std::vector<int>{7, 4}));
        // Switching snap off must bring back each lap's own bounds: lap 1 starts at 90 s and lasts
        // 60 s again. The current layout's snap mode follows the document both ways.
        doc->ToggleSnap();
        EXPECT_EQ(doc->GetPlotState().SnapMode, 0);
        EXPECT_EQ(h.app.GetProfile()->GetCurrentLayout()->GetSnapMode(), 0);
        EXPECT_EQ(Seg(1).GetDuration(), 60000U);
        EXPECT_EQ(Seg(1).GetStart(), 90000U);
    }
}

TEST_F(DocSegments, TimeDistanceModeSwitchesAndAlternatesTheCursor) {
    Show({0, 1}, 0, data::PlotBase::Time);
    // Each switch moves the cursor, in turn to 0.51, 0.49 and 0.51, and recomputes the extent for
    // the new base. The layout keeps the base as a number, 1 for distance and 0 for time.
    doc->OnTimeDistanceMode();
    EXPECT_EQ(doc->GetPlotState().PlotBase, data::PlotBase::Distance);
    EXPECT_EQ(h.app.GetProfile()->GetCurrentLayout()->GetPlotBase(), 1);
    EXPECT_FLOAT_EQ(doc->GetCursorFraction(), 0.51F);
    EXPECT_FLOAT_EQ(doc->GetPlotState().CommonDistance, 7500.0F);
    EXPECT_EQ(log.hints.at(1).hint, 18);
    doc->OnTimeDistanceMode();
    EXPECT_EQ(doc->GetPlotState().PlotBase, data::PlotBase::Time);
    EXPECT_EQ(h.app.GetProfile()->GetCurrentLayout()->GetPlotBase(), 0);
    EXPECT_FLOAT_EQ(doc->GetCursorFraction(), 0.49F);
    doc->OnTimeDistanceMode();
    EXPECT_FLOAT_EQ(doc->GetCursorFraction(), 0.51F);
    log.hints.clear();
    // The third switch left the base at distance, so setting it again is no change and sends no
    // hint.
    doc->SetTimeDistanceMode(data::PlotBase::Distance);
    EXPECT_TRUE(log.hints.empty());
}

TEST_F(DocSegments, WithoutSegmentsOperationsOnlySetFlagsAndSendHints) {
    doc->ZoomIn();
    doc->ZoomOut();
    // Toggled twice, so snap is off again for the calls that follow.
    doc->ToggleSnap();
    doc->ToggleSnap();
    doc->SetTimeDistanceMode(data::PlotBase::Time);
    doc->PanSegments(1);
    doc->SetCursorAtDistance(100.0F);
    doc->SetCursorFraction(0.4F);
    (void)doc->StepCursorForward(0.1F);
    // Steps of 0.1 forward and back cancel out, so the fraction set to 0.4 above is expected
    // unchanged at the end.
    doc->StepCursorBack(0.1F);
    doc->OnZoomOneLap();
    doc->ZoomToAnchor(0.5F);
    EXPECT_FLOAT_EQ(doc->GetCursorFraction(), 0.4F);
    EXPECT_EQ(doc->GetPlotState().PlotBase, data::PlotBase::Time);
    EXPECT_FALSE(log.hints.empty());
}

// --- Panning and moves ----------------------------------------------------------------------------

TEST_F(DocSegments, PanningAndMovesSendTheirHints) {
    Show({0, 1});
    // Panning moves the segments together: laps 0 and 1 become 1 and 2. The first may take lap 1
    // although the second showed it before the pan.
    doc->PanSegments(1);
    EXPECT_EQ(Seg(0).GetFirstLap(), 1);
    EXPECT_EQ(Seg(1).GetFirstLap(), 2);
    EXPECT_EQ(log.Numbers(), (std::vector<int>{7, 13}));
    log.hints.clear();
    doc->SetSegmentLap(&Seg(0), 2, 0); // lap 2 is shown by the other segment
    EXPECT_EQ(Seg(0).GetFirstLap(), 1);
    EXPECT_TRUE(log.hints.empty());
    doc->SetSegmentLap(&Seg(0), 3, 0);
    EXPECT_EQ(Seg(0).GetFirstLap(), 3);
    EXPECT_EQ(log.Numbers(), (std::vector<int>{8, 14}));
    // Lap 2 is still shown by the other segment. With 0 as the last argument the move was refused
    // above; with 1 it goes through.
    doc->SetSegmentLap(&Seg(0), 2, 1);
    EXPECT_EQ(Seg(0).GetFirstLap(), 2);
}

// --- Delta curves ---------------------------------------------------------------------------------

TEST_F(DocSegments, DeltaCurvesNeedTwoLapsInDistanceWithoutSnap) {
    ShowTimeCompare();
    struct Case {
        const char* what;
        std::initializer_list<int> laps;
        int snap;
        data::PlotBase base;
    };
    // Each case breaks one of the three conditions and meets the other two, so a failure points to
    // the condition that was missed.
    const Case cases[] = {{"one lap", {2}, 0, data::PlotBase::Distance},
                          {"time base", {2, 3}, 0, data::PlotBase::Time},
                          {"snap on", {2, 3}, 1, data::PlotBase::Distance}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->GetPlotState().ShownSegments.clear();
        Show(c.laps, c.snap, c.base);
        doc->ComputeDeltaCurves();
        EXPECT_FALSE(doc->AreDeltaCurvesValid());
        EXPECT_TRUE(doc->GetDeltaCurves().empty());
        // Asking for a delta without valid curves returns 0 and raises one soft assertion. The
        // recorder must exist before the call to catch it, and a new one per case keeps the counts
        // apart.
        testsupport::SoftAssertRecorder asserts;
        EXPECT_EQ(doc->GetDeltaAtCursor(0), 0.0F);
        EXPECT_EQ(asserts.Take(), 1);
    }
}

TEST_F(DocSegments, TheShorterLapIsTheFlatReferenceAndTheOtherGainsAlongTheLap) {
    ShowTimeCompare();
    // 62 s and 61.5 s over the same distance at one speed each: the gap grows by 0.5 s over
    // the lap, point k of the slower lap reads 0.5 k / 2000.
    Show({2, 3}, 0, data::PlotBase::Distance);
    doc->ComputeDeltaCurves();
    ASSERT_TRUE(doc->AreDeltaCurvesValid());
    ASSERT_EQ(doc->GetDeltaCurves().size(), 2U);
    const std::vector<float>& gap = doc->GetDeltaCurves()[0];
    const std::vector<float>& reference = doc->GetDeltaCurves()[1];
    // Compared exactly, with no tolerance: a curve has 2000 points, and the reference's are plain
    // zeros rather than small differences.
    EXPECT_EQ(reference, std::vector<float>(2000, 0.0F));
    for (const std::size_t k : {0U, 500U, 1000U, 1999U}) {
        // For example, point 1000 reads 0.5 * 1000 / 2000 = 0.25 s. The last point, 1999, reads
        // 0.49975 s, so the maximum checked below is just short of 0.5 and needs the tolerance.
        EXPECT_NEAR(gap[k], 0.5 * static_cast<double>(k) / 2000.0, 2e-3) << k;
    }
    EXPECT_EQ(doc->GetDeltaCurveName(1), Seg(1).GetShortLabel() + " [reference]");
    EXPECT_EQ(doc->GetDeltaCurveName(0), Seg(0).GetShortLabel() + " [gap]");
    EXPECT_NEAR(doc->GetDeltaMin(), 0.0F, 2e-3);
    EXPECT_NEAR(doc->GetDeltaMax(), 0.5F, 2e-3);
    {
        testsupport::SoftAssertRecorder asserts;
        // Two curves exist, so index 2 is one past the end: the name is empty and one soft
        // assertion is raised.
        EXPECT_EQ(doc->GetDeltaCurveName(2), "");
        EXPECT_EQ(asserts.Take(), 1);
    }

    // At the cursor, and since the delta reference point once delta mode runs.
    doc->OnToggleDelta();
    // The first move after the toggle starts delta mode and fixes the reference at 0.25. The next
    // move changes only the cursor.
    doc->SetCursorFraction(0.25F);
    EXPECT_FLOAT_EQ(doc->GetDeltaReferenceFraction(), 0.25F);
    doc->SetCursorFraction(0.75F);
    // A fraction f reads point f * 2000 - 1: 0.75 gives 1499 and the reference 0.25 gives 499. The
    // gap since the reference is then about 0.375 - 0.125 = 0.25 s.
    EXPECT_FLOAT_EQ(doc->GetDeltaAtCursor(0), gap[1499]);
    EXPECT_FLOAT_EQ(doc->GetDeltaFromReference(0), gap[1499] - gap[499]);
    EXPECT_NEAR(doc->GetDeltaFromReference(0), 0.25F, 2e-3);
    EXPECT_FLOAT_EQ(doc->GetDeltaAtCursor(1), 0.0F);
    EXPECT_FLOAT_EQ(doc->GetDeltaFromReference(1), 0.0F);
}

TEST_F(DocSegments, EqualDurationsMakeTheFirstShownTheReference) {
    ShowTimeCompare();
    // The same lap shown twice gives equal durations, so only the order of showing can decide
    // which one is the reference.
    Show({3, 3}, 0, data::PlotBase::Distance);
    doc->ComputeDeltaCurves();
    ASSERT_TRUE(doc->AreDeltaCurvesValid());
    EXPECT_EQ(doc->GetDeltaCurveName(0), Seg(0).GetShortLabel() + " [reference]");
    EXPECT_EQ(doc->GetDeltaCurveName(1), Seg(1).GetShortLabel() + " [gap]");
}

} // namespace
