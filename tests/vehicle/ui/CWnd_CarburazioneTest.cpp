// The carburation window as a user reads it: where its panes go for the switches, how their
// titles read, the curve's points against an independent interpolation of the series at each
// column's time, the 30 points of a histogram, the cursor cross and its readout, and the paper.

#include "support/vehicle/VehicleViewFixture.h"

#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "platform/gdi/CRecordingDC.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiCarburazione.h"
#include "vehicle/CCalcoliCarburazione.h"
#include "vehicle/ui/CWnd_Carburazione.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vehicleuitest {
namespace {

using Pane = CWnd_Carburazione::Pane;
using Shown = CWnd_Carburazione::SShown;

// The profile opens its window under this number, and the settings that SetUp switches belong to
// that window.
constexpr int kCarburationWindowType = 17;
// The lap length in milliseconds. SetUp turns it into the period of both ramps, and the cursor
// test repeats that period as a plain 10.0, so the two have to change together.
constexpr std::uint32_t kCarbLapMs = 10000;
// PolylinesOf tells traces apart by pen colour, so the two colours must differ. The lambda curve
// and the engine-speed histogram both use this one, and only their drawing order separates them.
constexpr COLORREF kRpmColour = RGB(200, 0, 0);
constexpr COLORREF kLambdaColour = RGB(0, 0, 200);

// Drops the rectangles, so that a test can compare the kinds of the panes and their order without
// repeating the sizes.
std::vector<Pane> PanesOf(const std::vector<CWnd_Carburazione::SPane>& panes) {
    std::vector<Pane> kinds;
    for (const auto& p : panes) {
        kinds.push_back(p.pane);
    }
    return kinds;
}

TEST(CWnd_Carburazione, ThePanesFollowTheSwitchesInRowsAndEqualShares) {
    const CRect r(0, 0, 900, 600);
    Shown rpmOnly;
    rpmOnly.rpmHistograms = rpmOnly.usesLambda = rpmOnly.usesEgt = true;
    // Starts from rpmOnly, so the engine-speed histograms and both uses flags are already on.
    // Three engine-speed options and the plain lambda histogram make four panes in the lower row,
    // 900 / 4 = 225 pixels each, under two curves of 450.
    Shown full = rpmOnly;
    full.lambdaCurve = full.egtCurve = full.lambdaHistograms = true;
    full.rpmAddLambda = full.rpmAddEgt = full.rpmAddTps = true;
    // Options replace the plain histogram: with TPS and gear chosen, two lambda panes are expected
    // and no LambdaHistogram pane beside them.
    Shown lambdaOptions;
    lambdaOptions.usesLambda = lambdaOptions.lambdaHistograms = true;
    lambdaOptions.lambdaAddTps = lambdaOptions.lambdaAddGear = true;
    // The EGT curve is switched on but EGT is not used, so its pane drops out. With no histograms
    // either, the single curve gets the full height as well as the full width.
    Shown noEgt;
    noEgt.usesLambda = noEgt.lambdaCurve = noEgt.egtCurve = true;
    // Keeps each switch of full on and clears just the two uses flags. Even the engine-speed panes
    // have to disappear then, those by TPS included.
    Shown neither = full;
    neither.usesLambda = neither.usesEgt = false;
    Shown nothingOn;
    nothingOn.usesLambda = true;
    const struct {
        const char* what;
        Shown shown;
        std::vector<CWnd_Carburazione::SPane> panes;
    } cases[] = {
        {"engine-speed histograms alone", rpmOnly, {{Pane::RpmHistogram, r}}},
        {"two rows, curves halved, four histograms",
         full,
         {{Pane::LambdaCurve, {0, 0, 450, 300}},
          {Pane::EgtCurve, {450, 0, 900, 300}},
          {Pane::RpmByLambda, {0, 300, 225, 600}},
          {Pane::RpmByEgt, {225, 300, 450, 600}},
          {Pane::RpmByTps, {450, 300, 675, 600}},
          {Pane::LambdaHistogram, {675, 300, 900, 600}}}},
        {"lambda histograms with two options",
         lambdaOptions,
         {{Pane::LambdaByTps, {0, 0, 450, 600}}, {Pane::LambdaByGear, {450, 0, 900, 600}}}},
        {"no EGT: the lambda curve takes the row", noEgt, {{Pane::LambdaCurve, r}}},
        {"neither lambda nor EGT used", neither, {}},
        {"nothing switched on", nothingOn, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CWnd_Carburazione::LayoutPanes(r, c.shown), c.panes);
    }
    // Three panes over 1001 pixels: 333 each from the left.
    Shown three;
    // 1001 / 3 is cut to 333, so the last pane ends at 999 and the two pixels left over stay empty
    // at the right instead of widening a pane.
    three.usesLambda = three.rpmHistograms = true;
    three.rpmAddLambda = three.rpmAddTps = three.rpmAddGear = true;
    const auto panes = CWnd_Carburazione::LayoutPanes(CRect(0, 0, 1001, 100), three);
    ASSERT_EQ(panes.size(), 3U);
    EXPECT_EQ(PanesOf(panes),
              (std::vector<Pane>{Pane::RpmByLambda, Pane::RpmByTps, Pane::RpmByGear}));
    EXPECT_EQ(panes[0].rect, CRect(0, 0, 333, 100));
    EXPECT_EQ(panes[1].rect, CRect(333, 0, 666, 100));
    EXPECT_EQ(panes[2].rect, CRect(666, 0, 999, 100));
}

TEST(CWnd_Carburazione, TitlesJoinTheTextTheNamesAndTheUnits) {
    // The dash appears when there is both a text and a name, the slash when there is a second
    // name, and the brackets when there are units. The vertical unit comes first in the brackets,
    // although the horizontal quantity may be named first.
    const struct {
        std::string text, first, second, vertical, horizontal, title;
    } cases[] = {
        {"", "Lambda", "RPM", "\xCE\xBB", "rpm", "Lambda/RPM [\xCE\xBB/rpm]"},
        {"Histogram", "RPM", "EGT", "C", "rpm", "Histogram - RPM/EGT [C/rpm]"},
        {"Histogram", "RPM", "", "%", "rpm", "Histogram - RPM [%/rpm]"},
        {"Histogram", "", "", "", "", "Histogram"},
        {"", "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(
            CWnd_Carburazione::ComposeTitle(c.text, c.first, c.second, c.vertical, c.horizontal),
            c.title);
    }
    // The share-of-samples scale ends on the next multiple of 5 above its largest share.
    EXPECT_FLOAT_EQ(CWnd_Carburazione::PercentScaleTop(0.0F), 5.0F);
    // The top lies strictly above the share: 12.5 goes to 15, but 15.0 is a multiple itself and
    // moves on to 20. A share of 0 still gives a scale of 5, so there is no division by an empty
    // scale.
    EXPECT_FLOAT_EQ(CWnd_Carburazione::PercentScaleTop(12.5F), 15.0F);
    EXPECT_FLOAT_EQ(CWnd_Carburazione::PercentScaleTop(15.0F), 20.0F);
}

// A test of engine speed sweeping 4000 .. 12000 rpm and lambda 0.8 .. 1.2 over a 10 s lap, its
// calculator computed with lambda used, and the window over it.
class CarburationWindow : public ::testing::Test {
protected:
    // Members are destroyed in reverse order: the window goes first, then the record it was given,
    // then the harness that holds the document and the profile.
    VehicleViewHarness t;
    CCalcoliCarburazione record;
    CWnd_Carburazione window;
    ISalvaDatiCarburazione* settings = nullptr;
    CTLXTratto* segment = nullptr;

    void SetUp() override {
        // The unit texts are static and shared by all calculators. They are cleared before Compute
        // sets them, so that Units does not read what an earlier test left.
        CCalcoliCarburazione::ResetUnitTexts();
        // The fraction of the lap at s seconds, wrapping at each lap end. At 2.5 s it is 0.25,
        // which gives 6000 rpm and lambda 0.9.
        const auto inLap = [](double s) { return std::fmod(s, kCarbLapMs / 1000.0) / 10.0; };
        CTLX* test = t.LoadTest(
            "Carb",
            {{"RPM", 0.0F, 14000.0F,
              [inLap](double s) { return static_cast<float>(4000.0 + 8000.0 * inLap(s)); }},
             {"Lambda", 0.0F, 2.0F,
              [inLap](double s) { return static_cast<float>(0.8 + 0.4 * inLap(s)); }}},
            1, kCarbLapMs, 1);
        segment = test->GetSegmentList()->GetAt(0);
        settings =
            t.h.app.GetProfile()->OpenWindow(kCarburationWindowType)->GetSettingsCarburazione();
        // These switches leave two panes, the lambda curve above and the engine-speed histogram by
        // lambda below. They are set one by one so that the result does not hang on the defaults
        // of the profile.
        settings->SetShow_LR_curve(true);
        settings->SetShow_ER_curve(false);
        settings->SetShow_R_histo(true);
        settings->SetShow_L_histo(false);
        settings->SetGet_R_AddLambda(true);
        settings->SetGet_R_AddEGT(false);
        settings->SetGet_R_AddTPS(false);
        settings->SetGet_R_Gear(false);
        settings->SetGet_LR_swap(false);
        settings->SetSpessoreLinea(1);
        record.m_useLambda = 1;
        // Both ranges are wider than the data, 4000 .. 12000 rpm and lambda 0.8 .. 1.2, so the
        // curve stays clear of the plot's edges. The lambda range is exactly 1 wide, which the
        // cursor test relies on.
        record.m_rpmRange = {0.0F, 14000.0F};
        record.m_lambdaRange = {0.5F, 1.5F};
        record.m_rpmColour = kRpmColour;
        record.m_lambdaColour = kLambdaColour;
        record.Compute(segment->GetMisura(test->FindChannelByName("RPM")),
                       segment->GetMisura(test->FindChannelByName("Lambda")), nullptr, nullptr,
                       nullptr, segment);
        // A fatal failure in SetUp keeps the test body from running, so the tests can read the
        // series without checking again.
        ASSERT_TRUE(record.HasSeries());
        // This array ends with SetUp while the drawing comes later, so the window may go on using
        // the record but not the array.
        CCalcoliCarburazione* records[] = {&record};
        (void)window.SetData(t.h.app.GetProfile()->GetCurrentLayout(), settings, records);
        window.SetDocument(t.doc.get());
    }
    // " [vertical/horizontal]" of the units the computes left (lambda up unless swapped).
    static std::string Units(bool swapped = false) {
        const CCalcoliCarburazione::SUnitTexts& u = CCalcoliCarburazione::GetUnitTexts();
        return " [" + (swapped ? u.rpm : u.lambda) + "/" + (swapped ? u.lambda : u.rpm) + "]";
    }
    // Keeps the drawing order, which is what lets a test take the curve as the first entry and the
    // histogram as the second.
    std::vector<SDrawRecord> PolylinesOf(const CRecordingDC& dc, COLORREF colour) const {
        std::vector<SDrawRecord> lines;
        for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::Polyline)) {
            if (r.pen.lopnColor == colour) {
                lines.push_back(r);
            }
        }
        return lines;
    }
};

TEST_F(CarburationWindow, TheCurveStandsOnTheSeriesAtEachColumnsTime) {
    CRecordingDC dc(CSize(900, 600));
    window.DrawPanes(dc, CRect(0, 0, 900, 600));
    ASSERT_EQ(PanesOf(window.GetPanes()),
              (std::vector<Pane>{Pane::LambdaCurve, Pane::RpmByLambda}));
    EXPECT_EQ(window.GetLambdaCurvePane(), CRect(0, 0, 900, 300));
    EXPECT_EQ(window.PaneTitle(Pane::LambdaCurve), "Lambda/RPM" + Units());
    const CRect plot = CWnd_Carburazione::PlotOf(window.GetLambdaCurvePane());
    EXPECT_EQ(plot, CRect(20, 20, 880, 280));
    const std::vector<SDrawRecord> curves = PolylinesOf(dc, kRpmColour);
    ASSERT_EQ(curves.size(), 2U); // the curve, then the histogram of the engine-speed pane
    // Independently: each column's time, the series read linearly between samples, placed
    // on the ranges and kept in the plot.
    const auto valueAt = [this](const vehicle::Series& s, std::uint32_t time) {
        // The position of the time in samples, with a fraction. If the series began at 0 with a
        // period of 10, time 25 would give 2.5, halfway between samples 2 and 3.
        const double k = (static_cast<double>(time) - record.m_firstSampleTime) / record.m_period;
        const std::size_t i = static_cast<std::size_t>(
            std::clamp(std::floor(k), 0.0, static_cast<double>(s.size() - 1)));
        // At the last sample j equals i, the difference is zero and the last value is held,
        // instead of reading past the end.
        const std::size_t j = std::min(i + 1, s.size() - 1);
        return s[i] + (s[j] - s[i]) * static_cast<float>(k - static_cast<double>(i));
    };
    // Rounds by adding a half and cutting towards zero, also when the offset is negative. On the
    // plot 20 .. 880, 6000 rpm gives 368.57 + 0.5, cut to 369, so x is 389.
    const auto place = [](double v, double lo, double hi, int p0, int p1) {
        const double p = p0 + std::trunc((v - lo) * (p1 - p0) / (hi - lo) + 0.5);
        // For y the low end of the range is at the bottom, so p0 is larger than p1; min and max
        // put the limits in the order std::clamp needs.
        return static_cast<int>(std::clamp(p, static_cast<double>(std::min(p0, p1)),
                                           static_cast<double>(std::max(p0, p1))));
    };
    std::vector<CPoint> expected;
    for (int x = plot.left; x <= plot.right; ++x) {
        std::uint32_t time = 0;
        // Columns for which the segment has no time add no point, so the curve's number of points
        // depends on the same answer.
        if (!segment->PositionToTime(time, plot.left, plot.right, x)) {
            continue;
        }
        expected.emplace_back(
            place(valueAt(record.m_rpm, time), 0.0, 14000.0, plot.left, plot.right),
            place(valueAt(record.m_lambda, time), 0.5, 1.5, plot.bottom, plot.top));
    }
    // The plot has 861 columns. This makes sure that nearly all of them are compared, and the next
    // check makes one index valid for both lists.
    ASSERT_GT(expected.size(), 800U);
    ASSERT_EQ(curves[0].points.size(), expected.size());
    int off = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // One pixel of rounding between the two interpolations at most.
        const int dx = curves[0].points[i].x - expected[i].x;
        const int dy = curves[0].points[i].y - expected[i].y;
        off += std::abs(dx) > 1 || std::abs(dy) > 1 ? 1 : 0;
    }
    EXPECT_EQ(off, 0);
    // The histogram: 30 points at left + i x (width / 30), kept inside the plot.
    const CRect histogramPlot = CWnd_Carburazione::PlotOf(window.GetPanes()[1].rect);
    ASSERT_EQ(curves[1].points.size(), 30U);
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        // For a plot 860 wide the step is 28.67 pixels, so point 2 stands 57 pixels from the left
        // edge. The last point, at 29 steps, ends short of the right edge.
        const double x = histogramPlot.left + std::trunc(i * (histogramPlot.Width() / 30.0) + 0.5);
        EXPECT_EQ(curves[1].points[static_cast<std::size_t>(i)].x, static_cast<int>(x));
        EXPECT_GE(curves[1].points[static_cast<std::size_t>(i)].y, histogramPlot.top);
        EXPECT_LE(curves[1].points[static_cast<std::size_t>(i)].y, histogramPlot.bottom);
    }
}

TEST_F(CarburationWindow, SwappedCurveAxesAndTitleGoTogether) {
    // Changed after SetData without handing the settings over again, so the window has to read
    // them when it draws or builds a title.
    settings->SetGet_LR_swap(true);
    CRecordingDC dc(CSize(900, 600));
    window.DrawPanes(dc, CRect(0, 0, 900, 600));
    EXPECT_EQ(window.PaneTitle(Pane::LambdaCurve), "RPM/Lambda" + Units(true));
    settings->SetGet_R_swap(true);
    // A histogram keeps its axes: only the names change places.
    const std::string histogram = "MisIstogramma - ";
    EXPECT_EQ(window.PaneTitle(Pane::RpmByLambda), histogram + "Lambda/RPM" + Units());
    settings->SetGet_R_swap(false);
    EXPECT_EQ(window.PaneTitle(Pane::RpmByLambda), histogram + "RPM/Lambda" + Units());
}

TEST_F(CarburationWindow, TheCrossFollowsTheSegmentsCursorWithTheReadoutAwayFromIt) {
    QImage image(900, 600, QImage::Format_RGB32);
    window.resize(900, 600);
    // The panes are laid out by drawing. DrawCursor places the cross on the curve's pane, so a
    // drawing has to come first.
    window.RenderInto(image);
    const CRect pane = window.GetLambdaCurvePane();
    const CRect plot = CWnd_Carburazione::PlotOf(pane);
    // At 1 s the speed is 4800 rpm and the cross stands at x = 315, left of the middle, so the
    // text is aligned right. At 9 s it is 11200 rpm and x = 708, and the text goes left.
    const struct {
        float fraction;
        bool readoutRight;
    } cases[] = {{0.1F, true}, {0.9F, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        segment->SetCursorFraction(c.fraction);
        CRecordingDC dc(CSize(900, 600));
        window.DrawCursor(dc);
        // Taken back from the segment rather than worked out from the fraction, so that any
        // rounding of the cursor to a time is in the expected values too.
        const std::uint32_t time = segment->GetCursorTime();
        const double seconds = time / 1000.0;
        const double rpm = 4000.0 + 8000.0 * std::fmod(seconds, 10.0) / 10.0;
        const double lambda = 0.8 + 0.4 * std::fmod(seconds, 10.0) / 10.0;
        const int x = plot.left + static_cast<int>(std::trunc(rpm * plot.Width() / 14000.0 + 0.5));
        // With a lambda range of width 1, lambda - 0.5 is already the share of the height; the
        // minus sign takes it upwards from the bottom.
        const int y =
            plot.bottom + static_cast<int>(std::trunc((lambda - 0.5) * -plot.Height() + 0.5));
        const std::vector<SDrawRecord> lines = dc.RecordsOf(SDrawRecord::Op::Line);
        // Four arms, each starting within a pixel of the point. Their width of 2 is what the paper
        // test looks for to show that no cross was printed.
        ASSERT_EQ(lines.size(), 4U);
        for (const SDrawRecord& l : lines) {
            EXPECT_NEAR(l.points[0].x, x, 1);
            EXPECT_NEAR(l.points[0].y, y, 1);
            EXPECT_EQ(l.pen.lopnWidth.x, 2);
        }
        const std::vector<SDrawRecord> texts = dc.RecordsOf(SDrawRecord::Op::DrawText);
        ASSERT_EQ(texts.size(), 1U);
        EXPECT_EQ((texts[0].flags & DT_RIGHT) != 0, c.readoutRight);
        EXPECT_EQ(texts[0].text.rfind("RPM ", 0), 0U) << texts[0].text;
        EXPECT_NE(texts[0].text.find("\nLambda "), std::string::npos) << texts[0].text;
    }
}

TEST_F(CarburationWindow, PaperGetsTheSamePanesWithFortyUnitStripsAndNoCursor) {
    QImage image(900, 600, QImage::Format_RGB32);
    window.resize(900, 600);
    window.RenderInto(image);
    // Remembered before printing, because PrintPanes lays out the same panes for the paper and
    // must leave the screen's rectangles alone.
    const CRect screenPane = window.GetLambdaCurvePane();
    CRecordingDC dc(CSize(900, 600));
    dc.SetPrinting(true);
    // On paper y grows upwards, so the bottom is negative. The upper of the two rows ends at -700,
    // which is the pane whose plot is checked below.
    const CRect paper(0, 0, 2000, -1400);
    window.PrintPanes(dc, paper);
    EXPECT_EQ(dc.GetMapMode(), MM_LOMETRIC);
    EXPECT_EQ(CWnd_Carburazione::PlotOf(CRect(0, 0, 2000, -700)), CRect(20, -40, 1980, -660));
    // No cross: every line is a frame's or a trace's, none of the cursor's width.
    for (const SDrawRecord& l : dc.RecordsOf(SDrawRecord::Op::Line)) {
        EXPECT_NE(l.pen.lopnWidth.x, 2);
    }
    EXPECT_EQ(PolylinesOf(dc, kRpmColour).size(), 2U);
    // The screen's panes are kept for its cursor.
    EXPECT_EQ(window.GetLambdaCurvePane(), screenPane);
}

TEST(CWnd_CarburazioneEmpty, WithoutRecordsNothingIsDrawn) {
    CWnd_Carburazione window;
    CRecordingDC dc(CSize(900, 600));
    window.DrawPanes(dc, CRect(0, 0, 900, 600));
    // No drawing has made any panes, so the cursor has no plot to stand in and must leave the
    // records empty as well.
    window.DrawCursor(dc);
    EXPECT_TRUE(dc.Records().empty());
    EXPECT_TRUE(window.GetPanes().empty());
}

} // namespace
} // namespace vehicleuitest
