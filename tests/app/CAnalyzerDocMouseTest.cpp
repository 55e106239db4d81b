// The chart mouse and the cursor animation on the hand-built test of the segment tests (laps of
// 90, 60, 62 and 61.5 s from 0, 90, 150 and 212 s), over a plot area filled by hand: two plots
// whose graphs span x 100..500, an x-scale strip under each with one row per shown segment, and
// a swatch per segment at the top of each plot.

#include "app/CAnalyzerDoc.h"

#include "app/ITestsBrowserLink.h"
#include "charts/CPlotArea.h"
#include "charts/CPlotSet.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "gps/CGPSTrackRange.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CImageDC.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"
#include "support/HandBuiltTest.h"
#include "support/app/LapsTest.h"
#include "support/app/DocumentHarness.h"
#include "support/app/GpsTestFiles.h"
#include "view3d/CGLAnalysisDataMng.h"
#include "view3d/CGLGUIContext_Analysis.h"
#include "view3d/GLGUIButton.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Drives a document's chart mouse handlers, its cursor animation and its colour picking, and
// checks the results in the segments, the cursor fraction, the layout's colours and the hints sent
// to a view. The fixture fills a test, and Show turns laps of it into shown segments, which must
// happen before a press can act on them. The mouse cases then send press, move and release in that
// order with the same plot area, because the press decides what the later moves drag. Hints and
// timer calls land in logs that are cleared between steps, so a count covers the last step only.
// The scene cases also need a GPS track, which ShowInScene loads after Show.
constexpr unsigned kLeft = 1;
// The flags are bits as in Win32 mouse messages and are or-ed together: left button with Ctrl is 1
// | 8 = 9.
constexpr unsigned kCtrl = 8;

// The hint numbers with the plot-cursor id where the payload is one.
class HintLog : public IDocumentView {
public:
    // hints grows with each call but cursors only with plot-cursor hints, so an index into one
    // says nothing about the other.
    void OnUpdate(IDocumentView*, ViewHint hint, const HintPayload& payload) override {
        hints.push_back(static_cast<int>(hint));
        // The payload is a variant: get_if gives null when it holds another alternative, and the
        // pointer inside may be null as well, so both are tested before the id is copied. The hint
        // is tested too, because an int pointer alone does not say that the number is a cursor id.
        if (const auto* i = std::get_if<const int*>(&payload);
            hint == ViewHint::PlotCursorShape && i != nullptr && *i != nullptr) {
            cursors.push_back(**i);
        }
    }
    [[nodiscard]] int Count(ViewHint hint) const {
        return static_cast<int>(std::count(hints.begin(), hints.end(), static_cast<int>(hint)));
    }
    // Both vectors go together, so that counts and cursor ids start from the same step.
    void Clear() {
        hints.clear();
        cursors.clear();
    }
    std::vector<int> hints;
    std::vector<int> cursors;
};

// No timer runs behind this: requests are only written down, and a case produces the ticks itself
// by calling OnAnimationTimer.
class TimerBrowser : public ITestsBrowserLink {
public:
    void SelectTab(int) override {}
    int GetSelectedTab() const override { return 0; }
    std::string GetSelectionFilter() const override { return {}; }
    // Id and interval become one text, for example "Set 4660 100", so a whole sequence of calls
    // compares as a vector of strings.
    void SetBrowserTimer(int id, int ms) override {
        calls.push_back("Set " + std::to_string(id) + " " + std::to_string(ms));
    }
    void KillBrowserTimer(int id) override { calls.push_back("Kill " + std::to_string(id)); }
    // Set and Kill share one list, which keeps their order relative to each other visible.
    std::vector<std::string> calls;
};

// One object is both the view and its playback, so what the document asks of the movie shows up in
// the view's own log. The frame is borrowed and has to outlive the view.
class MovieView : public IDocumentView, public IMoviePlayback {
public:
    explicit MovieView(IAnalysisFrame* frame) : m_frame(frame) {}
    void OnUpdate(IDocumentView*, ViewHint, const HintPayload&) override {}
    IAnalysisFrame* GetAnalysisFrame() const override { return m_frame; }
    // The getter is const while playing records into calls, hence the cast. It is valid as long as
    // the view object itself is not declared const.
    IMoviePlayback* GetMoviePlayback() const override { return const_cast<MovieView*>(this); }
    // The request is logged even when the start is refused. A return of 0 tells the document that
    // no movie runs, and it falls back to the timer.
    int PlayMovie() override {
        calls.emplace_back("Play");
        return starts ? 1 : 0;
    }
    void StopMovie() override { calls.emplace_back("Stop"); }
    bool starts = true;
    std::vector<std::string> calls;

private:
    IAnalysisFrame* m_frame;
};

// x of a fraction of the graphs.
int At(float fraction) {
    // The graphs are 400 pixels wide from x 100: 0.25 gives 200 and 0.6 gives 340. The cast
    // truncates, so a fraction that is no multiple of 1/400 would come back smaller and fail the
    // comparisons.
    return 100 + static_cast<int>(400.0F * fraction);
}

// The plot rectangles span x 0..600 and the right edge does not belong to a rectangle, so x 600 is
// the first pixel outside both plots.
const CPoint kOutside{600, 50};

class DocMouse : public ::testing::Test {
protected:
    void SetUp() override {
        m_test = std::make_unique<CTLX>(nullptr, nullptr, nullptr, nullptr, 0);
        ASSERT_TRUE(testsupport::FillTest(*m_test, testsupport::FourLapHandTest()));
        // Show takes start and duration from the lap table, so the table is built once the laps
        // are in the test.
        m_test->RebuildLapDistances(true);
        // The list is built on the test by reference and owns the segments that Show adds, so it
        // must not outlive the test.
        m_list = std::make_unique<CTLXTrattoList>(*m_test, nullptr);
        doc = &h.MakeDocument();
        doc->AddView(&log);
        h.app.testsBrowser = &browser;
        area.AllocLayouts(2);
        for (int k = 0; k < 2; ++k) {
            CPlotLayout& layout = *area.GetLayout(k);
            // The second plot is the first one shifted down by 300: the plots cover y 0..280 and
            // 300..580, and the gap between them belongs to neither.
            const int dy = 300 * k;
            layout.m_rcPlot = CRect(0, dy, 600, dy + 280);
            layout.m_rcGraph = CRect(100, dy + 20, 500, dy + 200);
            layout.m_rcXScale = CRect(100, dy + 210, 500, dy + 280);
            // Three rows and swatches are laid out however many segments a case shows. In the
            // first plot the rows cover y 212..230, 232..250 and 252..270, which is where Bar
            // points with 220, 240 and 260.
            for (int row = 0; row < 3; ++row) {
                layout.m_xScaleRows.emplace_back(100, dy + 212 + 20 * row, 500,
                                                 dy + 230 + 20 * row);
                layout.m_xScaleSwatches.emplace_back(520, dy + 20 + 20 * row, 540,
                                                     dy + 30 + 20 * row);
            }
        }
    }
    void TearDown() override {
        // The segments go while the document, whose segment ids they hold, still lives; the
        // scene lets go of them first.
        doc->GetScene3D().RemoveTest(m_test->GetSlotNumber());
        doc->GetPlotState().ShownSegments.clear();
        // Each list goes before the test it refers to. In the cases without a second test these
        // pointers are empty and the resets do nothing.
        m_secondList.reset();
        m_second.reset();
        m_list.reset();
        m_test.reset();
        h.DestroyDocument();
    }
    // Appends to the shown segments, so a case that calls it again clears them first. The numbers
    // are indices into the lap table, whereas Seg counts shown segments: after Show({1, 2, 3})
    // Seg(0) is the segment of lap 1.
    void Show(std::initializer_list<int> laps, int snap = 0) {
        doc->GetPlotState().SnapMode = snap;
        ShownSegmentList& shown = doc->GetPlotState().ShownSegments;
        for (const int lap : laps) {
            const LapDistanceEntry& e = m_test->GetLapDistanceTable().at(lap);
            shown.push_back(m_list->Add(e.startMs, e.durationMs, 0.0F, 0.0F, 1.0F, true));
        }
        // The axis extent depends on all the segments, so it is updated after the loop. Clearing
        // the log last keeps hints of this preparation out of a case's counts.
        doc->UpdateAxisExtent();
        log.Clear();
    }
    CTLXTratto& Seg(int i) { return *doc->GetSegment(i); }
    // The test gets a GPS track over its whole length and the scene every shown segment.
    [[nodiscard]] bool ShowInScene() {
        // 273.5 s is 90 + 60 + 62 + 61.5, so the track reaches to the end of the last lap. Show
        // has to run before, since the loop below walks the shown segments.
        if (!testsupport::LoadStraightTrack(h, *m_test, 273.5)) {
            return false;
        }
        for (int i = 0; i < doc->GetSegmentCount(); ++i) {
            if (!doc->GetScene3D().AddLap(m_test->GetSlotNumber(), &Seg(i))) {
                return false;
            }
        }
        return true;
    }
    // The row of segment i in the first strip.
    static CPoint Bar(int i, int x) { return {x, 220 + 20 * i}; }

    // Declared first and therefore destroyed last, after the tests and logs the document worked
    // with.
    testsupport::DocumentHarness h;
    CAnalyzerDoc* doc = nullptr;
    HintLog log;
    TimerBrowser browser;
    CPlotArea area;
    CDC dc;
    std::unique_ptr<CTLX> m_test;
    std::unique_ptr<CTLXTrattoList> m_list;
    // A second test for the charts that show one test of several.
    std::unique_ptr<CTLX> m_second;
    std::unique_ptr<CTLXTrattoList> m_secondList;
};

// The press at x 600 hits no plot. It ends zoom mode and sends the arrow's id exactly once, and no
// cursor move is reported because no drag begins.
TEST_F(DocMouse, AClickOutsideEveryPlotTurnsZoomModeOffAndShowsTheArrow) {
    Show({0, 1});
    doc->OnZoomEnable();
    ASSERT_EQ(*doc->GetZoomModeFlag(), 1);
    log.Clear();
    doc->OnChartMouseDown(kLeft, kOutside, dc, area);
    EXPECT_EQ(*doc->GetZoomModeFlag(), 0);
    EXPECT_EQ(log.cursors, (std::vector<int>{0}));
    EXPECT_EQ(log.Count(ViewHint::CursorMoved), 0);
}

// The press at x 180 gives (180 - 100) / 400 = 0.2 as the anchor and the release at x 340 gives
// 0.6. Both segments get the same pair, since the zoom is kept as fractions and not as times.
TEST_F(DocMouse, AZoomDragZoomsEverySegmentAndLeavesTheCursorAtTheRelease) {
    Show({0, 1});
    doc->OnZoomEnable();
    doc->OnChartMouseDown(kLeft, CPoint(At(0.2F), 100), dc, area);
    EXPECT_FLOAT_EQ(doc->GetZoomAnchor(), 0.2F);
    EXPECT_FLOAT_EQ(doc->GetCursorFraction(), 0.2F);
    doc->OnChartMouseMove(kLeft, CPoint(At(0.6F), 120), dc, area);
    // Released in the second plot at the same x: the drag keeps the first plot's rectangle.
    doc->OnChartMouseUp(dc, CPoint(At(0.6F), 400), area);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(Seg(i).GetZoomStart(), 0.2F);
        EXPECT_FLOAT_EQ(Seg(i).GetZoomEnd(), 0.6F);
    }
    EXPECT_TRUE(doc->IsZoomed());
    // Zoom mode lasts for one drag: the release switches it off.
    EXPECT_EQ(*doc->GetZoomModeFlag(), 0);
    // The fraction is not rescaled to the new range: it stays 0.6 and does not become 1.0,
    // although the release is the end of the zoom.
    EXPECT_FLOAT_EQ(doc->GetCursorFraction(), 0.6F);
}

TEST_F(DocMouse, AMoveAtTheSameXMovesNothingAndUpWithoutDragPlacesOnlyOnAPlot) {
    Show({0});
    doc->OnChartMouseDown(kLeft, CPoint(At(0.25F), 100), dc, area);
    // The press itself places the cursor, so its hints are dropped before the moves are counted.
    log.Clear();
    doc->OnChartMouseMove(kLeft, CPoint(At(0.5F), 100), dc, area);
    EXPECT_EQ(log.Count(ViewHint::CursorMoved), 1);
    EXPECT_FLOAT_EQ(doc->GetCursorFraction(), 0.5F);
    // Only y differs from the previous move, so no second hint goes out.
    doc->OnChartMouseMove(kLeft, CPoint(At(0.5F), 150), dc, area);
    EXPECT_EQ(log.Count(ViewHint::CursorMoved), 1);
    // Past the right edge the x is clamped to it.
    doc->OnChartMouseMove(kLeft, CPoint(700, 150), dc, area);
    EXPECT_FLOAT_EQ(doc->GetCursorFraction(), 1.0F);

    doc->OnChartMouseUp(dc, kOutside, area);
    log.Clear();
    // The earlier release has ended the drag. The left-button flag in a move does not start one,
    // so neither this move nor the release outside a plot moves the cursor.
    doc->OnChartMouseMove(kLeft, CPoint(At(0.1F), 100), dc, area);
    doc->OnChartMouseUp(dc, kOutside, area);
    EXPECT_EQ(log.Count(ViewHint::CursorMoved), 0);
    // Without a drag a release on a plot still places the cursor: x 400 gives (400 - 100) / 400 =
    // 0.75.
    doc->OnChartMouseUp(dc, CPoint(At(0.75F), 100), area);
    EXPECT_FLOAT_EQ(doc->GetCursorFraction(), 0.75F);
}

// With snap on, a drag moves only the segment of the grabbed row, and Ctrl at the press takes the
// other segments along.
TEST_F(DocMouse, ASplitBarDragMovesTheSegmentsTheSnapAndCtrlChoose) {
    struct Case {
        int snap;
        unsigned flags;
        bool othersMove;
    };
    const Case cases[] = {{1, kLeft, false}, {1, kLeft | kCtrl, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("ctrl " + std::to_string((c.flags & kCtrl) != 0));
        doc->GetPlotState().ShownSegments.clear();
        Show({1, 2, 3}, c.snap);
        // Copied before the press, because the drag changes the segments in place.
        const std::uint32_t starts[] = {Seg(0).GetStart(), Seg(1).GetStart(), Seg(2).GetStart()};
        // Drag the second segment's row right by a quarter of the strip: it starts earlier.
        doc->OnChartMouseDown(c.flags, Bar(1, At(0.5F)), dc, area);
        // The flags carry no Ctrl here in either case, yet the others follow in the second one:
        // the choice was made at the press.
        doc->OnChartMouseMove(kLeft, Bar(1, At(0.75F)), dc, area);
        EXPECT_EQ(log.cursors.back(), 300);
        EXPECT_EQ(log.Count(ViewHint::SegmentMoved), 1);
        // The move covers 100 of the strip's 400 pixels. The second shown segment is lap 2 with
        // 62000 ms, so it starts 15500 ms earlier: 150000 becomes 134500.
        EXPECT_EQ(Seg(1).GetStart(), starts[1] - 62000 / 4);
        EXPECT_EQ(Seg(0).GetStart() != starts[0], c.othersMove);
        EXPECT_EQ(Seg(2).GetStart() != starts[2], c.othersMove);
        // Ends the drag, so the next case's press starts a new one.
        doc->OnChartMouseUp(dc, kOutside, area);
    }
}

TEST_F(DocMouse, TheMouseCursorOverTheStripFollowsSnapZoomAndDrag) {
    struct Case {
        int snap;
        bool zoomed;
        bool zoomMode;
        std::vector<int> cursors; // two rows, a graph, a row, the press there (no plot), a drag
    };
    const Case cases[] = {{0, false, false, {}},
                          {1, false, false, {299, 0, 299, 0, 300}},
                          {0, true, false, {299, 0, 299, 0, 300}},
                          {0, false, true, {251, 0, 300}}};
    // Follow the second case through: the first row sends 299, the second row repeats it and sends
    // nothing, the graph sends 0, the row 299 again, the press 0 and the drag 300. In zoom mode
    // 251 holds over rows and graph alike, until the press outside a plot ends the mode with 0.
    for (const Case& c : cases) {
        SCOPED_TRACE("snap " + std::to_string(c.snap) + " zoomed " + std::to_string(c.zoomed) +
                     " zoom mode " + std::to_string(c.zoomMode));
        doc->GetPlotState().ShownSegments.clear();
        Show({0, 1}, c.snap);
        if (c.zoomed) {
            doc->ZoomIn();
        }
        if (c.zoomMode) {
            doc->OnZoomEnable();
        }
        // The last id the views were told is the arrow: an arrow again is not broadcast.
        doc->SetLastPlotCursorId(0);
        log.Clear();
        doc->OnChartMouseMove(0, Bar(0, 300), dc, area);
        doc->OnChartMouseMove(0, Bar(1, 300), dc, area);
        doc->OnChartMouseMove(0, CPoint(300, 100), dc, area);
        doc->OnChartMouseMove(0, Bar(1, 300), dc, area);
        doc->OnChartMouseDown(kLeft, Bar(1, 300), dc, area);
        doc->OnChartMouseMove(kLeft, Bar(1, 320), dc, area);
        std::vector<int> want = c.cursors;
        // An empty list stands for the strip that can neither snap nor scroll: hovering and
        // pressing leave the arrow, and only the drag sends 300.
        if (want.empty()) {
            want = {300};
        }
        EXPECT_EQ(log.cursors, want);
        doc->OnChartMouseUp(dc, kOutside, area);
        // Run after each case so that the zoom set by ZoomIn does not reach the next one.
        doc->OnZoomOneLap();
    }
}

TEST_F(DocMouse, AZeroWidthPlotTakesNoFractionAndDragsNothing) {
    Show({0});
    area.GetLayout(0)->m_rcGraph = CRect(300, 20, 300, 200);
    area.GetLayout(0)->m_rcGraph.right = 301; // one pixel to hold the point
    CRect zero(300, 20, 300, 200);
    // A fraction is an offset divided by the width, and here the width is 0. The whole begin, drag
    // and end sequence must therefore pass without a cursor hint.
    doc->BeginCursorDrag(CPoint(300, 50), zero);
    doc->DragCursorTo(310, 50);
    doc->EndCursorDrag(310, 50);
    EXPECT_EQ(log.Count(ViewHint::CursorMoved), 0);

    // The same calls with a width of 400 do work: x 600 is held to the right edge 500, which gives
    // 1.0.
    doc->BeginCursorDrag(CPoint(200, 50), CRect(100, 20, 500, 200));
    doc->DragCursorTo(600, 50);
    EXPECT_FLOAT_EQ(doc->GetCursorFraction(), 1.0F);
    // Ends the drag without a position, so it places no cursor. The drag call after it finds no
    // drag and does nothing.
    doc->EndCursorDragState();
    log.Clear();
    doc->DragCursorTo(300, 50);
    EXPECT_EQ(log.Count(ViewHint::CursorMoved), 0);
}

TEST_F(DocMouse, TheAnimationWalksTheCursorAndStartsAgainAtTheLapEnd) {
    Show({0});
    doc->OnAnimation();
    EXPECT_TRUE(doc->IsAnimationRunning());
    EXPECT_EQ(doc->GetAnimationTimerId(), 4660);
    EXPECT_EQ(browser.calls, (std::vector<std::string>{"Set 4660 100"}));
    // A tick kills the timer and sets it again, which makes the log Set, Kill, Set after the first
    // one.
    doc->OnAnimationTimer();
    EXPECT_FLOAT_EQ(doc->GetCursorFraction(), 0.001F);
    EXPECT_EQ(browser.calls.back(), "Set 4660 100");
    EXPECT_EQ(browser.calls[1], "Kill 4660");
    int wraps = 0;
    float previous = doc->GetCursorFraction();
    // With the tick above these are 2100 ticks of 0.001. A round takes about 1000, so the cursor
    // falls back near ticks 1000 and 2000 and a third time is not reached.
    for (int tick = 1; tick < 2100; ++tick) {
        doc->OnAnimationTimer();
        wraps += doc->GetCursorFraction() < previous ? 1 : 0;
        previous = doc->GetCursorFraction();
    }
    EXPECT_EQ(wraps, 2);
    browser.calls.clear();
    doc->OnAnimation();
    EXPECT_FALSE(doc->IsAnimationRunning());
    EXPECT_EQ(browser.calls, (std::vector<std::string>{"Kill 4660"}));
}

TEST_F(DocMouse, AnOpenMovieWindowPlaysTheMovieOrFallsBackToTheTimer) {
    testsupport::RecordingFrame frame;
    MovieView movie(&frame);
    doc->AddView(&movie);
    // The frame listed here is the one the view returns from GetAnalysisFrame, which ties the open
    // window to the view that can play.
    doc->GetWindowKindSlot(WindowKind::Movie).openFrames.push_back(&frame);

    doc->ToggleAnimation();
    EXPECT_TRUE(doc->IsAnimationRunning());
    EXPECT_TRUE(browser.calls.empty());
    doc->ToggleAnimation();
    EXPECT_FALSE(doc->IsAnimationRunning());
    EXPECT_EQ(movie.calls, (std::vector<std::string>{"Play", "Stop"}));

    movie.starts = false;
    doc->ToggleAnimation();
    EXPECT_TRUE(doc->IsAnimationRunning());
    // The frame's log reaches back to its creation, so this is one activation in all over the two
    // starts.
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"Activate"}));
    EXPECT_EQ(browser.calls.back(), "Set 4660 100");

    // The movie window closed while the animation ran: it stops and no timer is left behind.
    doc->GetWindowKindSlot(WindowKind::Movie).openFrames.clear();
    // The view is a local object and dies before TearDown destroys the document, so it has to be
    // taken off the document here.
    doc->RemoveView(&movie);
    doc->ToggleAnimation();
    EXPECT_FALSE(doc->IsAnimationRunning());
    EXPECT_EQ(browser.calls.back(), "Kill 4660");
}

TEST_F(DocMouse, TheAnimationCommandEndsDeltaModeInstead) {
    Show({0, 1});
    // The set flag makes the command clear it and stop there: no timer is set and the animation
    // does not start.
    doc->GetPlotState().CursorAnimationFlag = 1;
    doc->OnAnimation();
    EXPECT_EQ(doc->GetPlotState().CursorAnimationFlag, 0);
    EXPECT_FALSE(doc->IsAnimationRunning());
    EXPECT_TRUE(browser.calls.empty());
}

TEST_F(DocMouse, CursorMovesMoveTheScenesCursors) {
    Show({0, 1});
    ASSERT_TRUE(ShowInScene());
    CGLAnalysisDataMng& scene = doc->GetScene3D();
    doc->OnChartMouseDown(kLeft, CPoint(At(0.25F), 100), dc, area);
    std::uint32_t previous = Seg(0).GetCursorTime();
    for (const float fraction : {0.5F, 0.75F}) {
        SCOPED_TRACE(fraction);
        doc->OnChartMouseMove(kLeft, CPoint(At(fraction), 100), dc, area);
        // Without this the comparison below could pass with a scene that never follows, since
        // equal times before a move would still be equal after it.
        ASSERT_NE(Seg(0).GetCursorTime(), previous) << "the move moved the cursor";
        previous = Seg(0).GetCursorTime();
        for (const CGLAnalysisDataMng::SceneLapEntry& e : scene.GetLapEntries()) {
            // The track's sample at the cursor: interpolated between fixes 100 ms apart.
            EXPECT_NEAR(e.range->currentTimeMs, e.segment->GetCursorTime(), 1.0);
            EXPECT_EQ(e.range->currentTimeMs, e.range->currentSample.timeMs);
        }
    }
    doc->OnChartMouseUp(dc, kOutside, area);
}

TEST_F(DocMouse, ALegendSwatchOpensTheSegmentsColourAndNothingElse) {
    Show({0, 1});
    ASSERT_TRUE(ShowInScene());
    // The scene already has its entries, so the legend lines exist while the test counts as having
    // no GPS data.
    m_test->SetGpsValid(0);
    CGLAnalysisDataMng& scene = doc->GetScene3D();
    // The frame colour of the segment's line in the 3D legend.
    const auto legendColour = [&](int i) -> std::optional<std::uint32_t> {
        for (const CGLGUIContext_Analysis::SEntry& e : doc->GetGuiContext().GetEntries()) {
            // Legend entries know only their track range, so the scene is asked for the segment
            // behind it. A segment without a line gives an empty optional.
            if (scene.FindSegmentOfRange(e.range) == &Seg(i)) {
                return e.button->GetFrameColour();
            }
        }
        return std::nullopt;
    };
    const std::optional<std::uint32_t> first = legendColour(0);
    const std::optional<std::uint32_t> second = legendColour(1);
    ASSERT_TRUE(first.has_value() && second.has_value());
    // The starting colours must differ from the ones chosen later, or a missing change would go
    // unnoticed.
    ASSERT_NE(*first, 0x00654321U);
    ASSERT_NE(*second, 0x00123456U);

    h.host.colourAnswer = 0x00123456;
    // The second plot starts at y 300 and its second swatch covers x 520..540 and y 340..350, so
    // this is its centre.
    doc->OnChartMouseDown(kLeft, CPoint(530, 345), dc, area); // second swatch, second plot
    EXPECT_EQ(h.app.GetProfile()->GetCurrentLayout()->GetTrattoColour(Seg(1).GetId()), 0x00123456U);
    EXPECT_EQ(log.Count(ViewHint::CursorMoved), 0);
    EXPECT_EQ(log.Count(ViewHint::ChannelAttributesChanged), 1);
    EXPECT_TRUE(h.host.barToggleEnabled);
    // The 3D legend follows only for a test with GPS data; a cancelled dialog changes nothing.
    EXPECT_EQ(legendColour(1), second);
    m_test->SetGpsValid(1);
    h.host.colourAnswer = 0x00654321;
    doc->OnChartMouseDown(kLeft, CPoint(530, 25), dc, area); // first swatch, first plot
    EXPECT_EQ(legendColour(0), 0x00654321U);
    EXPECT_EQ(legendColour(1), second) << "only the chosen segment's line";
    EXPECT_EQ(h.app.GetProfile()->GetCurrentLayout()->GetTrattoColour(Seg(0).GetId()), 0x00654321U);
    h.host.colourAnswer.reset();
    // A cancelled dialog returns the colour the layout already holds. The legend keeps its old one
    // although the test now has GPS data, because nothing is passed on.
    EXPECT_EQ(doc->PickSegmentColor(&Seg(1)), 0x00123456U);
    EXPECT_EQ(legendColour(1), second);
}

// Two tests shown and the second test's tab selected: the chart's x-scale rows and swatches stand
// for the second test's segments only, so their item index is no shown-segment index.
TEST_F(DocMouse, ARowOrSwatchOfARenderedChartActsOnTheSegmentItStandsFor) {
    m_second = std::make_unique<CTLX>(nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_TRUE(testsupport::FillTest(*m_second, testsupport::FourLapHandTest()));
    m_second->RebuildLapDistances(true);
    m_secondList = std::make_unique<CTLXTrattoList>(*m_second, nullptr);
    Show({0, 1}, 1);
    ShownSegmentList& shown = doc->GetPlotState().ShownSegments;
    // The shown list becomes laps 0 and 1 of the first test followed by laps 1 and 2 of the
    // second, at indices 2 and 3.
    for (const int lap : {1, 2}) {
        const LapDistanceEntry& e = m_second->GetLapDistanceTable().at(lap);
        shown.push_back(m_secondList->Add(e.startMs, e.durationMs, 0.0F, 0.0F, 1.0F, true));
    }
    doc->UpdateAxisExtent();

    CPlotSet set;
    auto plot = std::make_unique<CPlot>();
    plot->SetMinAxisCounts(1, 0); // the swatches lie in the left column's width
    for (const int i : {2, 3}) {
        auto axis = std::make_unique<CChan>();
        axis->m_fScaleB = 100;
        axis->m_bShowScale = true;
        // The axis carries its segment, which is what links a drawn row or swatch to it. Item 0 of
        // the chart is shown[2] and item 1 is shown[3].
        axis->m_pSegment = shown[static_cast<std::size_t>(i)];
        plot->AddXAxis(std::move(axis));
    }
    set.AddPlot(std::move(plot));
    QImage image(600, 300, QImage::Format_RGB32);
    CImageDC target(image);
    CPlotArea chart;
    // Drawing fills the chart's layouts, so the rows and swatches pressed below come from the real
    // layout code and not from the fixture's rectangles.
    set.Draw(target, CRect(0, 0, 600, 300), chart, CRect(0, 0, 600, 300));
    const CPlotLayout& layout = *chart.GetLayout(0);
    ASSERT_EQ(layout.m_xScaleSwatches.size(), 2U);
    const auto centre = [](const CRect& r) {
        return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };

    // The second swatch asks the colour of the second test's second segment.
    ILayout& colours = *h.app.GetProfile()->GetCurrentLayout();
    // shown[1] has the same index as the swatch pressed. It is the segment that would change
    // colour if the item index were used on the shown list.
    const COLORREF before = colours.GetTrattoColour(shown[1]->GetId());
    h.host.calls.clear();
    h.host.colourAnswer = 0x00123456;
    doc->OnChartMouseDown(kLeft, centre(layout.m_xScaleSwatches[1]), target, chart);
    EXPECT_EQ(std::count(h.host.calls.begin(), h.host.calls.end(), "ChooseColour (toggle blocked)"),
              1);
    EXPECT_EQ(colours.GetTrattoColour(shown[3]->GetId()), 0x00123456U);
    EXPECT_EQ(colours.GetTrattoColour(shown[1]->GetId()), before);

    // With snap on, dragging the first row moves the second test's first segment alone.
    std::vector<std::uint32_t> starts;
    for (CTLXTratto* segment : shown) {
        starts.push_back(segment->GetStart());
    }
    const CRect& row = layout.m_xScaleRows.at(0);
    doc->OnChartMouseDown(kLeft, centre(row), target, chart);
    doc->OnChartMouseMove(kLeft, centre(row) + CSize(row.Width() / 4, 0), target, chart);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        // The first row is item 0 and stands for shown[2]. Without Ctrl the other three keep their
        // starts.
        EXPECT_EQ(shown[i]->GetStart() != starts[i], i == 2);
    }
    doc->OnChartMouseUp(target, kOutside, chart);
}

} // namespace
