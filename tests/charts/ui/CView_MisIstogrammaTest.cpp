// The histogram view as a user drives it: in an offscreen MDI child of a recording main frame
// over the document harness, with tests of 20 s laps whose channels hold values chosen so that
// every class's share is known (a quarter of a lap in one class, the rest in another); the chart
// drawn into recording contexts and raster pages, clicks sent as Qt events.

#include "charts/ui/CView_MisIstogramma.h"

#include "app/CAnalyzerDoc.h"
#include "app/SWindowKindSlot.h"
#include "channels/CIstogramma.h"
#include "platform/ui/CCreateContext.h"
#include "support/charts/PlotViewFixture.h"
#include "charts/ui/ViewHintTables.h"
#include "charts/ui/ViewDialogFactory.h"
#include "controls/CXTabCtrl.h"
#include "controls/XButton_RQB.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "platform/gdi/CRasterPageDC.h"
#include "platform/gdi/CRecordingDC.h"
#include "platform/ui/CPopupMenu.h"
#include "platform/ui/PrintInfo.h"
#include "profile/CMisura.h"
#include "profile/IFinestra.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiMisIstogramma.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QPrinter>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace histogramviewtest {

using testsupport::TestFrame;

constexpr int kLapMs = 20000;
// At one sample per 10 ms a lap of 20 000 ms has 2000 samples. AddTest wraps its sample index at
// this count, so it has to agree with the rate of the channels that the test file holds; otherwise
// the pattern would drift from lap to lap and the known shares would no longer hold.
constexpr int kSamplesPerLap = kLapMs / 10;

// A channel's value at a sample of its lap.
using ValueOfSample = std::function<float(int inLap)>;

// A quarter of the lap at a, the rest at b.
ValueOfSample QuarterAt(float a, float b) {
    // Of the 2000 samples, 0 to 499 give a and 500 to 1999 give b, so a's class holds 25 % and b's
    // class 75 %. With a and b in the same class that class holds the whole lap.
    return [a, b](int inLap) { return inLap < kSamplesPerLap / 4 ? a : b; };
}

// The tests build on each other's state in a fixed order: AddTest loads a test, Show puts a lap on
// the window as a segment, ShowMeasures gives the measures a range and a colour on those segments,
// OpenView creates the view, and Record draws it. Plot rectangles, axes and the axis maximum are
// read from the view after a drawing, since they describe the last one.
class HistogramView : public testsupport::PlotViewTest<CView_MisIstogramma> {
protected:
    HistogramView() : PlotViewTest(4) {}
    void SetUp() override {
        // The base has to run first, because the window whose settings are changed next belongs to
        // its set-up.
        PlotViewTest::SetUp();
        // Per cent unless a test asks for time.
        window->GetSettingsMisIstogramma()->SetTipoBase(1);
    }

    // A test of two 20 s laps with channels "C0", "C1", ... at 100 Hz, their values by code; the
    // measures range from 0 to 100 with their own colours.
    CTLX* AddTest(const std::string& name, const std::vector<ValueOfSample>& channels,
                  std::int16_t laps = 2) {
        std::vector<std::string> names;
        for (std::size_t c = 0; c < channels.size(); ++c) {
            names.push_back("C" + std::to_string(c));
        }
        // The file supplies the structure of the test, that is its channel names and laps; the
        // values come from the loop below, which overwrites the loaded samples in place through
        // the span.
        std::unique_ptr<CTLX> test =
            OpenTest(testsupport::WriteLapsTestFile(h, name, names, laps, kLapMs));
        for (std::size_t c = 0; c < channels.size(); ++c) {
            const std::string channelName = "C" + std::to_string(c);
            const std::span<float> samples =
                test->GetChannelSamples(test->FindChannelByName(channelName));
            for (std::size_t k = 0; k < samples.size(); ++k) {
                // The modulo makes the laps identical: sample 2300 of a channel gets the value of
                // sample 300 of a lap, so a test may show whichever lap it likes and still know
                // the shares.
                samples[k] = channels[c](static_cast<int>(k) % kSamplesPerLap);
            }
        }
        // The samples are filled before the document takes ownership, so no view can see the test
        // with its file's values. The raw pointer returned stays usable until the test is taken
        // out again with RemoveLoadedTest.
        CTLX* added = doc->AppendLoadedTest(std::move(test));
        for (std::size_t c = 0; c < channels.size(); ++c) {
            const std::string channelName = "C" + std::to_string(c);
            // Measures belong to the profile and are found by channel name, so a second test with
            // a "C0" shares the measure that the first one added instead of adding a duplicate.
            if (profile->FindMeasure(channelName) == nullptr) {
                profile->AddMeasure(channelName, {0, 0}, 0.0F, 100.0F, 1, false, 0.0F, false, 0.0F,
                                    "", false);
            }
        }
        return added;
    }
    // Measures C0 .. C(count - 1) shown over 0 .. 100, each in its own colour on every segment.
    void ShowMeasures(int count) {
        // Needs at least one shown segment, and segment 0 must come from a test that has all the
        // channels asked for, because the unit under which the limits are set is read from it.
        // With tests of different channel counts, show the one with the most channels first.
        // Colours go to the segments that exist at this moment; a segment shown later is not
        // covered.
        for (int c = 0; c < count; ++c) {
            IMisura* measure = profile->FindMeasure("C" + std::to_string(c));
            measure->SetShown(window, true);
            const CTLXTratto* segment = doc->GetSegment(0);
            const std::string& unit =
                segment->GetMisura(segment->GetTest().FindChannelByName(measure->GetName()))
                    ->GetUnitText();
            (void)measure->SetMinValue(unit, 0.0F);
            (void)measure->SetMaxValue(unit, 100.0F);
            for (int s = 0; s < doc->GetSegmentCount(); ++s) {
                measure->SetColour(Colour(c), doc->GetSegment(s)->GetId(), 0);
            }
        }
    }
    // Gives measures distinct colours by which their bars can be told apart in the records: 0 is
    // (40, 200, 30), 1 is (90, 160, 50), 2 is (140, 120, 70). The components stay within 0 to 255
    // for c from 0 to 4, so tests that identify bars by colour should keep to that range.
    static COLORREF Colour(int c) { return RGB(40 + 50 * c, 200 - 40 * c, 30 + 20 * c); }
    CMisura& Measure(int c) {
        // The cast is to a reference, so a measure of another type ends the test with
        // std::bad_cast instead of yielding a null pointer.
        return dynamic_cast<CMisura&>(*profile->FindMeasure("C" + std::to_string(c)));
    }
    ISalvaDatiMisIstogramma& Settings() { return *window->GetSettingsMisIstogramma(); }
    // settle false: the events stay queued, so the view has not painted yet when this returns.
    CView_MisIstogramma& OpenView(int width = 800, int height = 600, bool settle = true) {
        return PlotViewTest::OpenView(width, height, settle);
    }
    std::vector<SDrawRecord> Record(bool printing = false) {
        // The context is as large as the view, so recorded coordinates compare directly with the
        // view's own rectangles and with the positions of clicks. The drawing also renews the
        // plots, axes and chart rectangle that the view keeps, which is why some tests call this
        // and drop the result.
        CRecordingDC dc(CSize(view->width(), view->height()));
        dc.SetPrinting(printing);
        view->DrawChart(dc);
        return dc.Records();
    }
    // The bars of measure c: rectangles from the plot's left edge filled with its colour.
    std::vector<CRect> BarsOf(const std::vector<SDrawRecord>& records, int c) const {
        // The result keeps drawing order, which lets a test take the first and second entry as the
        // lower and the higher row. The left edges are compared with the view's current plots, so
        // the records must come from its latest drawing; a rectangle of the same colour elsewhere
        // on the chart is left out.
        std::vector<CRect> out;
        for (const SDrawRecord& r : records) {
            if (r.op == SDrawRecord::Op::Rectangle && r.brush.lbColor == Colour(c) &&
                IsBarLeft(r.rect.left)) {
                out.push_back(r.rect);
            }
        }
        return out;
    }
    [[nodiscard]] bool IsBarLeft(int x) const {
        for (const CRect& plot : view->GetPlotRects()) {
            if (plot.left == x) {
                return true;
            }
        }
        return false;
    }
    // Reads the share from the segment's own histogram, not from the view, so it serves as the
    // reference for what the view draws. The channel is looked up in the segment's test, since the
    // same name may have another index in another test. The histogram must have been computed by
    // then, which opening the view brings about.
    float Percent(int c, int bin, int segment = 0) {
        const CTLXTratto* s = doc->GetSegment(segment);
        return s->GetMisura(s->GetTest().FindChannelByName("C" + std::to_string(c)))
            ->GetHistogram()
            .GetBinPercent(bin);
    }
};

int Round(double v) {
    // Rounds halves up for positive values, but truncation goes towards zero, so negative values
    // behave differently: -42.2 becomes trunc(-41.7) = -41, not -42. The row offsets in the
    // drawing tests are negative, as they are measured upwards from a plot's bottom, so replacing
    // this with std::round would shift expected edges by a unit.
    return static_cast<int>(std::trunc(v + 0.5));
}

// --- Units, maxima, colours ----------------------------------------------------------------------

TEST(HistogramValueAxis, UnitsNeverWeeksAndYearsBeyond) {
    // A unit is kept up to 300 of it: 300 ms stay milliseconds and 301 ms become seconds. 200 000
    // 000 ms are 200 000 s or 3333 min, both too many, but 55.6 h, hence hours. 301 days go
    // straight to years of 365 days although 43 weeks would fit, and 400 years stay in years
    // because there is nothing larger.
    const struct {
        double largestMs;
        const char* unit;
        std::int64_t duration;
    } cases[] = {{0.0, "ms", 1},
                 {300.0, "ms", 1},
                 {301.0, "s", 1000},
                 {45000.0, "s", 1000},
                 {200000000.0, "h", 3600000},
                 {301.0 * 86400000.0, "y", 31536000000},
                 {400.0 * 31536000000.0, "y", 31536000000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.largestMs);
        const CView_MisIstogramma::SValueUnit unit =
            CView_MisIstogramma::ChooseValueUnit(c.largestMs);
        EXPECT_EQ(unit.text, c.unit);
        EXPECT_EQ(unit.duration, c.duration);
    }
}

// The maximum lies strictly above the largest value, so the longest bar does not touch the end of
// the axis: 37.3 goes to 40, but 40 itself goes on to 45 and 100 to 105. Small values move in
// steps of one, as 2.5 to 3, and zero still gives 1, so the axis has a length to divide by.
TEST(HistogramValueAxis, MaximaRoundUpInStepsOfOneToFive) {
    const struct {
        float largest;
        float maximum;
    } cases[] = {{37.3f, 40.0f}, {2.5f, 3.0f},   {0.7f, 1.0f},    {40.0f, 45.0f},
                 {0.0f, 1.0f},   {45.0f, 50.0f}, {100.0f, 105.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.largest);
        EXPECT_FLOAT_EQ(CView_MisIstogramma::ValueAxisMaximum(c.largest), c.maximum);
    }
}

// Pure blue counts as dark and gets white, yellow counts as light and gets black. In between, each
// component is taken from 255 and red and blue change places: (10, 200, 60) gives 245, 55, 195 and
// then (195, 55, 245). The case (0, 200, 0) cannot show the exchange, as its red and blue are
// equal; the last case is there for it.
TEST(HistogramValueAxis, LabelsContrastWithTheirBar) {
    const struct {
        COLORREF bar;
        COLORREF label;
    } cases[] = {{RGB(0, 0, 0), RGB(255, 255, 255)},
                 {RGB(0, 0, 255), RGB(255, 255, 255)},
                 {RGB(255, 255, 255), RGB(0, 0, 0)},
                 {RGB(255, 255, 0), RGB(0, 0, 0)},
                 // Neither dark nor light: the colour mirrored.
                 {RGB(0, 200, 0), RGB(255, 55, 255)},
                 {RGB(10, 200, 60), RGB(195, 55, 245)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bar);
        EXPECT_EQ(CView_MisIstogramma::ContrastColour(c.bar), c.label);
    }
}

// --- Strip, activation, hints --------------------------------------------------------------------

TEST_F(HistogramView, StripLaysOutTabThreeButtonsGapAndSettings) {
    CView_MisIstogramma& v = OpenView(800, 500);
    // The strip is measured from the right: four squares of the tab's height, three of them
    // buttons and one the settings button, plus a gap of 4, and the tab control takes what is
    // left. The squares and the gap must add up with e to the full 800.
    const int b = v.GetTabHeight();
    const int e = 800 - 4 * b - 4;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Button(1010 + k).geometry(), QRect(e + k * b, 0, b, b));
        EXPECT_TRUE(Button(1010 + k).HasBitmap());
    }
    EXPECT_EQ(v.GetTabControl()->width(), e);
    EXPECT_EQ(v.GetGapRect(), CRect(e + 3 * b, 0, e + 3 * b + 4, b));
    // QRect::right() is the last column inside the rectangle, hence 799, whereas the right edge of
    // the CRect values here is one past the end, hence 800.
    EXPECT_EQ(v.GetSettingsButton()->geometry().right(), 800 - 1);
    EXPECT_EQ(v.GetDrawingArea(), CRect(0, b, 800, 500));
}

TEST_F(HistogramView, ActivationRerunsTheStoredArrangement) {
    CTLX* test = AddTest("A", {QuarterAt(5, 25)});
    (void)Show(test, 0);
    ShowMeasures(1);
    // The arrangement is stored before the view opens, so the pushed button can come from nothing
    // but the stored setting: arrangement 2 belongs to button 1011.
    Settings().SetTipoGrafico(2);
    OpenView();
    // The frame's showing activated the view before its initial update, as in the program:
    // the pushed button got no tip from the initial update either.
    for (const int id : {1010, 1011, 1012}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Button(id).GetState() != 0, id == 1011);
        EXPECT_EQ(view->GetToolTip().GetText(&Button(id)).empty(), id == 1011);
        EXPECT_EQ(Button(id).GetToolTipText().empty(), id == 1011);
    }
    // Showing the frame has already activated the view once. Clearing the log makes the first
    // entry checked below the one that this explicit activation wrote.
    mainFrame->calls.clear();
    view->OnActivateView(true, view, nullptr);
    ASSERT_FALSE(mainFrame->calls.empty());
    EXPECT_EQ(mainFrame->calls.front(), "SetViewToolbar 351 1");
    for (const int id : {1010, 1011, 1012}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Button(id).GetState() != 0, id == 1011);
        EXPECT_EQ(Button(id).isEnabled(), id != 1011);
        EXPECT_EQ(view->GetToolTip().GetText(&Button(id)).empty(), id == 1011);
    }
    // The arrangement command's hint reached the view.
    EXPECT_EQ(view->GetCurrentHint(), 17);
    // Clicking another button has to work in the other direction: button 1012 writes arrangement 0
    // into the settings and becomes the pushed one.
    QTest::mouseClick(&Button(1012), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(Settings().GetArrangement(), 0);
    EXPECT_NE(Button(1012).GetState(), 0);
}

TEST_F(HistogramView, OpeningPublishesTheClassCountAndComputesTheHistograms) {
    CTLX* test = AddTest("A", {QuarterAt(5, 25)});
    (void)Show(test, 0);
    ShowMeasures(1);
    // The class count differs from the ten classes the other tests rely on, and it is set before
    // the view opens. Since the test itself starts no computation, finding values by classes of
    // width 5 shows that opening passed the count on and had the histograms computed.
    Settings().SetNIntervalli(20);
    OpenView();
    // 20 classes of 5 over 0 .. 100: 5 falls in class 1, 25 in class 5.
    EXPECT_NEAR(Percent(0, 1), 25.0f, 0.1f);
    EXPECT_NEAR(Percent(0, 5), 75.0f, 0.1f);
    EXPECT_EQ(Percent(0, 0), 0.0f);
}

// --- Drawing -------------------------------------------------------------------------------------

TEST_F(HistogramView, OverlappedBarsDrawTheLargestFirstAndEachSmallerTwoUnitsLower) {
    CTLX* test = AddTest("A", {QuarterAt(5, 25), QuarterAt(25, 5)});
    (void)Show(test, 0);
    ShowMeasures(2);
    Settings().SetTipoGrafico(1);
    OpenView();
    const std::vector<SDrawRecord> records = Record();
    ASSERT_EQ(view->GetPlotRects().size(), 1u);
    const CRect plot = view->GetPlotRects()[0];
    EXPECT_EQ(view->GetUnitText(), "%");
    EXPECT_FLOAT_EQ(view->GetValueAxisMaximum(), 80.0f); // 75 % rounds up to 80
    // Device y grows downwards, so top minus bottom is negative and h is a step upwards; row 0
    // lies at the plot's bottom. A plot 450 high gives h = -45, and row 2 starts 90 above the
    // bottom.
    const double h = static_cast<double>(plot.top - plot.bottom) / 10;
    // Horizontal units per per cent, using the axis maximum of 80 and not 100: on a plot 720 wide
    // a share of 25 % is 225 long and one of 75 % is 675.
    const double xs = static_cast<double>(plot.Width()) / 80.0;
    // Row 0: C0 holds a quarter, C1 three quarters; row 2 the other way round.
    const std::vector<CRect> c0 = BarsOf(records, 0);
    const std::vector<CRect> c1 = BarsOf(records, 1);
    ASSERT_EQ(c0.size(), 2u);
    ASSERT_EQ(c1.size(), 2u);
    // The rectangles are upside down: top holds the edge nearer the plot's bottom, and bottom the
    // upper edge. Rank counts the bars already drawn in the row, so the second one ends 2 units
    // lower and leaves a strip of the larger bar visible above it. The rank is added inside the
    // rounding, as rounding the parts separately could differ by a unit.
    const auto expect = [&](const CRect& bar, int row, int rank, float percent) {
        EXPECT_EQ(bar.left, plot.left);
        EXPECT_EQ(bar.right, plot.left + Round(percent * xs));
        EXPECT_EQ(bar.top, plot.bottom + Round(row * h));
        EXPECT_EQ(bar.bottom, plot.bottom + Round(2.0 * rank + (row + 1) * h));
    };
    expect(c1[0], 0, 0, Percent(1, 0));
    expect(c0[0], 0, 1, Percent(0, 0));
    expect(c0[1], 2, 0, Percent(0, 2));
    expect(c1[1], 2, 1, Percent(1, 2));
    // The larger is drawn first in each row.
    std::vector<COLORREF> order;
    // BarsOf separates the measures and so loses the order between them; this pass keeps both
    // colours in one sequence. Rows come from the bottom up: C1 leads in row 0 with 75 %, C0 in
    // row 2.
    for (const SDrawRecord& r : records) {
        if (r.op == SDrawRecord::Op::Rectangle && r.rect.left == plot.left &&
            (r.brush.lbColor == Colour(0) || r.brush.lbColor == Colour(1))) {
            order.push_back(r.brush.lbColor);
        }
    }
    EXPECT_EQ(order, (std::vector<COLORREF>{Colour(1), Colour(0), Colour(0), Colour(1)}));
}

TEST_F(HistogramView, EqualValuesInARowGetOneLabelOnTheFirst) {
    CTLX* test = AddTest("A", {QuarterAt(5, 25), QuarterAt(5, 25)});
    (void)Show(test, 0);
    ShowMeasures(2);
    Settings().SetTipoGrafico(1);
    Settings().SetShowLeftSideBarValues(true);
    OpenView();
    std::vector<std::pair<std::string, COLORREF>> labels;
    // Record() runs once, before the loop body, so the plot rectangle read inside belongs to this
    // drawing. Right-aligned text starting 4 units inside the plot picks out the values written at
    // the left side of the bars from the other texts.
    for (const SDrawRecord& r : Record()) {
        if (r.op == SDrawRecord::Op::DrawText && (r.flags & DT_RIGHT) != 0 &&
            r.rect.left == view->GetPlotRects()[0].left + 4) {
            labels.emplace_back(r.text, r.textColour);
        }
    }
    // One label per row, in the colour contrasting with the first (drawing order) bar.
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].second, CView_MisIstogramma::ContrastColour(Colour(0)));
    EXPECT_EQ(labels[1].second, CView_MisIstogramma::ContrastColour(Colour(0)));
}

TEST_F(HistogramView, GroupedBarsSplitEveryRowIntoSubBandsWithTheOutOfScaleRows) {
    // Below the range, inside, above: a quarter of C0 below 0, of C1 above 100, C2 inside.
    CTLX* test = AddTest("A", {QuarterAt(-10, 55), QuarterAt(110, 55), QuarterAt(15, 55)});
    (void)Show(test, 0);
    ShowMeasures(3);
    Measure(0).SetOwnScaleOverlapped(window, true);
    Settings().SetTipoGrafico(1);
    Settings().SetShowOverlapBarchart(false);
    Settings().SetShowOutOfScale(true);
    OpenView();
    const std::vector<SDrawRecord> records = Record();
    const CRect plot = view->GetPlotRects()[0];
    // Ten classes plus one row below and one above the range. Row 0 is therefore "below", class n
    // is row n + 1 and row 11 is "above": the value 55 is in class 5 and so in row 6, 15 is in row
    // 2, and 110 is in row 11.
    const int k = 12;
    const double h = static_cast<double>(plot.top - plot.bottom) / k;
    // Each row is split into three sub-bands, one per measure, with C0 the lowest. With h = -45,
    // row 6 and j = 1 the band runs from -270 - 15 = -285 to -300, measured from the plot's bottom
    // before rounding.
    const auto band = [&](int row, int j, bool lower) {
        return plot.bottom + Round(row * h + (lower ? j : j + 1) * h / 3);
    };
    const struct {
        int c;
        int row;
    } cases[] = {{0, 0}, {0, 6}, {1, 6}, {1, 11}, {2, 2}, {2, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.c * 100 + c.row);
        const std::vector<CRect> bars = BarsOf(records, c.c);
        // A bar is identified by its upper edge. In the top row that edge may also lie one unit
        // lower, where it keeps clear of the plot's frame, so both positions are accepted there.
        const auto found = std::find_if(bars.begin(), bars.end(), [&](const CRect& r) {
            return r.bottom == band(c.row, c.c, false) ||
                   (c.row == k - 1 && r.bottom == band(c.row, c.c, false) + 1);
        });
        ASSERT_NE(found, bars.end());
        int lower = band(c.row, c.c, true);
        // The lowest sub-band of row 0 would start exactly on the plot's bottom line; C0 in row 0
        // is the case that meets this condition.
        if (c.row == 0 && lower == plot.bottom) {
            lower -= 1; // raised off the frame
        }
        EXPECT_EQ(found->top, lower);
    }
    // The own scale spans one class more at each end.
    ASSERT_EQ(view->GetDrawnAxes().size(), 1u);
    ASSERT_EQ(view->GetDrawnAxes()[0].left.size(), 1u);
    EXPECT_FLOAT_EQ(view->GetDrawnAxes()[0].left[0].m_fA, 110.0f);
    EXPECT_FLOAT_EQ(view->GetDrawnAxes()[0].left[0].m_fB, -10.0f);
}

TEST_F(HistogramView, TimeBaseChoosesSecondsAndItsAxis) {
    CTLX* test = AddTest("A", {QuarterAt(50, 50)});
    (void)Show(test, 0);
    ShowMeasures(1);
    Settings().SetTipoGrafico(1);
    // Replaces the per cent base that SetUp chose; the axis then carries durations, and its unit
    // follows from the longest one.
    Settings().SetTipoBase(0);
    OpenView();
    (void)Record();
    // About 20 000 ms in one class: seconds, 20 s rounds up to 25.
    EXPECT_EQ(view->GetUnitText(), "s");
    EXPECT_FLOAT_EQ(view->GetValueAxisMaximum(), 25.0f);
}

TEST_F(HistogramView, ArrangementsShareThePlotsAsTheirRulesSay) {
    CTLX* a = AddTest("A", {QuarterAt(5, 25), QuarterAt(5, 25), QuarterAt(5, 25), QuarterAt(5, 25),
                            QuarterAt(5, 25)});
    CTLX* b = AddTest("B", {QuarterAt(5, 25), QuarterAt(5, 25)});
    (void)Show(a, 0);
    (void)Show(b, 1);
    // Test A was shown first and has all five channels, so segment 0 can supply every unit. B has
    // C0 and C1 only, which makes seven histograms in the comparison: five of A and two of B.
    ShowMeasures(5);
    OpenView();
    doc->SendViewHint(nullptr, ViewHint::TestLoaded, b);
    SelectCompareTab();

    // Overlapped, every measure with its own scale: four columns, the fifth none.
    for (int c = 0; c < 5; ++c) {
        Measure(c).SetOwnScaleOverlapped(window, true);
    }
    Settings().SetTipoGrafico(1);
    (void)Record();
    ASSERT_EQ(view->GetDrawnAxes().size(), 1u);
    // The columns are divided between the sides, two left and two right. The fifth measure loses
    // its scale but not its bars: all seven histograms are still in the single plot.
    EXPECT_EQ(view->GetDrawnAxes()[0].left.size(), 2u);
    EXPECT_EQ(view->GetDrawnAxes()[0].right.size(), 2u);
    EXPECT_EQ(view->GetHistogramsPerPlot(), std::vector<int>{7});
    for (int c = 0; c < 5; ++c) {
        Measure(c).SetOwnScaleOverlapped(window, false);
    }
    (void)Record();
    EXPECT_TRUE(view->GetDrawnAxes()[0].left.empty());
    EXPECT_TRUE(view->GetDrawnAxes()[0].right.empty());

    // Mixed at positions 0 and 3 only: four strips, the middle two empty.
    for (int c = 0; c < 5; ++c) {
        // C0 and C1 go to position 0, where both tests have them, giving 2 + 2 = 4 histograms. C2
        // to C4 go to position 3, where A alone contributes, giving 3. The highest position used
        // decides the number of strips, so the unused positions 1 and 2 still get theirs.
        Measure(c).SetMixedPosition(window, c < 2 ? 0 : 3);
    }
    Settings().SetTipoGrafico(2);
    (void)Record();
    EXPECT_EQ(view->GetPlotCount(), 4);
    EXPECT_EQ(view->GetHistogramsPerPlot(), (std::vector<int>{4, 0, 0, 3}));

    // Tiled: one strip per histogram, segments outer, measures inner.
    Settings().SetTipoGrafico(0);
    (void)Record();
    EXPECT_EQ(view->GetPlotCount(), 7);
    const std::vector<CRect>& strips = view->GetPlotRects();
    ASSERT_EQ(strips.size(), 7u);
    // Strips are listed from the top down and join without a gap or an overlap, so a y inside the
    // chart belongs to exactly one of them.
    for (std::size_t s = 1; s < strips.size(); ++s) {
        EXPECT_EQ(strips[s].top, strips[s - 1].bottom);
    }
}

TEST_F(HistogramView, WithoutAnyShownChannelOverlappedDrawsAnEmptyAxisAndTiledNothing) {
    CTLX* test = AddTest("A", {QuarterAt(5, 25)});
    (void)Show(test, 0);
    // The measure is shown, but the test has no channel of that name, so there is no histogram
    // behind it. This differs from having no shown measure at all.
    profile->AddMeasure("Other", {0, 0}, 0.0F, 100.0F, 1, false, 0.0F, false, 0.0F, "", false);
    profile->FindMeasure("Other")->SetShown(window, true);
    Settings().SetTipoGrafico(1);
    OpenView();
    CRecordingDC dc(CSize(view->width(), view->height()));
    view->DrawChart(dc);
    std::vector<std::string> labels;
    for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::TextOut)) {
        labels.push_back(r.text);
    }
    ASSERT_FALSE(labels.empty());
    // With no histogram the largest value is 0, for which the axis maximum is 1, so the scale
    // still runs from "0" to "1".
    EXPECT_EQ(labels.front(), "0");
    EXPECT_EQ(labels.back(), "1");
    EXPECT_FLOAT_EQ(view->GetValueAxisMaximum(), 1.0f);
    Settings().SetTipoGrafico(0);
    const std::vector<SDrawRecord> tiled = Record();
    // The tiled arrangement has one strip per histogram and therefore none here: the background
    // fill of the whole drawing area is all that may be recorded.
    ASSERT_EQ(tiled.size(), 1u);
    EXPECT_EQ(tiled[0].op, SDrawRecord::Op::FillRect);
    EXPECT_EQ(tiled[0].rect, view->GetDrawingArea());
}

// --- Class read-out ------------------------------------------------------------------------------

TEST_F(HistogramView, ClassReadOutFindsStripRowAndHistogram) {
    CTLX* test = AddTest("A", {QuarterAt(5, 25), QuarterAt(25, 5)});
    (void)Show(test, 0);
    ShowMeasures(2);
    Measure(1).SetMixedPosition(window, 1);
    OpenView();
    CView_MisIstogramma::SClassReadout out;

    // At half the width on an axis up to 80 %, a click is at 40 %: past C0's 25 % bar but within
    // C1's 75 % one. At 0.01 it is at 0.8 %, inside both, and the bar on top wins. Several cases
    // name a class without samples, such as 40 to 50; the position decides there, not the length
    // of a bar.
    const struct {
        int arrangement;
        bool overlap;
        bool outOfScale;
        int stripFromTop; // which strip the click falls in
        int row;
        bool upperHalf; // within the row
        double xShare;  // of the chart's width
        int plot;
        int channel;
        float low;
        float high;
    } cases[] = {
        // One strip, overlapped bars: near the left the smaller bar drawn over the larger is hit,
        // past its end the larger one. Row 0 holds a quarter of C0 and three of C1.
        {1, true, false, 0, 0, false, 0.01, 0, 0, 0.0f, 10.0f},
        {1, true, false, 0, 0, false, 0.5, 0, 1, 0.0f, 10.0f},
        {1, true, false, 0, 2, false, 0.01, 0, 1, 20.0f, 30.0f},
        // Grouped bars: the lower sub-band is C0, the upper C1.
        {1, false, false, 0, 2, false, 0.01, 0, 0, 20.0f, 30.0f},
        {1, false, false, 0, 2, true, 0.01, 0, 1, 20.0f, 30.0f},
        // Out-of-scale rows: row 0 below the range, row 3 is class 2, row 11 above.
        {1, false, true, 0, 0, false, 0.01, 0, 0, -10.0f, 0.0f},
        {1, false, true, 0, 3, false, 0.01, 0, 0, 20.0f, 30.0f},
        {1, false, true, 0, 11, false, 0.01, 0, 0, 100.0f, 110.0f},
        // Two mixed strips: the top one holds C0, the lower C1.
        {2, false, false, 0, 4, false, 0.01, 0, 0, 40.0f, 50.0f},
        {2, false, false, 1, 4, false, 0.01, 1, 1, 40.0f, 50.0f},
        // Tiled, two strips in drawing order.
        {0, false, false, 1, 0, false, 0.01, 1, 1, 0.0f, 10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.arrangement << c.overlap << c.outOfScale << " row "
                                        << c.row << " strip " << c.stripFromTop);
        Settings().SetTipoGrafico(c.arrangement);
        Settings().SetShowOverlapBarchart(c.overlap);
        Settings().SetShowOutOfScale(c.outOfScale);
        (void)Record();
        // The chart rectangle and plot count are read after the drawing made with this case's
        // settings, because ReadClassAt works from the geometry of the last drawing and not from
        // the settings.
        const CRect chart = view->GetChartRect();
        const int n = view->GetPlotCount();
        const int k = c.outOfScale ? 12 : 10;
        const double strip = static_cast<double>(chart.Height()) / n;
        const double rowHeight = strip / k;
        // From the strip's bottom up; a quarter or three quarters into the row.
        const double stripBottom = chart.top + strip * (c.stripFromTop + 1);
        // Staying a quarter of a row away from its edges keeps the truncation to whole units from
        // moving the click into a neighbouring row. In a chart 480 high with two strips and ten
        // rows, a row is 24 high; row 4 of the lower strip is clicked at 480 - 24 * 4.25 = 378
        // below the chart's top.
        const double y = stripBottom - rowHeight * (c.row + (c.upperHalf ? 0.75 : 0.25));
        const int x = chart.left + static_cast<int>(c.xShare * chart.Width());
        ASSERT_TRUE(view->ReadClassAt(CPoint(x, static_cast<int>(y)), out));
        EXPECT_EQ(out.plot, c.plot);
        EXPECT_EQ(out.row, c.row);
        EXPECT_EQ(out.histogram.measure, &Measure(c.channel));
        EXPECT_NEAR(out.low, c.low, 1e-4);
        EXPECT_NEAR(out.high, c.high, 1e-4);
    }
}

TEST_F(HistogramView, AClickOutsideTheChartLeavesTheTooltipAndAClickInsideSetsIt) {
    CTLX* test = AddTest("A", {QuarterAt(5, 25)});
    (void)Show(test, 0);
    ShowMeasures(1);
    Settings().SetTipoGrafico(1);
    OpenView();
    (void)Record();
    const CRect chart = view->GetChartRect();
    const std::string before = view->GetToolTip().GetText(view);
    // Three units left of the chart but at the height of its lowest row, so the horizontal
    // position alone has to rule the click out.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(chart.left - 3, chart.bottom - 5));
    EXPECT_EQ(view->GetToolTip().GetText(view), before);
    // The lowest row: class 0, a quarter of the lap.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(chart.left + 2, chart.bottom - 3));
    std::string expected;
    (void)CIstogramma::FormatClassTip(
        expected, 0.0f, 10.0f, doc->GetSegment(0)->GetMisura(0)->GetUnitText(), Percent(0, 0), "%");
    EXPECT_EQ(view->GetToolTip().GetText(view), expected);
}

// The read-out of a clicked class shows at the click, with no move of the mouse after it.
TEST_F(HistogramView, AClickedClassIsReadOutAtTheClick) {
    CTLX* test = AddTest("A", {QuarterAt(5, 25)});
    (void)Show(test, 0);
    ShowMeasures(1);
    Settings().SetTipoGrafico(1);
    OpenView();
    (void)Record();
    // QToolTip is shared by the whole application. A tip still showing from an earlier test would
    // satisfy the check below, so it is hidden first, and the one opened here is hidden at the
    // end.
    QToolTip::hideText();
    QApplication::processEvents();
    const CRect chart = view->GetChartRect();
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(chart.left + 2, chart.bottom - 3));
    QApplication::processEvents();
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text().toStdString(), view->GetToolTip().GetText(view));
    EXPECT_FALSE(view->GetToolTip().GetText(view).empty());
    QToolTip::hideText();
}

TEST_F(HistogramView, RightClickOpensTheSettingsOrTheMenu) {
    CTLX* test = AddTest("A", {QuarterAt(5, 25)});
    (void)Show(test, 0);
    ShowMeasures(1);
    Settings().SetTipoGrafico(1);
    charts::ScopedViewDialogFactory scope;
    int dialogs = 0;
    // Counts the request in place of running a modal dialog, which would wait for input. The scope
    // object has to outlive the clicks, as the replacement is tied to it.
    scope.Get().SetHistogramDialogRunner([&](ISettingsDocument&, CSalvaDatiMisIstogramma&) {
        ++dialogs;
        return IDCANCEL;
    });
    OpenView();
    (void)Record();
    std::vector<std::vector<SMenuItem>> shown;
    // Copies the menu's items when it would pop up and answers at once, so the click returns. The
    // items are copied because the menu itself need not live on after the hook.
    CPopupMenu::ScopedAnswerHook hook([&](const CPopupMenu& menu) {
        shown.push_back(menu.GetItems());
        return 0;
    });
    const CRect chart = view->GetChartRect();
    const QPoint inside(chart.left + 5, chart.top + 5);
    // The three clicks separate the conditions: outside the chart nothing opens, inside it the
    // settings dialog does, and with all right-click options on the menu takes the dialog's place,
    // so the dialog count stays at 1.
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(chart.left - 3, chart.top + 5));
    EXPECT_EQ(dialogs, 0);
    QTest::mouseClick(view, Qt::RightButton, {}, inside);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(shown.empty());
    Settings().SetAllRightClickOptions(true);
    QTest::mouseClick(view, Qt::RightButton, {}, inside);
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(shown.size(), 1u);
    std::vector<int> ids;
    for (const SMenuItem& item : shown[0]) {
        ids.push_back(item.commandId);
    }
    EXPECT_EQ(ids, (std::vector<int>{32806, 32912, 0, 32884, 32902, 33500, 0, 57607, 57609, 0,
                                     32921, 32923, 32922, 0, 32816, 33283, 0, 32906, 32823}));
}

// --- Printing ------------------------------------------------------------------------------------

TEST_F(HistogramView, PagesCountTheListingAndTheChartIsOnTheLast) {
    CTLX* test = AddTest("A", {QuarterAt(5, 25), QuarterAt(25, 5)});
    (void)Show(test, 0);
    (void)Show(test, 1);
    ShowMeasures(2);
    Settings().SetTipoGrafico(1);
    OpenView();
    // Prepares a job for a printer whose resolution is wider than high or the reverse; this is
    // what decides between 55 and 76 lines per page. The recording context is enough for it, since
    // preparing asks for device capabilities and draws nothing on the page.
    const auto prepare = [&](bool landscape) {
        CRecordingDC printerDC(CSize(10, 10));
        printerDC.SetDeviceCaps(HORZRES, landscape ? 2000 : 1000);
        printerDC.SetDeviceCaps(VERTRES, landscape ? 1000 : 2000);
        QPrinter printer;
        PrintInfo info;
        info.printer = &printer;
        info.direct = true;
        info.printerDC = &printerDC;
        EXPECT_TRUE(view->OnPreparePrinting(&info));
        EXPECT_EQ(info.GetMaxPage(), static_cast<UINT>(view->GetPrintPageCount()));
        return std::make_pair(view->GetPrintLinesPerPage(), view->GetPrintPageCount());
    };
    // Four pairs and one test: (4 + 8) / 55 + 1 pages across, (4 + 8) / 76 + 1 upright.
    EXPECT_EQ(prepare(true), std::make_pair(55, 1));
    EXPECT_EQ(prepare(false), std::make_pair(76, 1));

    CRasterPageDC dc(CSize(1000, 1400), 120);
    QPrinter printer;
    PrintInfo info;
    info.printer = &printer;
    info.direct = true;
    info.printerDC = &dc;
    // The view is prepared again for the raster page, because the last figures it holds belong to
    // the printer of the lambda. What follows keeps the order of a real job: document, page,
    // OnPrepareDC, OnPrint, then page and document closed in reverse.
    ASSERT_TRUE(view->OnPreparePrinting(&info));
    info.currentPage = 1;
    info.drawRect = CRect(0, 0, 1000, 1400);
    (void)dc.StartDoc("histogram");
    (void)dc.StartPage();
    view->OnPrepareDC(&dc, &info);
    view->OnPrint(&dc, &info);
    (void)dc.EndPage();
    (void)dc.EndDoc();
    const QImage& image = dc.Page();
    int coloured = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QColor pixel = image.pixelColor(x, y);
            // Looks at every second pixel in both directions, that is a quarter of the page, and
            // counts exact matches with C0's colour. More than 50 hits stand for some 200 coloured
            // pixels, too many for the listing to be mistaken for an empty chart.
            coloured +=
                pixel == QColor(GetRValue(Colour(0)), GetGValue(Colour(0)), GetBValue(Colour(0)))
                    ? 1
                    : 0;
        }
    }
    EXPECT_GT(coloured, 50);
}

TEST_F(HistogramView, ThePagesFollowTheListingOfEveryJob) {
    // One test of three shown laps: its 8 lines and one per shown pair of measure and lap.
    std::vector<ValueOfSample> channels(10, QuarterAt(5, 25));
    CTLX* test = AddTest("A", channels, 3);
    for (int lap = 0; lap < 3; ++lap) {
        (void)Show(test, lap);
    }
    ShowMeasures(10);
    OpenView();
    // One view prepares all the jobs in turn, so the order of the cases matters: an upright job
    // follows one printed across, and a one-page job follows one of two pages. Lines or pages kept
    // over from the job before would show up as a wrong figure.
    const struct {
        int shown;
        bool landscape;
        int lines;
        int pages;
    } cases[] = {
        {2, true, 55, 1},   // (6 + 8) / 55 + 1
        {4, true, 55, 1},   // 12 + 8 = 20 leaves the chart its 35 lines
        {5, true, 55, 2},   // 15 + 8 = 23 > 55 - 35: the chart needs a page of its own
        {10, false, 76, 1}, // upright again after a job across: 38 <= 76 - 35
        {0, false, 76, 1},  // the test's lines alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shown << (c.landscape ? " across" : " upright"));
        // Sets all ten measures in each case, also hiding those the case before had shown; with
        // three laps, c.shown measures give 3 * c.shown pairs to list.
        for (int k = 0; k < 10; ++k) {
            profile->FindMeasure("C" + std::to_string(k))->SetShown(window, k < c.shown);
        }
        CRecordingDC printerDC(CSize(10, 10));
        printerDC.SetDeviceCaps(HORZRES, c.landscape ? 2000 : 1000);
        printerDC.SetDeviceCaps(VERTRES, c.landscape ? 1000 : 2000);
        QPrinter printer;
        PrintInfo info;
        info.printer = &printer;
        info.direct = true;
        info.printerDC = &printerDC;
        ASSERT_TRUE(view->OnPreparePrinting(&info));
        EXPECT_EQ(view->GetPrintLinesPerPage(), c.lines);
        EXPECT_EQ(view->GetPrintPageCount(), c.pages);
        EXPECT_EQ(info.GetMaxPage(), static_cast<UINT>(c.pages));
    }
}

// --- Hints, reopening, clicks before drawing ----------------------------------------------------

TEST_F(HistogramView, HintsRepaintAtOnceLaterOrNotAtAll) {
    CTLX* test = AddTest("A", {QuarterAt(5, 25)});
    (void)Show(test, 0);
    ShowMeasures(1);
    Settings().SetTipoGrafico(1);
    OpenView();
    auto* counter = new testsupport::PaintCounter(view); // the view's child
    using viewhinttables::Repaint;
    const auto& cases = viewhinttables::kHistogramRepaints;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.hint));
        // Runs the paints still queued from the hint before, or from opening, before the counter
        // goes back to zero; otherwise they would be counted for this hint.
        QApplication::processEvents();
        counter->paints = 0;
        view->OnUpdate(static_cast<IDocumentView*>(nullptr), c.hint, HintPayload{});
        // Taken before the event loop runs, so it holds the paints made inside OnUpdate. The
        // counter is not reset afterwards: a repaint at once counts in both checks, a queued one
        // in the second alone.
        const int atOnce = counter->paints;
        QApplication::processEvents();
        EXPECT_EQ(atOnce > 0, c.repaint == Repaint::Now);
        EXPECT_EQ(counter->paints > 0, c.repaint != Repaint::None);
    }
}

TEST_F(HistogramView, LoadedAndUnloadedTestsRefreshTheTabsAndTheLastOneClosesTheWindow) {
    CTLX* a = AddTest("A", {QuarterAt(5, 25)});
    (void)Show(a, 0);
    ShowMeasures(1);
    OpenView();
    auto* counter = new testsupport::PaintCounter(view);
    // A tab belongs to a test if its text ends in " - " and the test's name. The length is
    // compared first because the subtraction is unsigned: for a shorter text it would wrap round,
    // and compare would throw for the position.
    const auto hasTab = [&](const CTLX* test) {
        const std::vector<std::string> texts = testsupport::TabTexts(*view);
        const std::string name = " - " + test->GetTestName();
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
            return text.size() >= name.size() &&
                   text.compare(text.size() - name.size(), name.size(), name) == 0;
        });
    };
    ASSERT_TRUE(hasTab(a));
    CTLX* b = AddTest("B", {QuarterAt(5, 25)});
    // Adding the test to the document does not touch the tabs; the hint sent next does.
    ASSERT_FALSE(hasTab(b));
    counter->paints = 0;
    doc->SendViewHint(nullptr, ViewHint::TestLoaded, b);
    EXPECT_TRUE(hasTab(b));
    QApplication::processEvents();
    EXPECT_GT(counter->paints, 0);

    // One test left: the tab goes and the window stays.
    std::unique_ptr<CTLX> goneB = doc->RemoveLoadedTest(b);
    int left = 1;
    counter->paints = 0;
    doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &left);
    EXPECT_FALSE(hasTab(goneB.get()));
    EXPECT_TRUE(hasTab(a));
    QApplication::processEvents();
    EXPECT_GT(counter->paints, 0);
    EXPECT_TRUE(view->isVisible());

    // None left: the window asks to be closed and goes.
    QPointer<TestFrame> watched(frame);
    std::unique_ptr<CTLX> goneA = doc->RemoveLoadedTest(a);
    left = 0;
    doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &left);
    QApplication::processEvents();
    EXPECT_TRUE(watched.isNull() || !watched->isVisible());
    // The view goes with its frame, so the fixture's pointer is cleared and nothing later can use
    // it.
    view = nullptr;
}

TEST_F(HistogramView, ReopeningClosesTheWindowAndOpensItsKindAgainUnlessSeveralAreAllowed) {
    CTLX* test = AddTest("A", {QuarterAt(5, 25)});
    (void)Show(test, 0);
    ShowMeasures(1);
    // With several windows allowed the command asks which window is meant (the harness's
    // answer: none), so this one stays and nothing opens again.
    const struct {
        int multipleViews;
        bool closes;
        bool reopens;
    } cases[] = {{0, true, true}, {1, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.multipleViews);
        h.app.multipleViews = c.multipleViews;
        OpenView();
        SWindowKindSlot& slot = doc->GetWindowKindSlot(WindowKind::Histogram);
        // The list of open windows of this kind is filled by hand, since the command looks for its
        // window there. It is emptied again after the command, before the frame can be deleted, so
        // no dangling pointer stays in the document.
        slot.openFrames = {frame};
        frame->Activate(); // the command closes an active window rather than activating it
        QPointer<TestFrame> watched(frame);
        h.host.calls.clear();
        view->ReopenWindow();
        QApplication::processEvents();
        slot.openFrames.clear();
        EXPECT_EQ(watched.isNull() || !watched->isVisible(), c.closes);
        const bool asked =
            std::any_of(h.host.calls.begin(), h.host.calls.end(),
                        [](const std::string& line) { return line.rfind("Multiview", 0) == 0; });
        EXPECT_EQ(asked, !c.closes);
        const bool timer = std::find(h.host.calls.begin(), h.host.calls.end(),
                                     "ReopenTimer 3 80") != h.host.calls.end();
        EXPECT_EQ(timer, c.reopens);
        // In the case where the window stays it is deleted by hand, so that it neither takes part
        // in a later round nor outlives the test.
        if (!watched.isNull()) {
            delete watched.data();
            QApplication::processEvents();
        }
        view = nullptr;
    }
}

TEST_F(HistogramView, AClickBeforeTheFirstPaintReadsNothing) {
    CTLX* test = AddTest("A", {QuarterAt(5, 25)});
    (void)Show(test, 0);
    ShowMeasures(1);
    Settings().SetTipoGrafico(1);
    OpenView(800, 600, false);
    // Nothing has painted: the paint the show asked for is still queued.
    ASSERT_EQ(view->GetPlotCount(), 0);
    const std::string before = view->GetToolTip().GetText(view);
    const CRect area = view->GetDrawingArea();
    // Half the width and a quarter of the height up from the bottom: a point that lies within the
    // chart once it is drawn, so that the second click can succeed at the same place where the
    // first reads nothing.
    const QPoint inside(area.left + area.Width() / 2, area.bottom - area.Height() / 4);
    CView_MisIstogramma::SClassReadout out;
    EXPECT_FALSE(view->ReadClassAt(CPoint(inside.x(), inside.y()), out));
    QTest::mouseClick(view, Qt::LeftButton, {}, inside);
    EXPECT_EQ(view->GetToolTip().GetText(view), before);
    EXPECT_EQ(view->GetPlotCount(), 0) << "the click must come before the first paint";
    // Once the queued paint ran, the same click reads its class.
    QApplication::processEvents();
    ASSERT_EQ(view->GetPlotCount(), 1);
    QTest::mouseClick(view, Qt::LeftButton, {}, inside);
    EXPECT_NE(view->GetToolTip().GetText(view), before);
}

TEST_F(HistogramView, AClickAfterADrawingWithoutPlotsReadsNothing) {
    CTLX* test = AddTest("A", {QuarterAt(5, 25)});
    (void)Show(test, 0);
    ShowMeasures(1);
    // Holds the removed test until the end of the test body. It is declared outside the loop
    // because the case that fills it captures it by reference.
    std::unique_ptr<CTLX> gone;
    const struct {
        const char* what;
        int arrangement;
        std::function<void()> emptyTheChart;
    } cases[] = {
        {"tiled without a histogram", 0,
         [&] {
             profile->AddMeasure("Other", {0, 0}, 0.0F, 100.0F, 1, false, 0.0F, false, 0.0F, "",
                                 false);
             profile->FindMeasure("C0")->SetShown(window, false);
             profile->FindMeasure("Other")->SetShown(window, true);
         }},
        {"no shown segment", 1, [&] { gone = doc->RemoveLoadedTest(test); }},
    };
    OpenView();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case hides C0, so it is shown again here to give the next case a chart to
        // start from.
        profile->FindMeasure("C0")->SetShown(window, true);
        Settings().SetTipoGrafico(c.arrangement);
        (void)Record();
        ASSERT_GT(view->GetPlotCount(), 0);
        const CRect chart = view->GetChartRect();
        const CPoint inside(chart.left + 2, chart.bottom - 3);
        CView_MisIstogramma::SClassReadout out;
        // Proves that the point hits a class while there are plots, so the failure after the chart
        // is emptied can be put down to the missing plots and not to a badly chosen point.
        ASSERT_TRUE(view->ReadClassAt(inside, out));
        // The chart rectangle of the last drawing stays, its plots are gone.
        c.emptyTheChart();
        (void)Record();
        EXPECT_EQ(view->GetPlotCount(), 0);
        const std::string before = view->GetToolTip().GetText(view);
        EXPECT_FALSE(view->ReadClassAt(inside, out));
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(inside.x, inside.y));
        EXPECT_EQ(view->GetToolTip().GetText(view), before);
    }
}

} // namespace histogramviewtest
