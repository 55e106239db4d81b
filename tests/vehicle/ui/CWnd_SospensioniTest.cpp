// The suspension window over calculators computed on a hand-built four-wheel test: the scale,
// axis and histogram rules, the titles, both frame styles, the common layout display's traces,
// axes and legend, the chart contents as drawn primitives and pixels, the mouse, the back
// buffer and printing.

#include "vehicle/ui/CWnd_Sospensioni.h"

#include "../VehicleTestData.h"
#include "base/FormatValue.h"
#include "charts/ui/CViewBase.h"
#include "channels/CFFT.h"
#include "channels/CIstogramma.h"
#include "charts/CChan.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "platform/gdi/CFixedPitchMeasurer.h"
#include "platform/gdi/CRecordingDC.h"
#include "settings/ui/CDlg_SetSospensioni_GenHistogram.h"
#include "settings/ui/CDlg_SetSospensioni_GenMethod.h"
#include "support/charts/RecordingViewDocument.h"
#include "vehicle/CCalcoliSospensioni.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

using Kind = CWnd_Sospensioni::ChartKind;
using vehicletest::CLoadedTest;

namespace {

// A wheel's trace is found by its pen colour or by its pixels, so the four must differ from each
// other and from their inverses. The pixel counts further down repeat the first and third colour
// as plain numbers.
constexpr COLORREF kColours[] = {RGB(200, 0, 0), RGB(0, 150, 0), RGB(0, 0, 220), RGB(160, 0, 160)};
// The index is the wheel's number throughout: the channel, the calculator and the colour of a
// wheel share it. The order front left, front right, rear left, rear right is also the one the
// traces are expected in.
const char* const kNames[] = {"Susp FL", "Susp FR", "Susp RL", "Susp RR"};
// The travel has one sample per 10 ms, so this length gives 1000 samples, and each of the two laps
// takes half of it.
constexpr std::uint32_t kDurationMs = 10000;

// The document of the window: the fixture's test and segments are the loaded and shown ones.
class WheelDocument : public testsupport::RecordingViewDocument {
public:
    WheelDocument() : RecordingViewDocument(nullptr) {}
    int GetTestCount() const override { return static_cast<int>(tests.size()); }
    CTLX* GetTest(int i) const override {
        return i >= 0 && i < GetTestCount() ? tests[static_cast<std::size_t>(i)] : nullptr;
    }
    int GetSegmentCount() const override { return static_cast<int>(segments.size()); }
    CTLXTratto* GetSegment(int i) const override {
        return i >= 0 && i < GetSegmentCount() ? segments[static_cast<std::size_t>(i)] : nullptr;
    }
    // The pointer has to be set before the window asks for the state; the constructor of Wheels
    // does it, together with the two lists.
    const data::SPlotState& GetPlotState() const override { return *state; }

    // Plain pointers without ownership: the test and its segments belong to the loaded test that
    // stands beside the document in Wheels.
    std::vector<CTLX*> tests;
    std::vector<CTLXTratto*> segments;
    const data::SPlotState* state = nullptr;
};

// Four wheels' travel (mm) over two laps of 5 s at 100 Hz, each a sine of its own frequency.
testsupport::HandTest FourWheels() {
    testsupport::HandTest t = vehicletest::OneLap({}, kDurationMs);
    // Two laps inside the one recording put a split line into the segment, which the test of the
    // axis triggers needs.
    t.laps = {{kDurationMs / 2, 1, 1}, {kDurationMs / 2, 2, 1}};
    for (int w = 0; w < 4; ++w) {
        std::vector<float> travel(kDurationMs / 10);
        for (std::size_t i = 0; i < travel.size(); ++i) {
            const double t0 = static_cast<double>(i) / 100.0;
            // The travel stays within 30 .. 70 mm, inside the 0 .. 100 range. The frequencies are
            // 0.5, 0.75, 1.0 and 1.25 Hz, so the fastest wheel reaches about 20 x 2 pi x 1.25 =
            // 157 mm/s, inside the velocity range of 200.
            travel[i] = static_cast<float>(
                50.0 + 20.0 * std::sin(2.0 * std::numbers::pi * (0.5 + 0.25 * w) * t0));
        }
        t.channels.push_back(vehicletest::Channel(kNames[w], std::move(travel)));
    }
    return t;
}

// Everything a window needs, kept alive together. The constructor loads the test, computes four
// calculators and collects their common scale limits; Give then hands them over. A test that makes
// its window after this object has the window destroyed first, while the calculators, dialogs and
// document still exist.
struct Wheels {
    WheelDocument doc; // made first: the loaded test's plot state is installed after its own
    CLoadedTest test;
    CTLXTratto* segment = nullptr;
    std::vector<std::unique_ptr<CCalcoliSospensioni>> owned;
    // One block rather than four objects, because SetData takes a pointer to the first calculator
    // and a count.
    std::unique_ptr<CCalcoliSospensioni[]> calc;
    CDlg_SetSospensioni_GenMethod method{false, false, false};
    SSuspensionHistogramValues histogramValues;
    std::unique_ptr<CDlg_SetSospensioni_GenHistogram> histogram;
    float histogramMaximum = 0.0F;
    // The two limits start crossed over, so that the first wheel's powers replace both as long as
    // they lie between -100 and 100. The constructor then widens them wheel by wheel.
    float spectrumMinimum = 100.0F;
    float spectrumMaximum = -100.0F;

    Wheels() {
        EXPECT_TRUE(test.Fill(FourWheels(), {"mm", "mm", "mm", "mm"}));
        // A pass count outside 1 .. 10: the travel counts as filtered and stays as given.
        for (auto& record : test.Test().GetChannelRecords()) {
            record.SetFilterWord(15);
        }
        segment = &test.AddSegment(0, kDurationMs);
        doc.tests = {&test.Test()};
        doc.segments = {segment};
        doc.state = &test.PlotState();
        calc = std::make_unique<CCalcoliSospensioni[]>(4);
        for (int w = 0; w < 4; ++w) {
            CCalcoliSospensioni& c = calc[static_cast<std::size_t>(w)];
            // The ranges and transitions are set before the thresholds and the series are
            // computed. All wheels start with the same values, so tests about differing scales
            // change single wheels afterwards.
            c.m_positionRange = {0.0F, 100.0F};
            c.m_velocityRange = {-200.0F, 200.0F};
            c.m_positiveTransition = 30.0F;
            c.m_negativeTransition = -10.0F;
            c.m_traceColour = static_cast<std::int32_t>(kColours[w]);
            // Each curve runs from (0, 0) to (120, 120) in 13 points with equal coordinates, so it
            // pairs each value with itself over the whole position range.
            for (int k = 0; k < 13; ++k) {
                const auto x = static_cast<float>(10 * k);
                c.m_wheelCurve[static_cast<std::size_t>(k)] = {x, x};
                c.m_suspensionCurve[static_cast<std::size_t>(k)] = {x, x};
                c.m_springCurve[static_cast<std::size_t>(k)] = {x, x};
            }
            c.SetHistogramThresholds();
            c.Compute(CLoadedTest::Channel(*segment, kNames[w]), segment, 1, 2 + w, kDurationMs, 0);
            EXPECT_TRUE(c.HasSeries());
            // The limits are taken over all four wheels, also when a test later shows fewer.
            // Expected pixels therefore have to be worked out from these members, not from the
            // wheel that is drawn.
            histogramMaximum = std::max(histogramMaximum, c.GetHistogram().GetMaxPercent());
            spectrumMinimum = std::min(spectrumMinimum, *c.GetSpectrum().GetMinPower());
            spectrumMaximum = std::max(spectrumMaximum, *c.GetSpectrum().GetMaxPower());
        }
        // Makes a first dialog from the default values, so that Give has one to pass on even when
        // a test sets no histogram options.
        SetHistogram(histogramValues);
    }
    CCalcoliSospensioni& C(int i) { return calc[static_cast<std::size_t>(i)]; }
    // Replaces the dialog and destroys the old one. Call it before Give, so that the window gets
    // the pointer of the dialog now in use.
    void SetHistogram(const SSuspensionHistogramValues& v) {
        histogramValues = v;
        histogram = std::make_unique<CDlg_SetSospensioni_GenHistogram>(v);
    }
    // Hands the window the first count calculators, each wheel its own group.
    int Give(CWnd_Sospensioni& w, Kind kind, bool common, int count = 4, int groups = 4,
             CViewBase* view = nullptr) {
        // The cast needs both enumerations to number the kinds alike. The window reads the method
        // through the dialog, so a later SetMethod reaches it without another Give.
        method.SetMethod(static_cast<SuspensionMethod>(kind));
        // Groups that are not filled stay null. With count 3 and groups 1, the first group is set
        // while the window still gets three calculators.
        CCalcoliSospensioni* g[4] = {};
        for (int i = 0; i < groups && i < count; ++i) {
            g[i] = &C(i);
        }
        return w.SetData(&method, histogram.get(), 2, g[0], g[1], g[2], g[3], calc.get(), count,
                         histogramMaximum, spectrumMinimum, spectrumMaximum, view, nullptr, common,
                         &doc, nullptr);
    }
};

// The line segments drawn in the pen colour, a polyline's one by one.
std::vector<SDrawRecord> Lines(const CRecordingDC& dc, COLORREF colour) {
    // Makes lines and polylines comparable, so a test need not know which of them a trace was
    // drawn with. Three points A, B, C become A-B and B-C in drawing order; a polyline of one
    // point adds nothing.
    std::vector<SDrawRecord> out;
    for (const SDrawRecord& r : dc.Records()) {
        if (r.pen.lopnColor != colour) {
            continue;
        }
        if (r.op == SDrawRecord::Op::Line) {
            out.push_back(r);
        } else if (r.op == SDrawRecord::Op::Polyline) {
            for (std::size_t k = 1; k < r.points.size(); ++k) {
                // A copy of the whole record, so that each piece keeps the pen and the drawing
                // mode of its polyline.
                SDrawRecord segment = r;
                segment.op = SDrawRecord::Op::Line;
                segment.points = {r.points[k - 1], r.points[k]};
                out.push_back(segment);
            }
        }
    }
    return out;
}

// Collects both ways of writing text in drawing order, which the test of the four quarters uses to
// read the order of the titles.
std::vector<std::string> Texts(const CRecordingDC& dc) {
    std::vector<std::string> out;
    for (const SDrawRecord& r : dc.Records()) {
        if (r.op == SDrawRecord::Op::TextOut || r.op == SDrawRecord::Op::DrawText) {
            out.push_back(r.text);
        }
    }
    return out;
}

// Compares whole texts: a label that is part of a longer title does not count.
bool HasText(const CRecordingDC& dc, const std::string& text) {
    const std::vector<std::string> texts = Texts(dc);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A view that counts the settings it is asked to open.
class SettingsView : public CViewBase {
public:
    SettingsView() : CViewBase(false, true, nullptr) {}
    void AddTestPages(const std::vector<ITestPagesHost*>& /*hosts*/) override {}
    void AddGeneralPages(std::vector<CDialogBasePreferences*>& /*pages*/) override {}
    std::unique_ptr<SProve> CreateTestRecord(CTLX* /*test*/) override { return nullptr; }
    void CreateGeneralSettings() override {}
    void LayoutChildren() override {}
    void Recompute(int /*what*/) override {}
    void ReopenWindow() override {}
    void ApplySettingsToTest(int /*code*/, SProve& /*record*/) override {}
    // The one override that leaves a trace; the others are there because a view has to provide
    // them.
    void OnSettings() override { ++settings; }
    int settings = 0;
};

} // namespace

// --- Rules ----------------------------------------------------------------------------------------

TEST(CWnd_Sospensioni, TickStepIsOneTwoOrFiveTimesTheDecade) {
    // span / 5: 1.4 -> E 1, 26 -> E 10 (130 > 100: 20), 0.18 -> E 0.1 (0.9 < 1: 0.1).
    const struct {
        double span;
        double step;
    } cases[] = {{7.0, 1.0}, {130.0, 20.0}, {0.9, 0.1}, {30.0, 5.0}, {0.0, 0.0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.span);
        // Compared with a tolerance, since a step such as 0.1 has no exact binary form. A span of
        // zero must give a step of zero.
        EXPECT_NEAR(CWnd_Sospensioni::TickStep(k.span, 5), k.step, 1e-12);
    }
}

TEST(CWnd_Sospensioni, ChooseNumberFormatFollowsTheStep) {
    // The step sets the decimals: 2.0 needs none, 0.05 needs two, and 0.5 turns a whole-number
    // format into one decimal, as neighbouring labels would otherwise read the same. A format with
    // one decimal stays as it is at 0.25.
    const struct {
        double step;
        const char* format;
        const char* expected;
    } cases[] = {{2.0, "%.2f", "%.0f"},
                 {0.05, "%.0f", "%0.2f"},
                 {0.25, "%.1f", "%.1f"},
                 {5.0, "%d", "%d"},
                 {0.5, "%d", "%0.1f"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.format) + " at " + std::to_string(k.step));
        // The value printed below is a double even where the result is %d, a pairing that plain
        // printf does not allow.
        const std::string chosen = CWnd_Sospensioni::ChooseNumberFormat(k.step, k.format);
        EXPECT_EQ(chosen, k.expected);
        // What it gives is printed through the checked formatter.
        EXPECT_FALSE(base::FormatValue(chosen, 1.25).empty());
    }
}

TEST(CWnd_Sospensioni, TimeAxisHalvesItsStepFromAHundredSeconds) {
    // 100, 50, 25 fail 150 / step >= 8; 12.5 is the first that passes.
    EXPECT_DOUBLE_EQ(CWnd_Sospensioni::TimeAxisStep(75.0, 400), 12.5);
    // With no span the condition for the step cannot be met by halving, so the answer is 0 at
    // once. Over 300 s in 200 pixels the first step of 100 already passes.
    EXPECT_DOUBLE_EQ(CWnd_Sospensioni::TimeAxisStep(0.0, 400), 0.0);
    EXPECT_DOUBLE_EQ(CWnd_Sospensioni::TimeAxisStep(300.0, 200), 100.0);
}

TEST(CWnd_Sospensioni, FrequencyAxisRunsToHalfTheRate) {
    // A signal sampled at 500 Hz carries frequencies up to 250 Hz, so the labels end there, 50
    // apart. A first argument at the full rate lies past that end and gives no labels.
    const std::vector<double> labels = CWnd_Sospensioni::FrequencyAxisLabels(0.0, 500.0);
    EXPECT_EQ(labels, (std::vector<double>{0.0, 50.0, 100.0, 150.0, 200.0, 250.0}));
    EXPECT_TRUE(CWnd_Sospensioni::FrequencyAxisLabels(500.0, 500.0).empty());
}

TEST(CWnd_Sospensioni, PercentAxisAndScaleRoundUpToTheNextFive) {
    // The maximum lies strictly above the value: 23.4 goes to 25, but 10 is a multiple of 5 itself
    // and goes on to 15.
    EXPECT_FLOAT_EQ(CWnd_Sospensioni::PercentAxisMaximum(23.4F), 25.0F);
    EXPECT_FLOAT_EQ(CWnd_Sospensioni::PercentAxisMaximum(10.0F), 15.0F);
    // Pixels per percent: 300 pixels over a top of 5 make 60, and over a top of 15 they make 20. A
    // largest share of 0 gives a scale of 0, not the 60 that a top of 5 would give.
    EXPECT_FLOAT_EQ(CWnd_Sospensioni::PercentScale(300, 4.9F), 300.0F / 5.0F);
    EXPECT_FLOAT_EQ(CWnd_Sospensioni::PercentScale(300, 10.0F), 300.0F / 15.0F);
    EXPECT_FLOAT_EQ(CWnd_Sospensioni::PercentScale(300, 0.0F), 0.0F);
}

TEST(CWnd_Sospensioni, HistogramHitGivesClassAndSubRow) {
    const CRect plot(0, 0, 100, 310); // rows of 10 pixels
    // Classes count upwards from the bottom. The top edge lies 310 pixels up, which would be class
    // 31, and is held at the last class, 30; y 295 lies 15 pixels up and so in class 1.
    EXPECT_EQ(CWnd_Sospensioni::HistogramHit(plot, 0, 1).classIndex, 30);
    EXPECT_EQ(CWnd_Sospensioni::HistogramHit(plot, 310, 1).classIndex, 0);
    EXPECT_EQ(CWnd_Sospensioni::HistogramHit(plot, 305, 1).classIndex, 0);
    EXPECT_EQ(CWnd_Sospensioni::HistogramHit(plot, 295, 1).classIndex, 1);
    // Three calculators in class 5 (y 260 .. 250): the lowest third is calculator 0.
    const struct {
        // Class 5 begins at y 260. At 256 the mouse is 4 of 10 pixels up, 4 x 3 / 10 = 1.2, so
        // calculator 1; at 252 it is 8 pixels up, 2.4, so calculator 2. The plot's ends are held
        // to the lowest and highest sub-row.
        int y;
        int classIndex;
        int calculator;
    } rows[] = {{259, 5, 0}, {256, 5, 1}, {252, 5, 2}, {310, 0, 0}, {0, 30, 2}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.y);
        const CWnd_Sospensioni::SClassHit hit = CWnd_Sospensioni::HistogramHit(plot, r.y, 3);
        EXPECT_EQ(hit.classIndex, r.classIndex);
        EXPECT_EQ(hit.calculator, r.calculator);
    }
}

TEST(CWnd_Sospensioni, ClassZoneGoesByTheLowerEdge) {
    // Range -100 .. 100 in 31 classes of 200 / 31: class 13 starts at -16.1, 14 at -9.7, 20 at
    // 29.0, 21 at 35.5.
    const struct {
        // With limits of -10 and 30, class 13 stays in the lower zone although its upper edge is
        // already above -10. Class 20 contains 30 but starts below it, so the upper zone begins
        // with class 21.
        int k;
        int zone;
    } cases[] = {{0, 0}, {13, 0}, {14, 1}, {20, 1}, {21, 2}, {30, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k);
        EXPECT_EQ(CWnd_Sospensioni::ClassZone(c.k, -100.0F, 100.0F, -10.0F, 30.0F), c.zone);
    }
}

TEST(CWnd_Sospensioni, ZoneBandLimitsByTheClassCentres) {
    // The rows are 10 pixels high. Here the centre of a class decides and not its lower edge, so
    // the upper band begins with class 20, the class that ClassZone still counts as the middle
    // zone.
    const CRect plot(0, 0, 200, 310);
    // -10: class 14 (centre -6.5) is the first above; 30: class 20 (centre 32.3).
    const CWnd_Sospensioni::SZoneBands both =
        CWnd_Sospensioni::ZoneBandLimits(plot, -100.0F, 100.0F, -10.0F, 30.0F, true, true);
    EXPECT_TRUE(both.lower);
    EXPECT_TRUE(both.upper);
    // Bands end on row edges: 14 whole rows lie below the lower limit, and the upper band starts
    // where row 20 begins.
    EXPECT_EQ(both.lowerEdge, 310 - 140);
    EXPECT_EQ(both.upperEdge, 310 - 200);
    // Below 0.9 x the minimum: no lower band.
    const CWnd_Sospensioni::SZoneBands low =
        CWnd_Sospensioni::ZoneBandLimits(plot, -100.0F, 100.0F, -95.0F, 30.0F, true, true);
    // 0.9 x -100 is -90, and -95 lies below it. The upper band is judged separately and stays.
    EXPECT_FALSE(low.lower);
    EXPECT_TRUE(low.upper);
    // Outside the range, or without the same-value flag: empty.
    const CWnd_Sospensioni::SZoneBands outside =
        CWnd_Sospensioni::ZoneBandLimits(plot, -100.0F, 100.0F, -10.0F, 150.0F, true, true);
    // 150 lies above the range's maximum of 100, so there is no class for the band to start at.
    EXPECT_FALSE(outside.upper);
    const CWnd_Sospensioni::SZoneBands flags =
        CWnd_Sospensioni::ZoneBandLimits(plot, -100.0F, 100.0F, -10.0F, 30.0F, false, false);
    EXPECT_FALSE(flags.lower);
    EXPECT_FALSE(flags.upper);
}

// --- Data and titles --------------------------------------------------------------------------

TEST(CWnd_Sospensioni, WithoutDocumentOrWithABadKindNothingIsDrawn) {
    Wheels w;
    CWnd_Sospensioni window(false, true, true, true, true, true);
    CCalcoliSospensioni* first = &w.C(0);
    // The calculators and dialogs are valid here and the document alone is null; that is enough
    // for SetData to return 0 and for the window to have no data.
    EXPECT_EQ(window.SetData(&w.method, w.histogram.get(), 2, first, nullptr, nullptr, nullptr,
                             first, 4, 10.0F, 0.0F, 1.0F, nullptr, nullptr, false, nullptr,
                             nullptr),
              0);
    EXPECT_FALSE(window.HasData());
    CRecordingDC dc(CSize(400, 300));
    window.DrawCharts(dc, CRect(0, 0, 400, 300));
    EXPECT_TRUE(dc.Records().empty());

    EXPECT_EQ(w.Give(window, Kind::Position, false), 1);
    EXPECT_TRUE(window.HasData());
    // Changed behind the window's back, after a good SetData. HasData has to look at the method
    // again each time, since no new data is handed over before the drawing below.
    w.method.SetMethod(static_cast<SuspensionMethod>(7));
    EXPECT_FALSE(window.HasData());
    window.DrawCharts(dc, CRect(0, 0, 400, 300));
    EXPECT_TRUE(dc.Records().empty());

    // No calculators: a count of 0.
    EXPECT_EQ(w.Give(window, Kind::Position, false, 0, 0), 1);
    // SetData returned 1 although there is nothing to show: its result and HasData answer
    // different questions, so a caller has to ask both.
    EXPECT_FALSE(window.HasData());
}

TEST(CWnd_Sospensioni, TitlesFollowStyleSwitchesAndKind) {
    Wheels w;
    // The own style names the channels whatever the names switch says. In the common display the
    // title names them when names are on and the legend is off; with the legend on, the legend has
    // them. The read-out's text is filled when names are off.
    const struct {
        const char* what;
        bool common;
        bool legend;
        bool names;
        Kind kind;
        const char* title;
        const char* titleText; // the read-out's (common layout display only)
    } cases[] = {
        {"own position", false, true, true, Kind::Position,
         "Position - Susp FL [mm] - Susp FR [mm]", ""},
        {"own velocity", false, true, false, Kind::Velocity,
         "Velocity - Susp FL [mm/s] - Susp FR [mm/s]", ""},
        {"own histogram", false, true, true, Kind::Histogram,
         "Vel. Histogram [%]  - Susp FL [mm/s] - Susp FR [mm/s]", ""},
        {"own spectrum", false, false, true, Kind::Spectrum,
         "Pos. Frequency - Susp FL [mms dB] - Susp FR [mms dB]", ""},
        {"common, names off", true, true, false, Kind::Position, "Position [mm]", "Position [mm]"},
        {"common, names on, legend off", true, false, true, Kind::Velocity,
         "Velocity - Susp FL [mm/s] - Susp FR [mm/s]", ""},
        {"common, names on, legend on", true, true, true, Kind::Position, "Position [mm]", ""},
        {"common histogram", true, true, false, Kind::Histogram, "Vel. Histogram [%] [mm/s]",
         "Vel. Histogram [%] [mm/s]"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        CWnd_Sospensioni window(k.common, k.legend, true, k.names, true, true);
        // Two of the four wheels are given, so the titles with names have two entries, each with
        // its own unit.
        ASSERT_EQ(w.Give(window, k.kind, k.common, 2, 2), 1);
        EXPECT_EQ(window.BuildTitle(k.kind), k.title);
        EXPECT_EQ(window.GetTitleText(), k.titleText);
    }
}

// --- Own style ----------------------------------------------------------------------------------

TEST(CWnd_Sospensioni, OwnFrameMarginsAndScaleTicks) {
    Wheels w;
    CWnd_Sospensioni window(false, true, true, true, true, true);
    ASSERT_EQ(w.Give(window, Kind::Position, false), 1);
    // The margin is 20 on each side on the screen. Where y grows upwards the top and bottom
    // margins become 40, with negative signs. The spectrum has five scale ticks, the other two
    // kinds three.
    const struct {
        Kind kind;
        CRect rect;
        CRect plot;
        int ticks;
    } cases[] = {
        {Kind::Spectrum, CRect(0, 0, 400, 300), CRect(20, 20, 380, 280), 5},
        {Kind::Position, CRect(0, 0, 400, 300), CRect(20, 20, 380, 280), 3},
        {Kind::Velocity, CRect(0, 0, 4000, -3000), CRect(20, -40, 3980, -2960), 3},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.kind));
        CRecordingDC dc(CSize(500, 400));
        CRect plot;
        window.DrawChartFrame(plot, 0.0F, 100.0F, dc, k.rect, "", "", 0.0F, 100.0F, k.kind);
        EXPECT_EQ(plot, k.plot);
        // The frame stores its plot under the kind it was called for, so later steps such as the
        // mouse and the cursor can ask for it.
        EXPECT_EQ(window.GetChartRect(k.kind), k.plot);
        int ticks = 0;
        for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::Line)) {
            // A tick is a level line of five pixels that ends at the plot's left edge, x = 20. The
            // comparison adds 1 for each line that fits.
            ticks += r.points[0].x == 15 && r.points[1].x == 20 && r.points[0].y == r.points[1].y;
        }
        EXPECT_EQ(ticks, k.ticks);
    }
}

TEST(CWnd_Sospensioni, ForceTracesOnlyWithTheirSwitchInBackgroundXorColour) {
    Wheels w;
    CWnd_Sospensioni window(false, true, true, true, true, true);
    CCalcoliSospensioni& c = w.C(0);
    const auto trace = static_cast<COLORREF>(c.m_traceColour);
    // XOR with white inverts the colour: (200, 0, 0) becomes (55, 255, 255), which no wheel uses,
    // so the force trace can be told from the travel trace.
    const COLORREF force = RGB(255, 255, 255) ^ trace; // no layout: a white background
    const CRect plot(20, 20, 420, 280);
    for (int on = 0; on < 2; ++on) {
        SCOPED_TRACE(on);
        // The switch is changed on the calculator itself and the chart is drawn again, so the
        // force trace follows the calculator and not a setting of the window.
        c.m_showSpringForces = on;
        c.m_showTotalForces = 0;
        ASSERT_EQ(w.Give(window, Kind::Position, false, 1, 1), 1);
        CRecordingDC dc(CSize(500, 400));
        window.DrawPositionChart(dc, CRect(0, 0, 440, 300));
        EXPECT_FALSE(Lines(dc, trace).empty());
        EXPECT_EQ(Lines(dc, force).empty(), on == 0);
    }
    // Half the samples: the trace ends near the middle of the plot.
    c.m_position.resize(c.m_position.size() / 2);
    CRecordingDC dc(CSize(500, 400));
    // Drawn straight into a given plot, without the frame. That plot equals the one the chart
    // above gets from its 440 x 300 rectangle and margins of 20.
    window.DrawPositionTrace(dc, plot, c);
    int last = 0;
    for (const SDrawRecord& r : Lines(dc, trace)) {
        last = std::max(last, r.points[1].x);
    }
    // The plot is 400 wide and starts at 20, so its middle is 220 and the trace must end between
    // 180 and 260.
    EXPECT_GT(last, plot.left + plot.Width() * 4 / 10);
    EXPECT_LT(last, plot.left + plot.Width() * 6 / 10);
}

TEST(CWnd_Sospensioni, ChartTracesFollowEachCalculatorsSegmentAndItsZoom) {
    Wheels w;
    // The second wheel over the first half only: its columns show other times.
    CTLXTratto& half = w.test.AddSegment(0, kDurationMs / 2);
    // Replaces the wheel's series and its segment but leaves its ranges and colour, so the two
    // traces differ in the time behind each column.
    w.C(1).Compute(CLoadedTest::Channel(half, kNames[1]), &half, 1, 3, kDurationMs, 0);
    ASSERT_TRUE(w.C(1).HasSeries());
    CWnd_Sospensioni window(false, true, true, true, true, true);
    // Takes the end point of each piece. The very first point is left out on both sides of a
    // comparison, so this changes nothing in the result.
    const auto points = [](const CRecordingDC& dc, const CCalcoliSospensioni& c) {
        std::vector<CPoint> out;
        for (const SDrawRecord& r : Lines(dc, static_cast<COLORREF>(c.m_traceColour))) {
            out.push_back(r.points[1]);
        }
        return out;
    };
    // The points of both calculators' traces in a chart.
    const auto chart = [&](Kind kind) {
        EXPECT_EQ(w.Give(window, kind, false, 2, 2), 1);
        CRecordingDC dc(CSize(500, 400));
        if (kind == Kind::Position) {
            window.DrawPositionChart(dc, CRect(0, 0, 440, 300));
        } else {
            window.DrawVelocityChart(dc, CRect(0, 0, 440, 300));
        }
        return std::array{points(dc, w.C(0)), points(dc, w.C(1))};
    };
    // Each calculator's trace in a chart is the trace drawn alone.
    const auto expectAlone = [&](const std::array<std::vector<CPoint>, 2>& drawn, Kind kind) {
        // The plot is the one stored by the last chart of this kind, so a chart has to be drawn
        // before this is called.
        const CRect plot = window.GetChartRect(kind);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            CCalcoliSospensioni& c = w.C(i);
            CRecordingDC dc(CSize(500, 400));
            if (kind == Kind::Position) {
                window.DrawPositionTrace(dc, plot, c);
            } else {
                window.DrawVelocityTrace(dc, plot, c);
            }
            const std::vector<CPoint>& inChart = drawn[static_cast<std::size_t>(i)];
            // Guards the comparison that follows: two empty traces would be equal as well.
            EXPECT_GT(inChart.size(), 100U);
            EXPECT_EQ(inChart, points(dc, c));
        }
    };
    {
        SCOPED_TRACE("velocity");
        expectAlone(chart(Kind::Velocity), Kind::Velocity);
    }
    const auto unzoomed = chart(Kind::Position);
    expectAlone(unzoomed, Kind::Position);
    (void)chart(Kind::Position);
    // The next chart shows the zoom, though its plot and calculators are those of the last.
    w.segment->ZoomToFractions(0.25F, 0.75F, true);
    const auto zoomed = chart(Kind::Position);
    // Checked for the first calculator alone. The second has its own segment, which was not
    // zoomed, so nothing demands that its trace move.
    EXPECT_NE(zoomed[0], unzoomed[0]);
    expectAlone(zoomed, Kind::Position);
}

TEST(CWnd_Sospensioni, ChartsKeepTheTracesWhoseInputsStayAndRemakeTheRest) {
    Wheels w;
    // This one window lives through all the changes and may reuse traces. Each result is compared
    // with a window made new for the case, which has none to reuse.
    CWnd_Sospensioni kept(false, true, true, true, true, true);
    // Calls Give before each drawing, as a refresh of the view might, so handing over the same
    // data again must not count as a change.
    const auto draw = [&](CWnd_Sospensioni& window) {
        EXPECT_EQ(w.Give(window, Kind::Position, false, 2, 2), 1);
        CRecordingDC dc(CSize(500, 400));
        window.DrawPositionChart(dc, CRect(0, 0, 440, 300));
        std::vector<CPoint> out;
        for (int i = 0; i < 2; ++i) {
            for (const SDrawRecord& r : Lines(dc, static_cast<COLORREF>(w.C(i).m_traceColour))) {
                out.push_back(r.points[1]);
            }
        }
        return out;
    };
    (void)draw(kept);
    struct Case {
        const char* what;
        std::function<void()> change;
        // How many of the two traces must be made again: 1 when one calculator changed, 2 when the
        // segment they share did.
        int remade;
    };
    // The changes add up: the narrower range, the new series and the shortened samples are all
    // still in force when the zoom is tried.
    const Case cases[] = {
        {"nothing changed, as on a cursor move", [] {}, 0},
        {"a range",
         [&] {
             w.C(0).m_positionRange = {10.0F, 90.0F};
         },
         1},
        // Twice: the allocator may well hand the same buffers back.
        {"series made again from other channels",
         [&] {
             // Two computes without a drawing between them still cost one new trace. The final
             // series comes from the rear right channel, though buffer addresses may equal the
             // earlier ones, so addresses alone cannot show the change.
             for (const char* name : {kNames[2], kNames[3]}) {
                 w.C(1).Compute(CLoadedTest::Channel(*w.segment, name), w.segment, 1, 3,
                                kDurationMs, 0);
             }
         },
         1},
        {"fewer samples", [&] { w.C(0).m_position.resize(w.C(0).m_position.size() / 2); }, 1},
        {"the segment zoomed", [&] { w.segment->ZoomToFractions(0.25F, 0.75F, true); }, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.change();
        // The counter runs on over the window's life, so each case looks at the difference.
        const int before = kept.GetTracesMade();
        const std::vector<CPoint> points = draw(kept);
        EXPECT_EQ(kept.GetTracesMade() - before, k.remade);
        CWnd_Sospensioni fresh(false, true, true, true, true, true);
        EXPECT_EQ(points, draw(fresh));
    }
    // The spectrum traces likewise, on their scale.
    const auto spectrum = [&](CWnd_Sospensioni& window) {
        EXPECT_EQ(w.Give(window, Kind::Spectrum, false, 2, 2), 1);
        CRecordingDC dc(CSize(500, 400));
        window.DrawSpectrumChart(dc, CRect(0, 0, 440, 300));
        std::vector<CPoint> out;
        for (const SDrawRecord& r : Lines(dc, static_cast<COLORREF>(w.C(0).m_traceColour))) {
            out.push_back(r.points[1]);
        }
        return out;
    };
    (void)spectrum(kept);
    // The first pass repeats the current minimum and must make nothing new; the second lowers it
    // by 20. Both values are worked out before the loop changes the member.
    for (const float lower : {w.spectrumMinimum, w.spectrumMinimum - 20.0F}) {
        SCOPED_TRACE(lower);
        const bool changed = lower != w.spectrumMinimum;
        w.spectrumMinimum = lower;
        const int before = kept.GetTracesMade();
        const std::vector<CPoint> points = spectrum(kept);
        // The scale is shared by all calculators, so a new minimum makes both traces again,
        // although the points of the first alone are compared.
        EXPECT_EQ(kept.GetTracesMade() - before, changed ? 2 : 0);
        CWnd_Sospensioni fresh(false, true, true, true, true, true);
        EXPECT_GT(points.size(), 100U);
        EXPECT_EQ(points, spectrum(fresh));
    }
}

TEST(CWnd_Sospensioni, SpectrumTraceColumnsAreTheSpectrumAtTheirArgument) {
    Wheels w;
    CWnd_Sospensioni window(false, true, true, true, true, true);
    ASSERT_EQ(w.Give(window, Kind::Spectrum, false, 1, 1), 1);
    const CCalcoliSospensioni& c = w.C(0);
    const float rate = *c.GetSpectrum().GetSampleRate();
    ASSERT_GT(rate, 0.0F);
    const CRect plot(10, 10, 210, 110);
    CRecordingDC dc(CSize(300, 200));
    window.DrawSpectrumTrace(dc, plot, c, rate);
    const std::vector<SDrawRecord> lines = Lines(dc, static_cast<COLORREF>(c.m_traceColour));
    // 200 columns joined by lines give 199 pieces. Piece 0 ends at column 11, the last at column
    // 209, one short of the plot's right edge.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(plot.Width() - 1));
    for (std::size_t j = 0; j < lines.size(); ++j) {
        const int x = plot.left + static_cast<int>(j) + 1;
        // Filled in by the call below, which turns the amplitude into a y between bottom and top.
        // The frequency of a column divides by the width plus one: column 11 asks for rate / 201.
        int pixel = 0;
        (void)c.GetSpectrum().GetAmplitudeAtFrequency(
            static_cast<float>(x - plot.left) * rate / static_cast<float>(plot.Width() + 1), pixel,
            plot.bottom, plot.top, w.spectrumMinimum, w.spectrumMaximum);
        EXPECT_EQ(lines[j].points[1], CPoint(x, pixel)) << j;
    }
}

// --- Histogram ----------------------------------------------------------------------------------

TEST(CWnd_Sospensioni, FoldedLinesStartAtTheZeroClassAndPairTheSides) {
    Wheels w;
    SSuspensionHistogramValues v;
    // Folds the 31 classes around the middle one. Class 15 holds the zero of the symmetric range
    // -200 .. 200 and takes the lowest row; classes 15 + r and 15 - r share row r, which makes 16
    // rows.
    v.negposTogether = true;
    v.barchart = false;
    w.SetHistogram(v);
    CWnd_Sospensioni window(false, true, true, true, true, true);
    ASSERT_EQ(w.Give(window, Kind::Histogram, false, 1, 1), 1);
    const CCalcoliSospensioni& c = w.C(0);
    const CRect plot(0, 0, 300, 320); // 16 rows of 20 pixels
    CRecordingDC dc(CSize(400, 400));
    window.DrawHistogramClasses(dc, plot, c, 0);
    const auto trace = static_cast<COLORREF>(c.m_traceColour);
    // The upper side is drawn in the trace colour, the lower side in its inverse on the white
    // background, so the colour tells the two lines apart. 16 points give 15 pieces each.
    const std::vector<SDrawRecord> up = Lines(dc, trace);
    const std::vector<SDrawRecord> down = Lines(dc, RGB(255, 255, 255) ^ trace);
    ASSERT_EQ(up.size(), 15U);
    ASSERT_EQ(down.size(), 15U);
    const float scale = CWnd_Sospensioni::PercentScale(plot.Width(), w.histogramMaximum);
    // The plot starts at x = 0, so the rounded length of a bar is already its pixel.
    const auto x = [&](int k) {
        return static_cast<int>(std::lround(c.GetHistogram().GetBinPercent(k) * scale));
    };
    EXPECT_EQ(up[0].points[0], CPoint(x(15), 310));
    EXPECT_EQ(down[0].points[0], CPoint(x(15), 310));
    for (int r = 1; r < 16; ++r) {
        SCOPED_TRACE(r);
        // The middle of row r: row 1 is at 290 and row 15 at 10, after the 310 of row 0.
        const int y = 320 - r * 20 - 10;
        EXPECT_EQ(up[static_cast<std::size_t>(r - 1)].points[1], CPoint(x(15 + r), y));
        EXPECT_EQ(down[static_cast<std::size_t>(r - 1)].points[1], CPoint(x(15 - r), y));
    }
}

TEST(CWnd_Sospensioni, ThreeCalculatorsShareEachBarRowLowestFirst) {
    Wheels w;
    SSuspensionHistogramValues v;
    v.barchart = true;
    w.SetHistogram(v);
    CWnd_Sospensioni window(false, true, true, true, true, true);
    ASSERT_EQ(w.Give(window, Kind::Histogram, false, 3, 3), 1);
    const CRect plot(0, 0, 300, 310); // 31 rows of 10 pixels
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CCalcoliSospensioni& c = w.C(i);
        // One recording per calculator, so the rectangles found in it belong to that calculator
        // alone.
        CRecordingDC dc(CSize(400, 400));
        window.DrawHistogramClasses(dc, plot, c, i);
        const float scale = CWnd_Sospensioni::PercentScale(plot.Width(), w.histogramMaximum);
        for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::Rectangle)) {
            EXPECT_EQ(r.brush.lbColor, static_cast<COLORREF>(c.m_traceColour));
            // The bottom edge of a sub-row lies 0, 3 or 7 pixels above its class row, less than a
            // full row, so the whole-number division gives the class in all three cases.
            const int k = (310 - r.rect.bottom) / 10;
            // Sub-row i of the row from its lower edge.
            EXPECT_EQ(r.rect.bottom, 310 - k * 10 - static_cast<int>(std::lround(i * 10.0 / 3)));
            // The upper edge is rounded just as the lower edge of the next sub-row, so the bars
            // meet without gap or overlap. In a row of 10 they are 3, 4 and 3 pixels high.
            EXPECT_EQ(r.rect.top, 310 - k * 10 - static_cast<int>(std::lround((i + 1) * 10.0 / 3)));
            EXPECT_EQ(r.rect.right,
                      static_cast<int>(std::lround(c.GetHistogram().GetBinPercent(k) * scale)));
        }
    }
}

TEST(CWnd_Sospensioni, MeanLineAndNormalCurveDrawnTwiceRestoreTheImage) {
    Wheels w;
    SSuspensionHistogramValues v;
    v.showNormal = true;
    v.showAverage = true;
    w.SetHistogram(v);
    CWnd_Sospensioni window(false, true, true, true, true, true);
    ASSERT_EQ(w.Give(window, Kind::Histogram, false, 1, 1), 1);
    CRecordingDC dc(CSize(300, 300));
    dc.FillSolidRect(CRect(0, 0, 300, 300), RGB(255, 255, 255));
    // A deep copy, so that the drawing below cannot reach the picture it is compared with.
    const QImage before = dc.Image().copy();
    const CRect plot(20, 20, 280, 280);
    window.DrawNormalCurve(dc, plot, w.C(0));
    window.DrawHistogramMean(dc, plot, w.C(0));
    // Shows that the first pass did draw something; otherwise the unchanged image at the end would
    // prove nothing.
    EXPECT_NE(dc.Image(), before);
    // XOR undoes itself when the same pixels are drawn again, and the order does not matter, so
    // here the two are taken off in reverse. The cursor and mean marks can be removed this way
    // without drawing the chart again.
    window.DrawHistogramMean(dc, plot, w.C(0));
    window.DrawNormalCurve(dc, plot, w.C(0));
    EXPECT_EQ(dc.Image(), before);
    for (const SDrawRecord& r : dc.Records()) {
        if (r.op == SDrawRecord::Op::Line || r.op == SDrawRecord::Op::Polyline) {
            EXPECT_EQ(r.rop2, R2_XORPEN);
        }
    }
}

TEST(CWnd_Sospensioni, ZonedHistogramBandsLabelsAndPercentagesForOneCalculator) {
    Wheels w;
    SSuspensionHistogramValues v;
    v.barchart = true;
    v.checkColorize = true;
    w.SetHistogram(v);
    for (int count : {1, 3}) {
        SCOPED_TRACE(count);
        CWnd_Sospensioni window(true, true, true, true, true, true);
        ASSERT_EQ(w.Give(window, Kind::Histogram, true, count, 1), 1);
        CRecordingDC dc(CSize(600, 500));
        window.DrawCharts(dc, CRect(0, 0, 600, 500));
        EXPECT_TRUE(HasText(dc, "high bump"));
        EXPECT_TRUE(HasText(dc, "high rebound"));
        EXPECT_TRUE(HasText(dc, "normal"));
        int percentages = 0;
        for (const std::string& t : Texts(dc)) {
            // Counts texts such as 12.5%, which end in a percent sign and contain a point. The
            // title has both characters too but ends with its unit, so it is not counted.
            percentages += !t.empty() && t.back() == '%' && t.find('.') != std::string::npos;
        }
        // One overall set of four percentages belongs to a single calculator; with three in the
        // chart the zone labels stay but the percentages go.
        EXPECT_EQ(percentages, count == 1 ? 4 : 0);
    }
    // A negative transition below 0.9 x the minimum: no lower band, no label for it.
    for (int i = 0; i < 4; ++i) {
        // 0.9 x -200 is -180, and -195 lies below it. All four calculators get the same value, so
        // it still counts as a shared transition.
        w.C(i).m_negativeTransition = -195.0F;
    }
    CWnd_Sospensioni window(true, true, true, true, true, true);
    ASSERT_EQ(w.Give(window, Kind::Histogram, true, 1, 1), 1);
    CRecordingDC dc(CSize(600, 500));
    window.DrawCharts(dc, CRect(0, 0, 600, 500));
    EXPECT_TRUE(HasText(dc, "high bump"));
    EXPECT_FALSE(HasText(dc, "high rebound"));
}

// --- Common layout display ------------------------------------------------------------------------

TEST(CWnd_Sospensioni, CommonDisplayOneColumnPerScaleFrontLeftRearRight) {
    Wheels w;
    // Front left and front right keep 0 .. 100, the rear wheels get two scales of their own. Three
    // scales are left, one column on the left side and two on the right.
    w.C(2).m_positionRange = {0.0F, 80.0F};
    w.C(3).m_positionRange = {0.0F, 60.0F};
    CWnd_Sospensioni window(true, true, true, true, true, true);
    ASSERT_EQ(w.Give(window, Kind::Position, true), 1);
    ASSERT_NE(window.GetPlotSet(), nullptr);
    const CPlot& plot = *window.GetPlotSet()->GetPlot(0);
    ASSERT_EQ(plot.GetChannelCount(), 4);
    // The traces stay in wheel order even where they share a column, so a trace's index leads back
    // to its calculator.
    EXPECT_EQ(window.GetTraceCalculators(),
              (std::vector<CCalcoliSospensioni*>{&w.C(0), &w.C(1), &w.C(2), &w.C(3)}));
    // FR has FL's scale: a trace without a column.
    ASSERT_EQ(plot.GetLeftAxes().size(), 1U);
    EXPECT_EQ(plot.GetLeftAxes()[0]->m_strName, "Susp FL");
    EXPECT_FALSE(plot.GetChannel(1)->m_bShowScale);
    ASSERT_EQ(plot.GetRightAxes().size(), 2U);
    EXPECT_EQ(plot.GetRightAxes()[0]->m_strName, "Susp RL");
    EXPECT_EQ(plot.GetRightAxes()[1]->m_strName, "Susp RR");
    EXPECT_EQ(window.BuildScaleList(Kind::Position, plot.GetLeftAxes()).size(), 1U);
    EXPECT_EQ(window.BuildScaleList(Kind::Position, plot.GetRightAxes()).size(), 2U);
    // Every wheel's velocity scale is the same: one scale on each side.
    EXPECT_EQ(window.BuildScaleList(Kind::Velocity, plot.GetRightAxes()).size(), 1U);
    const CWnd_Sospensioni::SScaleEntry& position =
        window.GetCommonScales().At(CWnd_Sospensioni::ScaleEntry::Position);
    // The entry holds the widest maximum, 100 out of 100, 80 and 60. The flags say whether all
    // calculators agree: not on the maximum, but on the minimum of 0.
    EXPECT_EQ(position.maximum, 100.0F);
    EXPECT_FALSE(position.sameMaximum);
    EXPECT_TRUE(position.sameMinimum);
}

TEST(CWnd_Sospensioni, SegmentAxesCarryATriggerPerSplitLine) {
    Wheels w;
    CWnd_Sospensioni window(true, true, true, true, true, true);
    ASSERT_EQ(w.Give(window, Kind::Position, true), 1);
    const CPlot& plot = *window.GetPlotSet()->GetPlot(0);
    ASSERT_EQ(plot.GetXAxisCount(), 1);
    const std::size_t lines = w.segment->GetTraguardi().size();
    // Without a split line the loop below would check nothing; the change between the two laps
    // provides one.
    ASSERT_GE(lines, 1U);
    ASSERT_EQ(plot.GetTriggerCount(), static_cast<int>(lines));
    for (int j = 0; j < static_cast<int>(lines); ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(plot.GetTrigger(j)->m_strLabel,
                  "lap " + std::to_string(w.segment->GetTraguardoNumber(j)) + " [" +
                      w.segment->GetTraguardoName(j) + "]");
        EXPECT_FLOAT_EQ(plot.GetTrigger(j)->m_fPosition, w.segment->GetTraguardoPosition(j));
    }
    // Relative to the split line, in time: "%.2f".
    EXPECT_EQ(plot.GetXAxis(0)->m_strFormat, "%.2f");
    // The axis counts from a split line inside the segment, so it has to start below zero and end
    // above it. A line in the middle of the 10 s would give -5 .. 5.
    EXPECT_LT(plot.GetXAxis(0)->m_fScaleA, 0.0F);
    EXPECT_GT(plot.GetXAxis(0)->m_fScaleB, 0.0F);
    EXPECT_EQ(window.GetSegmentCount(), 1);
}

TEST(CWnd_Sospensioni, LegendMovesAwayFromTheCursor) {
    Wheels w;
    CWnd_Sospensioni window(true, true, true, true, true, true);
    ASSERT_EQ(w.Give(window, Kind::Position, true), 1);
    for (float cursor : {0.2F, 0.8F}) {
        SCOPED_TRACE(cursor);
        SCursorInfo info;
        info.position = cursor;
        window.SetCursorInfo(info);
        CRecordingDC dc(CSize(800, 500));
        window.DrawCharts(dc, CRect(0, 0, 800, 500));
        const CRect& plot = window.GetChartRect(Kind::Position);
        // Forgets the chart's records, so that the dots and marks counted below come from
        // DrawCursor alone.
        dc.Clear();
        window.DrawCursor(dc);
        const std::vector<SDrawRecord> dots = dc.RecordsOf(SDrawRecord::Op::Ellipse);
        ASSERT_EQ(dots.size(), 4U);
        for (const SDrawRecord& d : dots) {
            // The legend's dots lie in the left half exactly when the cursor is in the right half:
            // at 0.8 both sides are true, at 0.2 both are false.
            EXPECT_EQ(d.rect.left<plot.CenterPoint().x, cursor> 0.5F);
        }
        EXPECT_EQ(dots[0].brush.lbColor, kColours[0]);
        // A mark of 20 pixels at the cursor on every trace.
        int marks = 0;
        const int x = plot.left + static_cast<int>(plot.Width() * cursor);
        for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::Line)) {
            // A mark is a level line from 10 pixels left of the cursor to 10 pixels right of it,
            // and there is one for each of the four traces.
            marks += r.points[0].x == x - 10 && r.points[1].x == x + 10;
        }
        EXPECT_EQ(marks, 4);
    }
}

TEST(CWnd_Sospensioni, MeasuresTheStripsByTheSizeOfEight) {
    Wheels w;
    CWnd_Sospensioni window(true, true, true, true, true, true);
    ASSERT_EQ(w.Give(window, Kind::Position, true), 1);
    // A fixed character size makes the strips independent of the fonts installed on the machine.
    const gdi::CFixedPitchMeasurer measurer(7, 13);
    CRecordingDC dc(CSize(100, 100));
    dc.SetTextMeasurer(&measurer);
    EXPECT_EQ(window.MeasureLegendHeight(dc), 13 + 4);
    // All four wheels share one position scale, so there is one column, twice as wide as the text
    // is high: 26 pixels.
    EXPECT_EQ(window.MeasureAxisWidth(dc, 0), 2 * 1 * 13);
    window.SetDisplayFlags(true, false, true);
    // With the legend switched off its strip takes no height at all, not even the 4 pixels added
    // to the text.
    EXPECT_EQ(window.MeasureLegendHeight(dc), 0);
}

TEST(CWnd_Sospensioni, AllMethodsQuartersInOrderReadoutInTheFirstTwo) {
    Wheels w;
    // Names are off, so the titles are plain and the read-out's text is filled, which is the case
    // in which the boxes are expected.
    CWnd_Sospensioni window(true, true, true, false, true, true);
    ASSERT_EQ(w.Give(window, Kind::All, true), 1);
    CRecordingDC dc(CSize(800, 600));
    window.DrawCharts(dc, CRect(0, 0, 800, 600));
    const struct {
        Kind kind;
        CRect quarter;
    } quarters[] = {{Kind::Position, CRect(0, 0, 400, 300)},
                    {Kind::Velocity, CRect(400, 0, 800, 300)},
                    {Kind::Spectrum, CRect(0, 300, 400, 600)},
                    {Kind::Histogram, CRect(400, 300, 800, 600)}};
    for (const auto& q : quarters) {
        SCOPED_TRACE(static_cast<int>(q.kind));
        const CRect& plot = window.GetChartRect(q.kind);
        // Tests the centre of the plot, so the margins for axes and titles may change without
        // touching this check.
        EXPECT_TRUE(q.quarter.PtInRect(plot.CenterPoint()));
    }
    // The titles in drawing order, and the sunken read-out boxes only in the top quarters.
    std::vector<std::string> titles;
    for (const std::string& t : Texts(dc)) {
        for (const char* start : {"Position", "Velocity", "Pos. Frequency", "Vel. Histogram"}) {
            // rfind with position 0 asks whether the text starts with the word. A text equal to
            // the last one kept is skipped, so a title written twice in a row counts once.
            if (t.rfind(start, 0) == 0 && (titles.empty() || titles.back() != t)) {
                titles.push_back(t);
            }
        }
    }
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Position [mm]", "Velocity [mm/s]",
                                        "Pos. Frequency [mms dB]", "Vel. Histogram [%] [mm/s]"}));
    // Drawn edges stand for the read-out boxes: one must end within the left half, the other begin
    // in the right half, and both must stay above the lower row.
    const std::vector<SDrawRecord> edges = dc.RecordsOf(SDrawRecord::Op::DrawEdge);
    ASSERT_EQ(edges.size(), 2U);
    EXPECT_LT(edges[0].rect.right, 401);
    EXPECT_GE(edges[1].rect.left, 400);
    for (const SDrawRecord& e : edges) {
        EXPECT_LT(e.rect.bottom, 300);
    }
}

// --- Window -------------------------------------------------------------------------------------

TEST(CWnd_Sospensioni, ResizingRemakesTheBackBufferAtTheNewSize) {
    Wheels w;
    CWnd_Sospensioni window(false, true, true, true, true, true);
    window.resize(300, 200);
    window.show();
    // The window has to be on the screen before its size and its painting can be relied on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(w.Give(window, Kind::Velocity, false), 1);
    (void)window.grab();
    // The count is taken after a first painting and compared later, since showing the window may
    // already have painted it.
    const int builds = window.GetBufferBuildCount();
    EXPECT_GE(builds, 1);
    EXPECT_EQ(window.GetBufferSize(), CSize(300, 200));
    (void)window.grab();
    // Painting again at the same size reuses the buffer; it is the new size below that makes
    // exactly one more.
    EXPECT_EQ(window.GetBufferBuildCount(), builds);
    window.resize(420, 260);
    const QImage image = window.grab().toImage();
    EXPECT_EQ(window.GetBufferBuildCount(), builds + 1);
    EXPECT_EQ(window.GetBufferSize(), CSize(420, 260));
    // The velocity traces are on screen.
    int traced = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The colour of the first wheel, looked for as an exact value; each matching pixel
            // adds 1.
            traced += qRed(p) == 200 && qGreen(p) == 0 && qBlue(p) == 0;
        }
    }
    EXPECT_GT(traced, 100);
}

TEST(CWnd_Sospensioni, DragInTheVelocityChartAndTheHistogramTooltip) {
    Wheels w;
    SSuspensionHistogramValues v;
    v.barchart = true;
    w.SetHistogram(v);
    CWnd_Sospensioni window(true, true, true, true, true, true);
    // The sizes and the painting come before the mouse: the chart rectangles that decide where a
    // press falls are made by drawing.
    window.resize(600, 400);
    ASSERT_EQ(w.Give(window, Kind::Velocity, true), 1);
    (void)window.grab();
    const CRect velocity = window.GetChartRect(Kind::Velocity);
    ASSERT_GT(velocity.Width(), 0);
    const QPoint inside(velocity.CenterPoint().x, velocity.CenterPoint().y);
    QTest::mousePress(&window, Qt::LeftButton, {}, inside);
    QTest::mouseMove(&window, inside + QPoint(30, 0));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, inside + QPoint(40, 0));
    // The document writes down each call it gets. The first must carry the press point and the
    // four edges of the plot, the last the release point; moves in between are not pinned down.
    ASSERT_GE(w.doc.calls.size(), 1U);
    EXPECT_EQ(w.doc.calls.front(),
              "BeginCursorDrag " + std::to_string(inside.x()) + " " + std::to_string(inside.y()) +
                  " " + std::to_string(velocity.left) + " " + std::to_string(velocity.top) + " " +
                  std::to_string(velocity.right) + " " + std::to_string(velocity.bottom));
    EXPECT_EQ(w.doc.calls.back(), "EndCursorDrag " + std::to_string(inside.x() + 40) + " " +
                                      std::to_string(inside.y()));

    // Three calculators in the histogram: the top third of class 20 is calculator 2's.
    ASSERT_EQ(w.Give(window, Kind::Histogram, true, 3, 3), 1);
    (void)window.grab();
    const CRect histogram = window.GetChartRect(Kind::Histogram);
    const double classHeight = histogram.Height() / 31.0;
    // 20.9 classes up from the bottom is class 20 at nine tenths of its row. 0.9 x 3 = 2.7, so the
    // top sub-row, which is calculator 2.
    const int y = histogram.bottom - static_cast<int>(classHeight * 20.9);
    // Removes the calls of the drag above, so that the check at the end sees those of the
    // histogram click alone.
    w.doc.calls.clear();
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(histogram.CenterPoint().x, y));
    const CWnd_Sospensioni::SClassHit hit = CWnd_Sospensioni::HistogramHit(histogram, y, 3);
    EXPECT_EQ(hit.classIndex, 20);
    EXPECT_EQ(hit.calculator, 2);
    const CCalcoliSospensioni& c = w.C(2);
    const std::string format = window.GetPlotSet()->GetPlot(0)->GetLeftAxes().front()->m_strFormat;
    const float step = (c.m_velocityRange.maximum - c.m_velocityRange.minimum) / 31.0F;
    // The classes are 400 / 31 = 12.9 mm/s wide, so class 20 runs from about 58.1 to 71.0. The
    // tooltip shows the share first, then these two edges in the number format of the axis.
    const float lower = c.m_velocityRange.minimum + 20.0F * step;
    const std::string expected = base::FormatValue(format, c.GetHistogram().GetBinPercent(20)) +
                                 "%   " + base::FormatValue(format, lower) + " _ " +
                                 base::FormatValue(format, lower + step) + " mm/s";
    EXPECT_EQ(window.GetToolTip().GetText(&window), expected);
    // No cursor drag from the histogram.
    EXPECT_TRUE(std::none_of(w.doc.calls.begin(), w.doc.calls.end(), [](const std::string& s) {
        return s.rfind("BeginCursorDrag", 0) == 0;
    }));
}

TEST(CWnd_Sospensioni, ClicksWithoutDataAreIgnored) {
    Wheels w;
    CWnd_Sospensioni window(true, true, true, true, true, true);
    window.resize(400, 300);
    // The document is there, so SetData returns 1, but with no calculators neither the click nor
    // the painting finds anything to work on.
    ASSERT_EQ(w.Give(window, Kind::Velocity, true, 0, 0), 1);
    (void)window.grab();
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_TRUE(w.doc.calls.empty());
    // Painting without data must not build a back buffer either.
    EXPECT_EQ(window.GetBufferBuildCount(), 0);
}

TEST(CWnd_Sospensioni, PrintsInTheOwnStyleOnPaperWithoutCursor) {
    Wheels w;
    // The window is in the common display style, so the checks below show that printing changes to
    // the own style by itself.
    CWnd_Sospensioni window(true, true, true, true, true, true);
    ASSERT_EQ(w.Give(window, Kind::All, true), 1);
    CRecordingDC dc(CSize(800, 600));
    dc.SetPrinting(true);
    // 0.1 mm units at 96 dpi: 2000 x 1500 is about 756 x 567 pixels.
    window.PrintBody(dc, CRect(0, 0, 2000, -1500));
    ASSERT_FALSE(dc.Records().empty());
    std::set<COLORREF> pens;
    for (const SDrawRecord& r : dc.Records()) {
        EXPECT_EQ(r.mapMode, MM_LOMETRIC);
        // Gathers the pen colours of all records, so that the loop below can ask for each wheel's
        // trace wherever in the four charts it was drawn.
        pens.insert(r.pen.lopnColor);
    }
    for (COLORREF c : kColours) {
        EXPECT_EQ(pens.count(c), 1U);
    }
    // Own style on paper: no read-out box, no legend.
    EXPECT_TRUE(dc.RecordsOf(SDrawRecord::Op::DrawEdge).empty());
    EXPECT_TRUE(dc.RecordsOf(SDrawRecord::Op::Ellipse).empty());
    int traced = 0;
    for (int y = 0; y < dc.Image().height(); ++y) {
        for (int x = 0; x < dc.Image().width(); ++x) {
            const QRgb p = dc.Image().pixel(x, y);
            // The colour of the third wheel. Records alone could lie off the page, so the pixels
            // show that the traces reached the picture.
            traced += qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 220;
        }
    }
    EXPECT_GT(traced, 50);
    // The window keeps its own display style for the screen.
    EXPECT_NE(window.GetPlotSet(), nullptr);
}

TEST(CWnd_Sospensioni, RightClickOpensTheViewsSettings) {
    Wheels w;
    // Declared before the window, which gets its address through Give, so it is destroyed after
    // the window.
    SettingsView view;
    CWnd_Sospensioni window(false, true, true, true, true, true);
    window.resize(400, 300);
    ASSERT_EQ(w.Give(window, Kind::Position, false, 4, 4, &view), 1);
    QTest::mouseClick(&window, Qt::RightButton, {}, QPoint(200, 150));
    EXPECT_EQ(view.settings, 1);
    // A left click in the own style moves nothing.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_TRUE(w.doc.calls.empty());
}
