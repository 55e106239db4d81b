// The X-Y view as a user drives it: in an offscreen MDI child of a recording main frame over the
// document harness, with tests of 20 s laps whose channels are made by code (an X ramp with a
// flat end, Y waves with flat stretches, at 100 Hz); charts rendered into images and recording
// contexts, clicks sent as Qt events.

#include "charts/ui/CView_MisXY.h"

#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"
#include "platform/ui/CCreateContext.h"
#include "support/charts/PlotViewFixture.h"
#include "charts/ui/ViewHintTables.h"
#include "controls/CXTabCtrl.h"
#include "controls/XButton_RQB.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/PlotState.h"
#include "platform/gdi/CImageDC.h"
#include "platform/gdi/CRasterPageDC.h"
#include "platform/gdi/CRecordingDC.h"
#include "platform/ui/CPopupMenu.h"
#include "platform/ui/PrintInfo.h"
#include "profile/CMisura.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiMisXY.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QPointer>
#include <QPrinter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace xyviewtest {

using testsupport::TestFrame;

// Milliseconds in a lap. With one sample per 10 ms a lap has 2000 samples, so the two laps that
// AddTest writes hold 4000 samples per channel.
constexpr int kLapMs = 20000;
constexpr int kSamplesPerLap = kLapMs / 10;

// The helpers depend on each other's order: AddTest makes channels and measures, Show puts a lap
// into the document as a segment, and only then can ShowMeasures run, because SetRange reads the
// unit from segment 0. Settings follow, then OpenView, and Render or Record to draw. The view's
// drawn axes and cursor records are read after such a drawing.
class XYView : public testsupport::PlotViewTest<CView_MisXY> {
protected:
    XYView() : PlotViewTest(3) {}

    // A test of two 20 s laps with the channel "X" (0 .. 100 over 15 s of each lap, then flat)
    // and Y channels "Y0", "Y1", ... (waves, flat from 5 to 8 s of each lap); a NaN sample
    // function replaces every Y sample it answers true for.
    CTLX* AddTest(const std::string& name, int yChannels, bool withX = true,
                  const std::function<bool(int)>& missing = {}) {
        // The same list names the channels in the file, drives the filling of samples and creates
        // the measures, so the three stay in step.
        std::vector<std::string> names;
        if (withX) {
            names.push_back("X");
        }
        for (int c = 0; c < yChannels; ++c) {
            names.push_back("Y" + std::to_string(c));
        }
        std::unique_ptr<CTLX> test =
            OpenTest(testsupport::WriteLapsTestFile(h, name, names, 2, kLapMs));
        // The even distances must span both laps, 2 * 20000 = 40000 ms, not a single one.
        testsupport::SetEvenDistances(*test, 2 * kLapMs);
        // The samples by code: X 0 .. 100 over 15 s of each lap, then flat; the Y waves flat
        // from 5 to 8 s of each lap.
        for (const std::string& channelName : names) {
            // The span refers to the test's own samples, so the writes below replace what the
            // opened file held. This happens before the document takes the test over.
            const std::span<float> samples =
                test->GetChannelSamples(test->FindChannelByName(channelName));
            // -1 marks the X channel. For the others the digits after the "Y" are the channel
            // number, so "Y10" gives 10.
            const int c = channelName == "X" ? -1 : std::stoi(channelName.substr(1));
            for (std::size_t k = 0; k < samples.size(); ++k) {
                // The position restarts with each lap: sample 2300 is position 300 of the second
                // lap, so both laps have the same X and Y shapes.
                const int inLap = static_cast<int>(k) % kSamplesPerLap;
                float v = 0.0F;
                if (c < 0) {
                    // Position 750 (7.5 s) gives 50, position 1500 gives 100, and the clamp keeps
                    // the 500 samples after it at 100.
                    v = static_cast<float>(std::min(inLap, 1500)) / 15.0F;
                } else {
                    // Positions 500 to 799 all use the value of 500. The wave does not resume
                    // where it stopped but jumps at 800: Y0 holds 50 + 40 * sin(2.0), about 86,
                    // then goes to 50 + 40 * sin(3.2), about 48.
                    const int held = inLap >= 500 && inLap < 800 ? 500 : inLap;
                    // The values stay between 10 and 90, inside the 0 to 100 range that
                    // ShowMeasures sets. The factor c + 1 gives each channel its own frequency, so
                    // that no two Y channels are the same curve.
                    v = 50.0F + 40.0F * std::sin(0.004F * static_cast<float>((c + 1) * held));
                    // The function gets the index over the whole recording, not the position in
                    // the lap: 2300, not 300. X samples are not offered to it.
                    if (missing && missing(static_cast<int>(k))) {
                        v = std::numeric_limits<float>::quiet_NaN();
                    }
                }
                samples[k] = v;
            }
        }
        // Ownership goes to the document here. The returned raw pointer is what tests pass to
        // Show, and it stays valid only as long as the loaded test exists.
        CTLX* added = doc->AppendLoadedTest(std::move(test));
        for (const std::string& channelName : names) {
            // A second test with the same channel names finds the measures of the first one and
            // shares them, so no measure is added twice.
            if (profile->FindMeasure(channelName) == nullptr) {
                profile->AddMeasure(channelName, {0, 0}, 0.0F, 100.0F, 1, false, 0.0F, false, 0.0F,
                                    "", false);
            }
        }
        return added;
    }
    // The measure's range under the unit its channels have.
    void SetRange(const std::string& name, float lo, float hi) {
        // Needs a segment in the document and a channel of this name in the test of segment 0:
        // neither the measure nor the channel index is checked before use.
        IMisura* measure = profile->FindMeasure(name);
        const CTLXTratto* segment = doc->GetSegment(0);
        const int index = segment->GetTest().FindChannelByName(name);
        const std::string& unit = segment->GetMisura(index)->GetUnitText();
        (void)measure->SetMinValue(unit, lo);
        (void)measure->SetMaxValue(unit, hi);
    }
    // Y measures shown in the window; the X measure chosen.
    void ShowMeasures(int count, bool x = true) {
        // Shows Y0 up to count - 1 and gives each the range 0 to 100, which holds the whole wave.
        for (int c = 0; c < count; ++c) {
            profile->FindMeasure("Y" + std::to_string(c))->SetShown(window, true);
            SetRange("Y" + std::to_string(c), 0.0F, 100.0F);
        }
        // Pass false for a test without an X channel, since SetRange would look for that channel
        // in segment 0.
        if (x) {
            window->GetSettingsMisXY()->SetXMeasure(profile->FindMeasure("X"));
            SetRange("X", 0.0F, 100.0F);
        }
    }
    CMisura& Measure(const std::string& name) {
        // The cast is to a reference, so a measure of another class throws std::bad_cast at once.
        // The name must already be in the profile, as the pointer is dereferenced without a check.
        return dynamic_cast<CMisura&>(*profile->FindMeasure(name));
    }
    ISalvaDatiMisXY& Settings() { return *window->GetSettingsMisXY(); }
    // Draws the chart at the view's size into a new image. The fill is needed because a new QImage
    // has undefined pixels, which would make comparisons between two renderings meaningless.
    QImage Render(CView_MisXY::PairDrawing drawing = CView_MisXY::PairDrawing::Reduced) {
        QImage image(view->width(), view->height(), QImage::Format_RGB32);
        image.fill(Qt::white);
        CImageDC dc(image);
        view->OnPrepareDC(&dc);
        view->SetPairDrawing(drawing);
        view->DrawChart(dc);
        // The drawing mode is a state of the view, so it is put back; otherwise a later Record or
        // Render in the same test could inherit EveryStep.
        view->SetPairDrawing(CView_MisXY::PairDrawing::Reduced);
        return image;
    }
    // Returns the drawing calls instead of pixels. The printing flag makes the context report
    // itself as a printer's, which lets a test see sizes meant for paper without printing a page.
    std::vector<SDrawRecord> Record(bool printing = false) {
        CRecordingDC dc(CSize(view->width(), view->height()));
        dc.SetPrinting(printing);
        view->DrawChart(dc);
        return dc.Records();
    }
};

// Filters by operation and, unless penStyle is negative, by pen style too. Tests pass
// PS_INSIDEFRAME to pick out the lines, dots and circles of the pairs from records made with other
// pens.
std::vector<SDrawRecord> Of(const std::vector<SDrawRecord>& records, SDrawRecord::Op op,
                            int penStyle = -1) {
    std::vector<SDrawRecord> out;
    for (const SDrawRecord& r : records) {
        if (r.op == op && (penStyle < 0 || r.pen.lopnStyle == static_cast<UINT>(penStyle))) {
            out.push_back(r);
        }
    }
    return out;
}

TEST_F(XYView, StripIsLaidOutFromTheTabHeightWithItsBitmaps) {
    CView_MisXY& v = OpenView(800, 500);
    const int b = v.GetTabHeight();
    // The strip takes 6 * b + 6 pixels at the right edge: five buttons of b, a separator of 4, a
    // gap of 4 and a settings button of b - 2. With b = 20 it starts at 674, and the settings
    // button runs from 782 to 800.
    const int c = 800 - (6 * b + 6);
    const struct {
        int id;
        int x;
    } cases[] = {{1013, c},
                 {1014, c + b},
                 {1010, c + 2 * b + 4},
                 {1011, c + 3 * b + 4},
                 {1012, c + 4 * b + 4}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.id);
        EXPECT_EQ(Button(k.id).geometry(), QRect(k.x, 0, b, b));
        EXPECT_TRUE(Button(k.id).HasBitmap());
    }
    // The separator fills the 4 pixels between button 1014 and button 1010, which is why the last
    // three buttons carry the extra 4 in their positions.
    EXPECT_EQ(v.GetSeparatorRect(), CRect(c + 2 * b, 0, c + 2 * b + 4, b));
    EXPECT_EQ(v.GetSettingsButton()->geometry(), QRect(c + 5 * b + 8, 0, b - 2, b));
    EXPECT_EQ(v.GetChartRect(), CRect(0, b, 800, 500));
    // The tab control gets all the width left of the strip, so a wider strip makes the tabs
    // narrower.
    EXPECT_EQ(v.GetTabControl()->width(), c);
}

TEST_F(XYView, OverlappedGivesFourOwnScalesAndDrawsTheFifthPair) {
    CTLX* test = AddTest("A", 5);
    CTLXTratto* segment = Show(test, 0);
    ShowMeasures(5);
    for (int c = 0; c < 5; ++c) {
        // All five measures ask for an own scale, one more than the four axes expected below, so
        // the limit is really reached.
        Measure("Y" + std::to_string(c)).SetOwnScaleOverlapped(window, true);
    }
    Settings().SetDISPOSIZIONE(1);
    OpenView();
    (void)Render();
    // Overlapped pairs share one plot, hence a single entry of axes however many measures are
    // shown. The entry exists only after a drawing.
    ASSERT_EQ(view->GetDrawnAxes().size(), 1u);
    const CView_MisXY::SDrawnAxes& axes = view->GetDrawnAxes()[0];
    ASSERT_EQ(axes.left.size(), 2u);
    ASSERT_EQ(axes.right.size(), 2u);
    // Trace indices in taking order: 1st and 3rd left, 2nd and 4th right.
    EXPECT_EQ(axes.left[0].m_nTrace, 0);
    EXPECT_EQ(axes.left[1].m_nTrace, 2);
    EXPECT_EQ(axes.right[0].m_nTrace, 1);
    EXPECT_EQ(axes.right[1].m_nTrace, 3);
    // Kind 4 margins: 84 left and right.
    EXPECT_EQ(axes.plot.left, 84);
    EXPECT_EQ(axes.plot.right, view->width() - 84);
    std::vector<std::string> pairs;
    for (const CView_MisXY::PRO_CURSOR& r : view->GetCursorRecords()) {
        EXPECT_EQ(r.segment, segment);
        pairs.push_back(r.yMeasure->GetName());
    }
    // The fifth measure has no axis of its own but still has a cursor record, and the records keep
    // the order of the measures.
    EXPECT_EQ(pairs, (std::vector<std::string>{"Y0", "Y1", "Y2", "Y3", "Y4"}));
}

TEST_F(XYView, MixedWithMeasuresOnlyAtPositionThreeLaysOutFourBands) {
    CTLX* test = AddTest("A", 2);
    (void)Show(test, 0);
    ShowMeasures(2);
    for (const char* name : {"Y0", "Y1"}) {
        // Positions count from 0, so 3 is the last of four. Nothing is put at 0, 1 or 2, yet those
        // bands must still take their space.
        Measure(name).SetMixedPosition(window, 3);
        Measure(name).SetOwnScaleMixed(window, true);
    }
    Settings().SetDISPOSIZIONE(2);
    OpenView(800, 500);
    (void)Render();
    const std::vector<CView_MisXY::SDrawnAxes>& bands = view->GetDrawnAxes();
    ASSERT_EQ(bands.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const CRect& plot = bands[static_cast<std::size_t>(k)].plot;
        // The largest count (2: one left, one right) sets every band's margins.
        EXPECT_EQ(plot.left, 44);
        EXPECT_EQ(plot.right, 800 - 44);
        EXPECT_EQ(bands[static_cast<std::size_t>(k)].left.size(), k == 3 ? 1u : 0u);
        EXPECT_EQ(bands[static_cast<std::size_t>(k)].right.size(), k == 3 ? 1u : 0u);
        if (k > 0) {
            // Each band begins exactly where the one above ends, without gap or overlap.
            EXPECT_EQ(plot.top, bands[static_cast<std::size_t>(k - 1)].plot.bottom);
        }
    }
    ASSERT_EQ(view->GetCursorRecords().size(), 2u);
    for (const CView_MisXY::PRO_CURSOR& r : view->GetCursorRecords()) {
        // Both pairs belong to the last band, so both records must start at its top.
        EXPECT_EQ(r.top, bands[3].plot.top);
    }
}

TEST_F(XYView, TiledBandsRunSegmentBySegmentWithTheirOwnChannels) {
    CTLX* a = AddTest("A", 2);
    // Has the same channel names as the first test, so the two share the measures Y0 and Y1 while
    // each keeps its own channels.
    CTLX* b = AddTest("B", 2);
    CTLXTratto* first = Show(a, 0);
    CTLXTratto* second = Show(b, 1);
    ShowMeasures(2);
    Settings().SetDISPOSIZIONE(0);
    OpenView();
    // The view is already open, so it has to be told of the second test before the compare tab,
    // which shows both, is chosen.
    doc->SendViewHint(nullptr, ViewHint::TestLoaded, b);
    SelectCompareTab();
    (void)Render();
    const std::vector<CView_MisXY::PRO_CURSOR>& records = view->GetCursorRecords();
    ASSERT_EQ(records.size(), 4u);
    // The segment is the outer order and the measure the inner one: both bands of the first
    // segment come before any of the second.
    const struct {
        CTLXTratto* segment;
        const char* measure;
    } expected[] = {{first, "Y0"}, {first, "Y1"}, {second, "Y0"}, {second, "Y1"}};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(records[k].segment, expected[k].segment);
        EXPECT_EQ(records[k].yMeasure->GetName(), expected[k].measure);
        const CTLX& test = expected[k].segment->GetTest();
        // Compared by pointer: the channels must come from the record's own segment. A channel
        // taken from the other test would have the same name and the same samples, and only its
        // address would tell.
        EXPECT_EQ(records[k].xChannel, expected[k].segment->GetMisura(test.FindChannelByName("X")));
        EXPECT_EQ(records[k].yChannel,
                  expected[k].segment->GetMisura(test.FindChannelByName(expected[k].measure)));
        if (k > 0) {
            EXPECT_EQ(records[k].top, records[k - 1].bottom);
        }
    }
}

TEST_F(XYView, WithoutTheXChannelTheAxisRunsToAHundredWithoutPairs) {
    CTLX* test = AddTest("A", 1, false);
    (void)Show(test, 0);
    ShowMeasures(1, false);
    // The measure is in the profile although no channel of the test matches it. AddTest did not
    // create it, because it only makes measures for the channels it writes.
    profile->AddMeasure("X", {0, 0}, 0.0F, 100.0F, 1, false, 0.0F, false, 0.0F, "", false);
    Settings().SetXMeasure(profile->FindMeasure("X"));
    Settings().SetDISPOSIZIONE(1);
    OpenView();
    CRecordingDC dc(CSize(view->width(), view->height()));
    view->DrawChart(dc);
    EXPECT_TRUE(view->GetCursorRecords().empty());
    std::vector<std::string> labels;
    for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::TextOut)) {
        labels.push_back(r.text);
    }
    ASSERT_FALSE(labels.empty());
    // Without pairs the axis still has labels, running from 0 as the first text to 100 as the
    // last.
    EXPECT_EQ(labels.front(), "0");
    EXPECT_EQ(labels.back(), "100");
    EXPECT_TRUE(dc.RecordsOf(SDrawRecord::Op::DrawText).empty()); // no title
}

TEST_F(XYView, NothingShownLeavesOnlyTheChartRectangle) {
    (void)AddTest("A", 1);
    // No segment is shown in this test, so ShowMeasures cannot be used: its SetRange would read
    // segment 0. The measures are set directly instead.
    profile->FindMeasure("Y0")->SetShown(window, true);
    Settings().SetXMeasure(profile->FindMeasure("X"));
    OpenView();
    const std::vector<SDrawRecord> records = Record();
    // An exact count: a frame, a grid line or a label would add a record and fail here.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].op, SDrawRecord::Op::FillRect);
    EXPECT_EQ(records[0].rect, view->GetChartRect());
}

TEST_F(XYView, LineWidthIsAThirdOfDimLineaInsideTheFrame) {
    CTLX* test = AddTest("A", 1);
    (void)Show(test, 0);
    ShowMeasures(1);
    OpenView();
    // Integer division gives 3 / 3 = 1, 2 / 3 = 0 and 7 / 3 = 2, so the cases cover an exact
    // third, a width of zero and rounding down.
    for (const int width : {3, 2, 7}) {
        SCOPED_TRACE(width);
        Settings().SetLineWidth(width);
        const std::vector<SDrawRecord> lines = Of(Record(), SDrawRecord::Op::Line, PS_INSIDEFRAME);
        // Without this check the loop below would pass on an empty list.
        ASSERT_FALSE(lines.empty());
        for (const SDrawRecord& line : lines) {
            EXPECT_EQ(line.pen.lopnWidth.x, width / 3);
        }
    }
}

TEST_F(XYView, DotRadiusIsTripledOnPaperAndNothingIsDrawnForNoSize) {
    CTLX* test = AddTest("A", 1);
    (void)Show(test, 0);
    ShowMeasures(1);
    OpenView();
    Settings().SetDrawType(1);
    // The size is the radius: 3 gives a box 6 wide on the screen, and tripled to 9 on paper a box
    // 18 wide.
    Settings().SetDotSize(3);
    for (const bool printing : {false, true}) {
        SCOPED_TRACE(printing);
        const std::vector<SDrawRecord> dots =
            Of(Record(printing), SDrawRecord::Op::Ellipse, PS_INSIDEFRAME);
        ASSERT_FALSE(dots.empty());
        CRect box = dots[0].rect;
        // Makes the width positive whichever way round the edges of the ellipse were given.
        box.NormalizeRect();
        EXPECT_EQ(box.Width(), printing ? 18 : 6);
        // The dot is filled in the colour of its outline.
        EXPECT_EQ(dots[0].brush.lbColor, dots[0].pen.lopnColor);
    }
    // Zero and a negative size must both draw nothing, even on paper where the radius is
    // multiplied.
    for (const int size : {0, -4}) {
        Settings().SetDotSize(size);
        EXPECT_TRUE(Of(Record(true), SDrawRecord::Op::Ellipse, PS_INSIDEFRAME).empty());
    }
}

TEST_F(XYView, OnlyTheLastStepValidDrawsNoLineButOneDotAndOneCircle) {
    // Every Y sample but those of the lap's last step is missing.
    CTLX* test = AddTest("A", 1, true, [](int k) { return k < kSamplesPerLap - 1; });
    (void)Show(test, 0);
    ShowMeasures(1);
    OpenView();
    // A line needs two valid points and so gives no record, while dots and circles need one and
    // give exactly one.
    const struct {
        int type;
        SDrawRecord::Op op;
        std::size_t count;
    } cases[] = {{0, SDrawRecord::Op::Line, 0},
                 {1, SDrawRecord::Op::Ellipse, 1},
                 {2, SDrawRecord::Op::Ellipse, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Settings().SetDrawType(c.type);
        EXPECT_EQ(Of(Record(true), c.op, PS_INSIDEFRAME).size(), c.count);
    }
}

TEST_F(XYView, ReductionsAndStampsChangeNoPixel) {
    CTLX* a = AddTest("A", 2);
    (void)Show(a, 0);
    (void)Show(a, 1);
    ShowMeasures(2);
    Settings().SetDISPOSIZIONE(1);
    Settings().SetCursorType(0);
    OpenView(900, 600);
    // The size goes to both the dot and the circle setting, so one column serves both types; for
    // the line type it is 0. The line widths give pens of 1, 2 and 3 pixels.
    const struct {
        int type;
        int lineWidth;
        int size;
    } cases[] = {{0, 3, 0}, {0, 6, 0}, {1, 3, 3}, {1, 3, 1}, {2, 3, 10}, {2, 9, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.lineWidth));
        Settings().SetDrawType(c.type);
        Settings().SetLineWidth(c.lineWidth);
        Settings().SetDotSize(c.size);
        Settings().SetCircleSize(c.size);
        const QImage reduced = Render(CView_MisXY::PairDrawing::Reduced);
        const QImage every = Render(CView_MisXY::PairDrawing::EveryStep);
        // Two laps times two measures give four pairs, so both drawings covered every pair.
        EXPECT_EQ(view->GetCursorRecords().size(), 4u);
        // Compares every pixel: skipping steps or stamping a mark is allowed only if the result
        // equals drawing each step by itself.
        EXPECT_TRUE(reduced == every);
        // Something of the pairs is there: the plot is not one background colour.
        const CRect plot = view->GetPlotArea();
        const QRgb background = reduced.pixel(plot.left + 1, plot.top + 1);
        // Counts on a grid of every third pixel. Two empty plots would also be equal, so the
        // comparison above proves something only if enough pixels differ from the background.
        int other = 0;
        for (int y = plot.top + 2; y < plot.bottom - 2; y += 3) {
            for (int x = plot.left + 2; x < plot.right - 2; x += 3) {
                other += reduced.pixel(x, y) != background ? 1 : 0;
            }
        }
        EXPECT_GT(other, 100);
    }
}

TEST_F(XYView, CursorMarksAreErasedExactlyByDrawingThemAgain) {
    CTLX* test = AddTest("A", 1);
    CTLXTratto* segment = Show(test, 0);
    ShowMeasures(1);
    Settings().SetCursorType(2);
    OpenView();
    // The position is set before the chart is drawn, so that DrawChart itself places the first
    // marks at 0.3.
    segment->SetCursorFraction(0.3F);
    QImage image(view->width(), view->height(), QImage::Format_RGB32);
    CImageDC dc(image);
    view->OnPrepareDC(&dc);
    view->DrawChart(dc); // marks at 0.3
    // A separate copy of the pixels, which the later drawing into the image does not change.
    const QImage atFirst = image.copy();
    ASSERT_EQ(view->GetLastMarks().size(), 1u);
    segment->SetCursorFraction(0.6F);
    // Draws the remembered marks a second time, which by XOR restores the pixels under them, and
    // then the marks at 0.6. It therefore relies on the last marks still being in the image
    // unchanged.
    view->DrawCursorMarks(dc);
    EXPECT_FALSE(image == atFirst);
    segment->SetCursorFraction(0.3F);
    view->DrawCursorMarks(dc);
    // Going back to 0.3 must give the first image exactly; a remnant of the marks at 0.6 or a
    // wrongly restored pixel would show up here.
    EXPECT_TRUE(image == atFirst);
    // A new paint starts without marks: none of the old ones is XORed away into it.
    view->DrawChart(dc);
    EXPECT_TRUE(image == atFirst);
}

TEST_F(XYView, RightClickOutsideTheFrameShowsNoMenu) {
    CTLX* test = AddTest("A", 1);
    (void)Show(test, 0);
    ShowMeasures(1);
    OpenView();
    (void)Render();
    std::vector<std::vector<SMenuItem>> shown;
    // The hook answers in place of a user and returns 0, so no command is chosen and the test does
    // not wait at an open menu. It applies until it goes out of scope.
    CPopupMenu::ScopedAnswerHook hook([&](const CPopupMenu& menu) {
        shown.push_back(menu.GetItems());
        return 0;
    });
    const CRect frame = view->GetFrameRect();
    // Two pixels left of the frame is still inside the view, so the click reaches it but must
    // bring no menu. The second click, 5 pixels inside, shows that the hook does see menus.
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(frame.left - 2, frame.top + 5));
    EXPECT_TRUE(shown.empty());
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(frame.left + 5, frame.top + 5));
    ASSERT_EQ(shown.size(), 1u);
    std::vector<int> ids;
    for (const SMenuItem& item : shown[0]) {
        ids.push_back(item.commandId);
    }
    // The order matters as well as the set, including the entries with command id 0 between the
    // groups.
    EXPECT_EQ(ids, (std::vector<int>{32806, 32912, 0, 32884, 32902, 33500, 0, 57607, 57609, 0,
                                     32921, 32923, 32922, 0, 32816, 33283, 0, 32906, 32823}));
}

TEST_F(XYView, TheKeyboardMenuOpensAtTheClientCornerWhereverTheMouseIs) {
    CTLX* test = AddTest("A", 1);
    (void)Show(test, 0);
    ShowMeasures(1);
    OpenView();
    (void)Render();
    std::vector<std::vector<SMenuItem>> shown;
    std::vector<CPoint> points;
    std::vector<const QWidget*> owners;
    CPopupMenu::ScopedAnswerHook hook([&](const CPopupMenu& menu) {
        shown.push_back(menu.GetItems());
        points.push_back(menu.GetTrackedPoint());
        owners.push_back(menu.GetTrackedOwner());
        return 0;
    });
    const CRect frame = view->GetFrameRect();
    const QPoint click(frame.left + 40, frame.top + 30);
    QTest::mouseClick(view, Qt::RightButton, {}, click);
    ASSERT_EQ(shown.size(), 1u);
    const QPoint atClick = view->mapToGlobal(click);
    // Opened with the mouse, the menu stands at the click in screen coordinates; the keyboard
    // cases below must differ from this.
    EXPECT_EQ(points[0], CPoint(atClick.x(), atClick.y()));
    // From the keyboard, with the mouse inside the frame, outside it or beyond the window.
    const QPoint corner = view->mapToGlobal(QPoint(5, 5));
    // The event carries the mouse position, so each of the three would move the menu if the view
    // used it. They also show that the frame test of the right click does not apply to the
    // keyboard.
    for (const QPoint mouse : {QPoint(frame.left + 100, frame.top + 60), QPoint(1, 1),
                               QPoint(-50, view->height() + 50)}) {
        SCOPED_TRACE(testing::Message() << mouse.x() << "," << mouse.y());
        // Emptied for each case, so that index 0 is the menu of this case and the size check
        // counts one opening only.
        shown.clear();
        points.clear();
        owners.clear();
        QContextMenuEvent key(QContextMenuEvent::Keyboard, mouse, view->mapToGlobal(mouse));
        QApplication::sendEvent(view, &key);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(points[0], CPoint(corner.x(), corner.y()));
        EXPECT_EQ(owners[0], mainFrame.get());
        std::vector<int> ids;
        for (const SMenuItem& item : shown[0]) {
            ids.push_back(item.commandId);
        }
        EXPECT_EQ(ids, (std::vector<int>{32806, 32912, 0, 32884, 32902, 33500, 0, 57607, 57609, 0,
                                         32921, 32923, 32922, 0, 32816, 33283, 0, 32906, 32823}));
    }
    // A context menu the mouse opened is the right button's, which has had its answer.
    shown.clear();
    // The right click already opened its menu, so answering this event too would show a second one
    // for the same click.
    QContextMenuEvent mouseMenu(QContextMenuEvent::Mouse, click, view->mapToGlobal(click));
    QApplication::sendEvent(view, &mouseMenu);
    EXPECT_TRUE(shown.empty());
}

TEST_F(XYView, HintsRedrawOrCloseAsTheirTableSays) {
    CTLX* test = AddTest("A", 1);
    (void)Show(test, 0);
    ShowMeasures(1);
    OpenView();
    // The expectations come from the table itself, so a hint added there is tested without a
    // change here.
    const auto& cases = viewhinttables::kXYRedraws;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.hint));
        const int before = view->GetInvalidationCount();
        view->OnUpdate(static_cast<IDocumentView*>(nullptr), c.hint, HintPayload{});
        // The difference must be exactly one: a hint that invalidates the view twice fails, as
        // does one that should leave it alone.
        EXPECT_EQ(view->GetInvalidationCount() - before, c.redraws ? 1 : 0);
    }
    // The pointer turns null when the frame is deleted, so it can be asked afterwards without
    // touching a dead object.
    QPointer<TestFrame> watched(frame);
    // Keeping the returned owner holds the removed test in memory while the view handles the hint
    // and closes.
    std::unique_ptr<CTLX> gone = doc->RemoveLoadedTest(test);
    const int left = 0;
    doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &left);
    // Closing may finish in queued events, so these run before the check, which accepts a deleted
    // frame as well as a hidden one.
    QApplication::processEvents();
    EXPECT_TRUE(watched.isNull() || !watched->isVisible());
}

TEST_F(XYView, ListingDecidesThePagesForEveryJob) {
    // Two tests of two laps: 8 lines per test and one per shown pair of measure and segment.
    CTLX* a = AddTest("A", 11);
    CTLX* b = AddTest("B", 11);
    for (CTLX* test : {a, b}) {
        (void)Show(test, 0);
        (void)Show(test, 1);
    }
    ShowMeasures(11);
    OpenView();
    doc->SendViewHint(nullptr, ViewHint::TestLoaded, b);
    SelectCompareTab();
    const auto prepare = [&](bool landscape) {
        CRecordingDC printerDC(CSize(10, 10));
        // The proportion of width to height is what differs between the two orientations: 1000 by
        // 2000 upright, 2000 by 1000 across.
        printerDC.SetDeviceCaps(HORZRES, landscape ? 2000 : 1000);
        printerDC.SetDeviceCaps(VERTRES, landscape ? 1000 : 2000);
        QPrinter printer;
        PrintInfo info;
        info.printer = &printer;
        info.direct = true;
        info.printerDC = &printerDC;
        EXPECT_TRUE(view->OnPreparePrinting(&info));
        // The page count given to the print job must be the one the view calculated for itself.
        EXPECT_EQ(info.GetMaxPage(), static_cast<UINT>(view->GetPrintPageCount()));
        return std::make_pair(view->GetPrintLinesPerPage(), view->GetPrintPageCount());
    };
    // 16 + 44 = 60 lines upright: 60 > 76 - 35, the chart needs a second page.
    EXPECT_EQ(prepare(false), std::make_pair(76, 2));
    // Hides five measures, leaving six on four segments.
    for (int c = 6; c < 11; ++c) {
        profile->FindMeasure("Y" + std::to_string(c))->SetShown(window, false);
    }
    // 16 + 24 = 40 lines: one page upright, two across (40 > 55 - 35), upright again one.
    EXPECT_EQ(prepare(false), std::make_pair(76, 1));
    EXPECT_EQ(prepare(true), std::make_pair(55, 2));
    // Upright again after the job across: the result must not depend on what the previous job left
    // in the view.
    EXPECT_EQ(prepare(false), std::make_pair(76, 1));
}

TEST_F(XYView, PrintedPagesPutTheChartOnTheLastOnly) {
    // 17 measures on two laps and the test's 8 lines: 42 lines, more than 76 - 35.
    CTLX* test = AddTest("A", 17);
    (void)Show(test, 0);
    (void)Show(test, 1);
    ShowMeasures(17);
    Settings().SetDISPOSIZIONE(1);
    OpenView();
    // Prints one page into an image and returns how many sampled pixels in the chart's area are
    // not white. It also checks the page count, which OnPreparePrinting has to set before a page
    // is printed.
    const auto chartInBody = [&](int pages, int page) {
        CRasterPageDC dc(CSize(1000, 1400), 120);
        QPrinter printer;
        PrintInfo info;
        info.printer = &printer;
        info.direct = true;
        info.printerDC = &dc;
        EXPECT_TRUE(view->OnPreparePrinting(&info));
        EXPECT_EQ(view->GetPrintPageCount(), pages);
        info.currentPage = static_cast<UINT>(page);
        info.drawRect = CRect(0, 0, 1000, 1400);
        (void)dc.StartDoc("xy");
        (void)dc.StartPage();
        view->OnPrepareDC(&dc, &info);
        view->OnPrint(&dc, &info);
        (void)dc.EndPage();
        (void)dc.EndDoc();
        const QImage& image = dc.Page();
        // Below the listing's lines, above the footer: the chart's part of the body (the page
        // is 296 mm high in 0.1 mm; the listing's 50 lines of 2.5 mm letters end above 600).
        int coloured = 0;
        // The page is 1400 pixels for 296 mm, about 4.73 per mm. Fifty lines of 2.5 mm are 125 mm,
        // or about 591 pixels, so sampling from 600 does not count listing text as chart.
        for (int y = 600; y < 1000; y += 2) {
            for (int x = 60; x < 940; x += 2) {
                coloured += image.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
            }
        }
        return coloured;
    };
    // The first page has only the listing, so not one sampled pixel may be coloured; the chart
    // must then appear on the second.
    EXPECT_EQ(chartInBody(2, 1), 0);
    EXPECT_GT(chartInBody(2, 2), 50);
    // Two measures on two laps and the 8 lines of the test make 12 lines, which leaves room for
    // the chart on the only page.
    for (int c = 2; c < 17; ++c) {
        profile->FindMeasure("Y" + std::to_string(c))->SetShown(window, false);
    }
    EXPECT_GT(chartInBody(1, 1), 50);
}

TEST_F(XYView, StripButtonsActivationAndTheTimeDistanceState) {
    CTLX* test = AddTest("A", 1);
    (void)Show(test, 0);
    ShowMeasures(1);
    Settings().SetDISPOSIZIONE(1);
    // Set before the view opens, so the view starts in the time base.
    doc->GetPlotState().PlotBase = data::PlotBase::Time;
    OpenView();
    // The frame's showing activated the view before its initial update, as in the program:
    // the pushed button got no tip from the initial update either.
    for (const int id : {1010, 1011, 1012}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Button(id).GetState() != 0, id == 1010);
        EXPECT_EQ(view->GetToolTip().GetText(&Button(id)).empty(), id == 1010);
        EXPECT_EQ(Button(id).GetToolTipText().empty(), id == 1010);
    }
    // Drops the calls recorded while opening, so that the first entry below belongs to this
    // activation.
    mainFrame->calls.clear();
    view->OnActivateView(true, view, nullptr);
    ASSERT_FALSE(mainFrame->calls.empty());
    EXPECT_EQ(mainFrame->calls.front(), "SetViewToolbar 353 1");
    // The stored arrangement's button is pushed, disabled and without a tip.
    for (const int id : {1010, 1011, 1012}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Button(id).GetState() != 0, id == 1010);
        EXPECT_EQ(Button(id).isEnabled(), id != 1010);
        EXPECT_EQ(view->GetToolTip().GetText(&Button(id)).empty(), id == 1010);
    }
    // Button 1012 chooses arrangement 0, while 1010 was pushed for the stored arrangement 1. The
    // click must store the new value, push its own button and release the old one.
    QTest::mouseClick(&Button(1012), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(Settings().GetArrangement(), 0);
    EXPECT_NE(Button(1012).GetState(), 0);
    EXPECT_EQ(Button(1010).GetState(), 0);
    // 1013 is pushed in the time base; the snap button runs the document's snap.
    view->RefreshTimeDistanceButton();
    EXPECT_NE(Button(1013).GetState(), 0);
    // Only a change of the snap mode is checked, not which value follows, so the test does not
    // depend on the order of the modes.
    const int snap = doc->GetPlotState().SnapMode;
    QTest::mouseClick(&Button(1014), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_NE(doc->GetPlotState().SnapMode, snap);
    // The base is written straight into the plot state, without a hint to the view, so the button
    // has to be refreshed by the explicit call.
    doc->GetPlotState().PlotBase = data::PlotBase::Distance;
    view->RefreshTimeDistanceButton();
    EXPECT_EQ(Button(1013).GetState(), 0);
}

} // namespace xyviewtest
