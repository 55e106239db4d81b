/*
 * Exercises the plain range slider, where disabled laps keep their place on the axis. Tests put a
 * window into the shared range record, attach a test with some laps shown, then paint or send
 * mouse, timer and wheel input. Results are read back from the range record, the lap cells and
 * bands, the recorded drawing, the calls on the fake document and the messages logged by the
 * parent. Two scales matter for the hand-computed points: the top strip maps the whole range,
 * while the cells and bands below map the chosen window. The window has to be set before Attach,
 * and a changed segment needs RefreshSegments before its band follows.
 */
#include "panels/CXTLXRangeSlider.h"

#include "RangeSliderFixture.h"
#include "app/core/CommandIds.h"
#include "data/CTLXGiro.h"
#include "data/CTLXGiroList.h"
#include "platform/gdi/SystemLook.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/ui/CPopupMenu.h"
#include "profile/ILayout.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using paneltest::Settle;

class RangeSliderTest : public paneltest::RangeSliderFixture<CXTLXRangeSlider> {
protected:
    // Calls that move a segment are logged with this name, while laps are given by index; the lap
    // must have a segment when this is called.
    std::string Seg(const CTLX& test, int lap) const {
        return "seg" + std::to_string(SegmentIdOfLap(test, lap));
    }
};

// A view of the document that rebuilds the slider's bands on every moved segment, as the panel
// does, so that a drag meets its bands rebuilt inside the document's call.
class RefreshingView : public IDocumentView {
public:
    explicit RefreshingView(CXTLXRangeSlider& slider) : m_slider(slider) {}
    void OnUpdate(IDocumentView*, ViewHint hint, const HintPayload&) override {
        if (hint == ViewHint::SegmentMoved) {
            m_slider.RefreshSegments();
        }
    }

private:
    // Held by reference, so the slider must outlive the view.
    CXTLXRangeSlider& m_slider;
};

// --- Cells, bands and the record ----------------------------------------------------------------

TEST_F(RangeSliderTest, CellsRunOnTheEnabledSumsAndTheResetRecordTakesTheWholeTest) {
    CTLX* test = Attach(ThreeLaps(true), {0, 2});
    ILayout& look = *Profile().GetCurrentLayout();
    const std::vector<SLapCell>& cells = slider->GetLapCells();
    ASSERT_EQ(cells.size(), 3U);
    // Disabled lap 1 adds nothing to the enabled sum, so lap 2 has the same enabled start as lap
    // 1, although its own start is 130000. The cells carry both values, whichever of them the
    // slider lays out by.
    const int enabledStarts[] = {0, 60000, 60000};
    const int starts[] = {0, 60000, 130000};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const CTLXGiro* lap = test->GetLapList()->GetAt(static_cast<int>(k));
        EXPECT_EQ(cells[k].lap, lap);
        EXPECT_EQ(cells[k].startTimeMs, starts[k]);
        EXPECT_EQ(cells[k].enabledStartTimeMs, enabledStarts[k]);
        // Lap 1 is the disabled one and has its own fill; it is also not shown, so its check state
        // below lacks DFCS_CHECKED.
        EXPECT_EQ(cells[k].fillColour,
                  k == 1 ? look.GetColoreSfondoGiriDisabV() : look.GetColoreSfondoV());
        EXPECT_EQ(cells[k].labelText, lap->GetShortLabel());
        EXPECT_EQ(cells[k].toolTip, lap->GetLabelWithTime());
        EXPECT_EQ(cells[k].checkState,
                  DFCS_BUTTONCHECK | DFCS_FLAT | (k == 1 ? 0U : UINT{DFCS_CHECKED}));
    }
    EXPECT_EQ(cells[1].enabledDurationMs, 0);
    EXPECT_EQ(range.totalTimeMs, 210000);
    EXPECT_EQ(range.enabledTimeMs, 140000);
    EXPECT_EQ(range.backgroundColour, look.GetColoreSfondoV());
    EXPECT_EQ(range.gridColour, look.GetColoreGrigliaV());
    // The plain slider's laps sit at their absolute times: its range is the whole test.
    EXPECT_DOUBLE_EQ(range.minimum, 0.0);
    EXPECT_DOUBLE_EQ(range.maximum, 210000.0);
    EXPECT_DOUBLE_EQ(range.left, 0.0);
    EXPECT_DOUBLE_EQ(range.right, 210000.0);
}

TEST_F(RangeSliderTest, BandsSpanTheSegmentsWindowsInBothBasesAndTheLongestIsTheMinimumSpan) {
    CTLX* test = Attach(ThreeLaps(), {0, 2});
    // The middle half of lap 0 is 15000 to 45000 of its 60000 ms. Lap 2 keeps its full window, so
    // the two bands differ in length and the longer one can be told apart.
    test->GetSegmentList()->GetAt(0)->ZoomToFractions(0.25F, 0.75F, true);
    struct SCase {
        data::PlotBase base;
        std::vector<std::pair<double, double>> spans;
    };
    const std::vector<SCase> cases{
        {data::PlotBase::Time, {{15000, 45000}, {130000, 210000}}},
        {data::PlotBase::Distance, {{1500, 4500}, {13000, 21000}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.base));
        data::PlotState().PlotBase = c.base;
        // The record is in milliseconds or in distance depending on the base, so it is emptied
        // before the test is attached again.
        range.Clear();
        slider->SetTest(&doc, test, &range);
        const std::vector<SSegmentBand>& bands = slider->GetBands();
        ASSERT_EQ(bands.size(), c.spans.size());
        for (std::size_t i = 0; i < bands.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(bands[i].start, c.spans[i].first, 0.01);
            EXPECT_NEAR(bands[i].end, c.spans[i].second, 0.01);
            EXPECT_EQ(bands[i].segmentId,
                      test->GetSegmentList()->GetAt(static_cast<int>(i))->GetId());
            // A null measure asks for the colour of the segment itself, not of one of its traces.
            EXPECT_EQ(bands[i].colour, Profile().GetMeasureColour(bands[i].segmentId, nullptr));
        }
        // The longer band is lap 2's: 210000 - 130000 = 80000 in time, 21000 - 13000 = 8000 in
        // distance. The window may not shrink below it.
        EXPECT_NEAR(range.minimumSpan, c.spans[1].second - c.spans[1].first, 0.01);
    }
}

TEST_F(RangeSliderTest, LapsOfZeroDurationOnlyGiveNoCellsNoBandsAndZeroTotals) {
    // (A test file without any lap does not open.)
    testsupport::SPanelTestSpec spec = ThreeLaps();
    spec.lapsMs = {0, 0};
    Attach(spec, {});
    // Both laps still get an entry in the list; it is the painting below that leaves them out.
    EXPECT_EQ(slider->GetLapCells().size(), 2U);
    EXPECT_TRUE(slider->GetBands().empty());
    EXPECT_EQ(range.totalTimeMs, 0);
    EXPECT_EQ(range.enabledTimeMs, 0);
    CRecordingDC dc(CSize(440, 100));
    slider->OnPaint(dc);
    // The background alone: no cells, no buttons, nothing divided by the zero extent.
    EXPECT_TRUE(dc.RecordsOf(SDrawRecord::Op::FillRect).empty());
    EXPECT_TRUE(dc.RecordsOf(SDrawRecord::Op::DrawFrameControl).empty());
    EXPECT_EQ(dc.RecordsOf(SDrawRecord::Op::Rectangle).size(), 1U);
    // A press on the window's left arrow and a wheel notch both work from the extent, which is
    // zero here; the window has to stay at zero.
    Click(CPoint(5, 7));
    Wheel(QPoint(0, 120));
    EXPECT_DOUBLE_EQ(range.right, 0.0);
}

TEST_F(RangeSliderTest, WithoutDocumentOrTestThePlainWorkspaceShowsAndClicksDoNothing) {
    // The document and the range record are given, the test is not: that alone must be enough to
    // switch off painting of laps and all input.
    slider->SetTest(&doc, nullptr, &range);
    Settle();
    EXPECT_EQ(paneltest::PixelOf(*slider, 220, 50), GetSysColor(COLOR_APPWORKSPACE));
    Click(CPoint(5, 7));
    DoubleClick(CPoint(220, 50));
    Wheel(QPoint(0, 120));
    EXPECT_TRUE(doc.calls.empty());
    EXPECT_FALSE(slider->IsArrowHeld());
}

// --- Geometry and painting ------------------------------------------------------------------------

TEST_F(RangeSliderTest, LapCellsOfTheChosenWindowByHand) {
    ChooseWindow(30000, 150000);
    Attach(ThreeLaps(), {0});
    (void)slider->LayoutLapCells();
    const std::vector<SLapCell>& cells = slider->GetLapCells();
    // The window of 120000 ms covers 420 pixels, or 3.5 pixels per 1000 ms. Lap 1 starts 30000 ms
    // into it, at 10 + 105 = 115, and lap 2 100000 ms into it, at 10 + 350 = 360. Laps 0 and 2
    // reach beyond the window and are cut at 10 and 430.
    EXPECT_EQ(cells[0].cell, CRect(10, 30, 115, 100));
    EXPECT_EQ(cells[1].cell, CRect(115, 30, 360, 100));
    EXPECT_EQ(cells[2].cell, CRect(360, 30, 430, 100));
    // The plain slider has no check buttons.
    for (const SLapCell& cell : cells) {
        EXPECT_TRUE(cell.checkButton.IsRectEmpty());
    }
}

TEST_F(RangeSliderTest, TracesOfTheShownMeasuresFollowTheirDisplayLimits) {
    CTLX* test = Attach(ThreeLaps(), {0});
    const float value = SpeedValue(*test);
    ASSERT_GT(value, 0.0F);
    const std::string unit = SpeedUnit(*test);
    // The attached test has no such channel, so showing this measure must draw nothing.
    IMisura* rpm = Measure("Rpm");
    const COLORREF colour = Profile().GetMeasureColour(SegmentIdOfLap(*test, 0), speed);
    struct SCase {
        const char* what;
        bool speedShown;
        float hi;
        bool rpmShown;
        bool drawn;
    };
    // The constant value at a fifth of the limits: on a plot from 30 to 100, row 86.
    const std::vector<SCase> cases{
        {"a fifth of the limits", true, value * 5.0F, false, true},
        {"equal limits", true, 0.0F, false, false},
        {"a measure the test lacks", false, value * 5.0F, true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        (void)speed->SetMinValue(unit, 0.0F);
        (void)speed->SetMaxValue(unit, c.hi);
        speed->SetShown(graph, c.speedShown);
        rpm->SetShown(graph, c.rpmShown);
        // Emptied so that the single cache counted below is the one made by this paint. The
        // invalidation is needed because the limits and shown flags were changed after the last
        // drawing.
        slider->caches.clear();
        slider->InvalidateBackground();
        CRecordingDC dc(CSize(440, 100));
        slider->OnPaint(dc);
        ASSERT_EQ(slider->caches.size(), 1U);
        const std::vector<SDrawRecord> lines =
            slider->caches.back()->RecordsOf(SDrawRecord::Op::Line);
        EXPECT_EQ(!lines.empty(), c.drawn);
        for (const SDrawRecord& line : lines) {
            EXPECT_EQ(line.pen.lopnColor, colour);
            // A fifth of the 70 plot rows is 14, and 100 - 14 = 86. With equal limits there is no
            // scale to divide by, and the trace is left out.
            EXPECT_EQ(line.points[1].y, 86);
        }
    }
}

TEST_F(RangeSliderTest, PaintShowsCellsBandsLabelsAndCloseBoxesOverTheCache) {
    CTLX* test = Attach(ThreeLaps(true), {0, 2});
    ILayout& look = *Profile().GetCurrentLayout();
    CRecordingDC dc(CSize(440, 100));
    slider->OnPaint(dc);
    // 0 .. 210000 over 420 pixels: lap 1 from 130 to 270; its fill under the traces' row.
    EXPECT_EQ(dc.Image().pixel(200, 40) & 0xFFFFFF,
              QColor(GetRValue(look.GetColoreSfondoGiriDisabV()),
                     GetGValue(look.GetColoreSfondoGiriDisabV()),
                     GetBValue(look.GetColoreSfondoGiriDisabV()))
                      .rgb() &
                  0xFFFFFF);
    const COLORREF band = slider->GetBands()[0].colour;
    // COLORREF keeps red in the low byte and QRgb keeps it in the third, so the colour is rebuilt
    // channel by channel; the mask drops the alpha byte. Row 20 lies in the label strip above the
    // plot, where band 0 shows.
    EXPECT_EQ(dc.Image().pixel(50, 20) & 0xFFFFFF,
              QColor(GetRValue(band), GetGValue(band), GetBValue(band)).rgb() & 0xFFFFFF);
    std::vector<std::string> labels;
    for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::DrawText)) {
        labels.push_back(r.text);
    }
    std::vector<std::string> expected;
    for (int lap = 0; lap < 3; ++lap) {
        expected.push_back(test->GetLapList()->GetAt(lap)->GetShortLabel());
    }
    // Lap 1 is labelled too, though it is disabled and has no band, and no other text is drawn.
    EXPECT_EQ(labels, expected);
    int closeBoxes = 0;
    for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::DrawFrameControl)) {
        closeBoxes += r.flags == DFC_CAPTION ? 1 : 0;
    }
    // One for each of the two bands; the other frame controls are buttons and do not count.
    EXPECT_EQ(closeBoxes, 2);
}

TEST_F(RangeSliderTest, TheBackgroundIsDrawnOnceAndAgainAfterAThumbMoveAResizeOrARefresh) {
    ChooseWindow();
    Attach(ThreeLaps(), {1});
    // Paints on a fresh DC each time, so the records of one paint cannot hide what the next one
    // does. The traces live in the cache bitmap, hence no lines on the target itself.
    const auto paintTwice = [&] {
        for (int i = 0; i < 2; ++i) {
            CRecordingDC dc(CSize(440, 100));
            slider->OnPaint(dc);
            // From the cache: copied, the cells not drawn again.
            EXPECT_EQ(dc.RecordsOf(SDrawRecord::Op::BitBlt).size(), 1U);
            EXPECT_TRUE(dc.RecordsOf(SDrawRecord::Op::Line).empty());
        }
    };
    CRecordingDC first(CSize(440, 100));
    slider->OnPaint(first);
    // The count of caches stands for the number of background drawings: a paint from a valid cache
    // leaves it as it was.
    const std::size_t made = slider->caches.size();
    ASSERT_GE(made, 1U);
    EXPECT_FALSE(slider->caches.back()->RecordsOf(SDrawRecord::Op::FillRect).empty());
    paintTwice();
    EXPECT_EQ(slider->caches.size(), made);
    // The changes run one after the other on the same slider and are not undone, so each round
    // takes its own count beforehand.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"thumb move",
         [&] {
             Press(CPoint(115, 7));
             Move(CPoint(125, 7));
             Release(CPoint(125, 7));
         }},
        {"resize", [&] { slider->resize(400, 100); }},
        {"refresh", [&] { slider->RefreshSegments(); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const std::size_t before = slider->caches.size();
        change();
        // Either the cache is gone, or the change has already repainted and made a new one. Only
        // the old cache being kept is a failure.
        EXPECT_FALSE(slider->HasBackgroundCache() && slider->caches.size() == before);
        CRecordingDC dc(CSize(440, 100));
        slider->OnPaint(dc);
        EXPECT_GT(slider->caches.size(), before);
        const std::size_t now = slider->caches.size();
        paintTwice();
        EXPECT_EQ(slider->caches.size(), now);
    }
}

// --- Mouse, timer and wheel ---------------------------------------------------------------------

TEST_F(RangeSliderTest, ThumbDragMovesTheEndsAndStopsAtTheMinimumSpan) {
    ChooseWindow();
    CTLX* test = Attach(ThreeLaps(), {1});
    // Lap 1 zoomed to its middle half: a band of 35000 ms.
    test->GetSegmentList()->GetAt(0)->ZoomToFractions(0.25F, 0.75F, true);
    // Zooming the segment does not reach the slider by itself; the refresh rebuilds the band and
    // takes its length as the minimum span.
    slider->RefreshSegments();
    ASSERT_DOUBLE_EQ(range.minimumSpan, 35000.0);
    // In the top strip 240000 ms cover 400 pixels, so a pixel is 600 ms. The left thumb lies on
    // 110 to 120, and 40 pixels to the right add 24000 to its 60000.
    Press(CPoint(115, 7));
    EXPECT_TRUE(slider->IsDragging());
    Move(CPoint(155, 7));
    EXPECT_DOUBLE_EQ(range.left, 84000.0);
    EXPECT_DOUBLE_EQ(range.right, 120000.0);
    // 185 pixels from the press would ask for 171000. The left end stops at 120000 - 35000 =
    // 85000, and the right end is not pushed along.
    Move(CPoint(300, 7));
    EXPECT_DOUBLE_EQ(range.left, 85000.0);
    Release(CPoint(300, 7));
    EXPECT_FALSE(slider->IsDragging());
    // The right thumb (220 .. 230), dragged 40 pixels right.
    Press(CPoint(225, 7));
    Move(CPoint(265, 7));
    // 120000 + 40 * 600 = 144000, while the left end stays where the first drag left it.
    EXPECT_DOUBLE_EQ(range.right, 144000.0);
    EXPECT_DOUBLE_EQ(range.left, 85000.0);
    Release(CPoint(265, 7));
}

TEST_F(RangeSliderTest, HeldArrowsStepAtOnceAndOnEveryTick) {
    ChooseWindow();
    Attach(ThreeLaps(), {1});
    struct SCase {
        CPoint at;
        double left;          // after the press
        double leftAfterTick; // after one tick
        std::vector<std::string> calls;
    };
    // The rows build on each other, as the window is not reset between them. The top left arrow
    // goes from 60000 to 59400 and 58800 in steps of 600, and the top right arrow brings it back
    // to 60000. The arrows beside the cells leave the window alone and pan the segments, once for
    // the press and once for the tick.
    const std::vector<SCase> cases{
        {CPoint(5, 7), 59400, 58800, {}},
        {CPoint(435, 7), 59400, 60000, {}},
        {CPoint(5, 50), 60000, 60000, {"PanSegments -1", "PanSegments -1"}},
        {CPoint(435, 50), 60000, 60000, {"PanSegments 1", "PanSegments 1"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.at.x * 1000 + c.at.y);
        doc.calls.clear();
        Press(c.at);
        EXPECT_TRUE(slider->IsArrowHeld());
        EXPECT_DOUBLE_EQ(range.left, c.left);
        EXPECT_TRUE(platform::IsTimerSet(slider, CXTLXRangeSlider::kRepeatTimer));
        EXPECT_EQ(slider->GetRepeatPeriodMs(), CXTLXRangeSlider::kFirstRepeatMs);
        // Fires the tick directly instead of waiting for it. The first wait is the longer-lived
        // setting only until this tick, after which the period changes to kRepeatMs.
        ASSERT_TRUE(platform::FireTimerForTests(slider, CXTLXRangeSlider::kRepeatTimer));
        EXPECT_DOUBLE_EQ(range.left, c.leftAfterTick);
        EXPECT_EQ(slider->GetRepeatPeriodMs(), CXTLXRangeSlider::kRepeatMs);
        Release(c.at);
        EXPECT_FALSE(slider->IsArrowHeld());
        EXPECT_FALSE(platform::IsTimerSet(slider, CXTLXRangeSlider::kRepeatTimer));
        EXPECT_EQ(doc.calls, c.calls);
    }
}

TEST_F(RangeSliderTest, AttachingAgainEndsADragOrAHeldArrowOfTheTestBefore) {
    ChooseWindow();
    CTLX* test = Attach(ThreeLaps(), {1});
    Press(CPoint(5, 7));
    ASSERT_TRUE(slider->IsArrowHeld());
    // Detached while the button is down: the release never reaches the test.
    slider->SetTest(&doc, nullptr, nullptr);
    EXPECT_FALSE(slider->IsArrowHeld());
    EXPECT_FALSE(platform::IsTimerSet(slider, CXTLXRangeSlider::kRepeatTimer));
    // The button comes up with no test attached, which has to pass without effect and leaves the
    // mouse free for the next press.
    Release(CPoint(5, 7));
    slider->SetTest(&doc, test, &range);
    Press(CPoint(115, 7));
    EXPECT_TRUE(slider->IsDragging());
    // The same test and record as before: attaching ends the drag even when nothing else differs.
    slider->SetTest(&doc, test, &range);
    EXPECT_FALSE(slider->IsDragging());
    Release(CPoint(115, 7));
}

TEST_F(RangeSliderTest, BandDragMovesTheSegmentStartOnlyWhenTheWholeMillisecondChanges) {
    ChooseWindow(0, 240000);
    CTLX* test = Attach(ThreeLaps(), {1});
    RefreshingView panel(*slider);
    doc.AddView(&panel);
    // The fake document now really moves the segment and notifies its views, so RefreshSegments
    // runs while the slider is still inside its own mouse move.
    doc.carryOut = true;
    doc.calls.clear();
    // The band 60000 .. 130000 lies on 116 .. 238; its centre is 177.
    ASSERT_EQ(slider->GetBands()[0].band, CRect(116, 15, 238, 100));
    Move(CPoint(150, 50));
    EXPECT_EQ(slider->cursor().shape(), Qt::OpenHandCursor);
    // Gripped one pixel left of the centre, an offset the drag keeps. At 177 the centre is meant
    // for 178, which is (178 - 10) * 240000 / 420 = 96000 ms; less half the band, 35000, the start
    // is 61000. At 178 it is 61571.4, cut to 61571. The last move changes only the height, gives
    // the same millisecond and logs no third call.
    Press(CPoint(176, 50));
    Move(CPoint(177, 50));
    EXPECT_EQ(slider->cursor().shape(), Qt::ClosedHandCursor);
    Move(CPoint(178, 50));
    Move(CPoint(178, 60));
    Release(CPoint(178, 60));
    const std::string seg = Seg(*test, 1);
    EXPECT_EQ(doc.CallsOf("MoveSegmentStartToTime"),
              (std::vector<std::string>{"MoveSegmentStartToTime " + seg + " 61000",
                                        "MoveSegmentStartToTime " + seg + " 61571"}));
    EXPECT_EQ(test->GetSegmentList()->GetAt(0)->GetWindowStartTime(), 61571U);
    // Each move rebuilt the bands inside the document's call; the drag went on on the new ones.
    EXPECT_EQ(slider->GetBands()[0].segment, test->GetSegmentList()->GetAt(0));
    // Off the band and with no drag running, so the hand is gone.
    Move(CPoint(300, 50));
    EXPECT_EQ(slider->cursor().shape(), Qt::ArrowCursor);
    // The view is a local, so the document must let go of it before the test ends.
    doc.RemoveView(&panel);
}

TEST_F(RangeSliderTest, CloseBoxesHideALapOnlyWhileTwoBandsAreShown) {
    // The same click is made with two bands and with one. The close box has its rectangle in both
    // rounds, so it is the number of bands, not a missing box, that stops the last one from being
    // closed.
    for (const std::vector<int>& shown : {std::vector<int>{0, 1}, std::vector<int>{0}}) {
        SCOPED_TRACE(shown.size());
        ChooseWindow(0, 240000);
        CTLX* test = Attach(ThreeLaps(), shown);
        // Band 0 lies on 11 .. 116: its close box from 102.
        ASSERT_EQ(slider->GetBands()[0].closeBox, CRect(102, 16, 115, 28));
        Click(CPoint(108, 20));
        const std::vector<std::string> expected =
            shown.size() == 2
                ? std::vector<std::string>{"HideLap Laps " +
                                           std::to_string(SegmentIdOfLap(*test, 0)) + " 1"}
                : std::vector<std::string>{};
        EXPECT_EQ(doc.calls, expected);
    }
}

TEST_F(RangeSliderTest, DoubleClicksSelectWindowEndsAndHideOrShowLaps) {
    struct SCase {
        const char* what;
        std::vector<int> shown;
        double left0, right0; // the window before
        CPoint at;
        double left, right;             // the window after
        std::vector<std::string> calls; // %0 stands for lap 0's segment id
    };
    // In the top strip the window's button lies between the thumbs, from 120 to 220. An arrow
    // sends the window to that end with its width of 60000 kept, while a thumb stretches only its
    // own side. The cell rows use the full window, where x 60 falls in lap 0 and x 300 in lap 2.
    const std::vector<SCase> cases{
        {"range button", {}, 60000, 120000, CPoint(170, 7), 0, 240000, {}},
        {"left arrow", {}, 60000, 120000, CPoint(5, 7), 0, 60000, {}},
        {"right arrow", {}, 60000, 120000, CPoint(435, 7), 180000, 240000, {}},
        {"left thumb", {}, 60000, 120000, CPoint(115, 7), 0, 120000, {}},
        {"right thumb", {}, 60000, 120000, CPoint(225, 7), 60000, 240000, {}},
        {"the only band", {0}, 0, 240000, CPoint(60, 50), 0, 240000, {}},
        {"one of two bands", {0, 1}, 0, 240000, CPoint(60, 50), 0, 240000, {"HideLap Laps %0 1"}},
        {"a lap cell", {0}, 0, 240000, CPoint(300, 50), 0, 240000, {"ShowLap Laps 2 1"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        ChooseWindow(c.left0, c.right0);
        CTLX* test = Attach(ThreeLaps(), c.shown);
        DoubleClick(c.at);
        EXPECT_DOUBLE_EQ(range.left, c.left);
        EXPECT_DOUBLE_EQ(range.right, c.right);
        std::vector<std::string> expected;
        for (std::string line : c.calls) {
            // Segment ids exist only once the test is attached, so the table holds a placeholder
            // that is filled in here.
            if (const auto at = line.find("%0"); at != std::string::npos) {
                line.replace(at, 2, std::to_string(SegmentIdOfLap(*test, 0)));
            }
            expected.push_back(line);
        }
        EXPECT_EQ(doc.calls, expected);
    }
}

TEST_F(RangeSliderTest, RightClickTellsTheParentThenOffersTheLapCommands) {
    const SMenuItem separator{0, "", true, false};
    const auto item = [](unsigned id, const char* text, bool isDefault = false) {
        return SMenuItem{static_cast<int>(id), text, false, isDefault};
    };
    struct SCase {
        const char* what;
        bool disabled;
        std::vector<int> shown;
        CPoint at;
        int lap;
        bool onBand; // lParam is lap 0's segment id, else -1
        std::vector<SMenuItem> items;
    };
    // A band offers hiding only while another one is shown, and a lap without a band offers
    // showing. The second command depends on whether the lap is enabled. The default item is what
    // a double click on the same spot does, so the only band has none.
    const std::vector<SCase> cases{
        {"a lap without band",
         false,
         {0, 1},
         CPoint(300, 50),
         2,
         false,
         {item(cmd::kShowLap, "Show lap", true), item(cmd::kDisableLap, "Disable lap"), separator,
          item(cmd::kShowBestLap, "Show best lap"), item(cmd::kShowAllLaps, "Show all laps")}},
        {"one of two bands",
         false,
         {0, 1},
         CPoint(60, 50),
         0,
         true,
         {item(cmd::kHideLap, "Hide lap", true), item(cmd::kDisableLap, "Disable lap"), separator,
          item(cmd::kShowBestLap, "Show best lap"), item(cmd::kShowAllLaps, "Show all laps")}},
        {"the only band",
         false,
         {0},
         CPoint(60, 50),
         0,
         true,
         {item(cmd::kDisableLap, "Disable lap"), separator,
          item(cmd::kShowBestLap, "Show best lap"), item(cmd::kShowAllLaps, "Show all laps")}},
        {"a disabled lap",
         true,
         {0},
         CPoint(180, 50),
         1,
         false,
         {item(cmd::kShowLap, "Show lap", true), item(cmd::kEnableLap, "Enable lap"), separator,
          item(cmd::kShowBestLap, "Show best lap"), item(cmd::kShowAllLaps, "Show all laps")}},
    };
    // Registering the same string yields the same message number, so this is the number the slider
    // sends.
    const UINT rightClick = RegisterWindowMessage(gdi::kMsgRangeRightClick);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        ChooseWindow(0, 240000);
        CTLX* test = Attach(ThreeLaps(c.disabled), c.shown);
        parent.Log().Clear();
        std::vector<SMenuItem> offered;
        std::size_t toldBefore = 0;
        // Runs in place of the real popup and answers with the first item. The message count is
        // taken here, while the menu is open, to prove that the parent was told before it and not
        // after.
        const CPopupMenu::ScopedAnswerHook hook([&](const CPopupMenu& menu) {
            offered = menu.GetItems();
            toldBefore = parent.Log().Of(rightClick).size();
            return offered.front().commandId;
        });
        RightClick(c.at);
        EXPECT_EQ(offered, c.items);
        EXPECT_EQ(toldBefore, 1U);
        const auto told = parent.Log().Of(rightClick);
        ASSERT_EQ(told.size(), 1U);
        // The message carries the lap's index, and the segment id or -1 tells whether a band was
        // hit.
        EXPECT_EQ(told[0].wParam, static_cast<WPARAM>(c.lap));
        EXPECT_EQ(told[0].lParam, c.onBand ? SegmentIdOfLap(*test, 0) : -1);
        EXPECT_EQ(parent.Log().Commands(),
                  std::vector<unsigned>{static_cast<unsigned>(c.items.front().commandId)});
    }
}

TEST_F(RangeSliderTest, ADismissedPopupSendsNoCommand) {
    ChooseWindow(0, 240000);
    Attach(ThreeLaps(), {0});
    parent.Log().Clear();
    // Zero is the answer for a popup closed without a choice. The parent is still told about the
    // click itself.
    const CPopupMenu::ScopedAnswerHook dismiss([](const CPopupMenu&) { return 0; });
    RightClick(CPoint(300, 50));
    EXPECT_EQ(parent.Log().Of(RegisterWindowMessage(gdi::kMsgRangeRightClick)).size(), 1U);
    EXPECT_TRUE(parent.Log().Commands().empty());
    EXPECT_TRUE(doc.calls.empty());
}

TEST_F(RangeSliderTest, WheelZoomsPerNotchAroundThePointerAndIgnoresSidewaysScrolls) {
    struct SCase {
        QPoint angle;
        double left;
        double right;
    };
    // One notch up shrinks the 60000 ms window by 80/121 to about 39669 ms, here centred on
    // 120000. One notch down widens it by 121/80 to 90750 ms, 44625 to 135375, around its old
    // centre 90000.
    const double half = 60000.0 * 80.0 / 121.0 / 2.0;
    for (const SCase& c :
         {SCase{QPoint(0, 120), 120000 - half, 120000 + half},
          SCase{QPoint(0, -120), 44625, 135375}, SCase{QPoint(120, 0), 60000, 120000}}) {
        SCOPED_TRACE(c.angle.y() * 10 + c.angle.x());
        ChooseWindow();
        Attach(ThreeLaps(), {});
        Wheel(c.angle);
        EXPECT_NEAR(range.left, c.left, 1e-6);
        EXPECT_NEAR(range.right, c.right, 1e-6);
    }
}

TEST_F(RangeSliderTest, TheTooltipGivesTheLapUnderThePointer) {
    ChooseWindow(0, 240000);
    CTLX* test = Attach(ThreeLaps(), {0});
    // From elsewhere first: a move to where the pointer already is reports nothing.
    Move(CPoint(290, 60));
    Move(CPoint(300, 50));
    EXPECT_TRUE(slider->GetToolTip().IsActive());
    EXPECT_EQ(slider->GetToolTip().GetText(slider),
              test->GetLapList()->GetAt(2)->GetLabelWithTime());
    // The arrow beside the cells belongs to no lap, so the tip is switched off there.
    Move(CPoint(5, 50));
    EXPECT_FALSE(slider->GetToolTip().IsActive());
}

} // namespace
