// The engine, G-G and carburation views on paper as a reader sees them: each printed to a PDF file through the
// page frame and rendered back with pdftoppm, its drawing in the trace colour on white paper
// inside the frame's body, the engine's time-based traces left of its curves.

#include "support/vehicle/VehicleViewFixture.h"

#include "app/CAnalyzerDoc.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/IFinestra.h"
#include "profile/ISalvaDatiCarburazione.h"
#include "settings/ui/CDlg_SetCarburazione_TLX.h"
#include "settings/ui/CDlg_SetGG_TLX.h"
#include "settings/ui/CDlg_SetMotore_TLX.h"
#include "support/TempDir.h"
#include "vehicle/ui/CViewCarburazione.h"
#include "vehicle/ui/CView_GG.h"
#include "vehicle/ui/CView_Motore.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>

namespace vehicleuitest {
namespace {

// Each test prints one view and measures the result by colour. VehiclePrintout loads a synthetic
// one-lap test into a document and opens the view over it; the test then assigns channels on the
// settings page, gives the drawing a known colour, recomputes and prints. RenderFirstPage turns
// the PDF into an image, and InkOf and WhiteShare reduce it to bounds, a pixel count and a
// percentage. Load has to come before Open, which announces the document's first test to the view.
constexpr COLORREF kPrintedTrace = RGB(220, 0, 0);
// Ten seconds, the same period as the 10.0 in the tests' inLap ramps; change them together or a
// ramp no longer spans exactly one lap.
constexpr std::uint32_t kPrintLapMs = 10000;

// On failure it records a non-fatal failure and returns a null image, so callers assert isNull()
// before measuring anything.
QImage RenderFirstPage(const testsupport::TempDir& dir, const std::string& pdf,
                       const std::string& stem) {
    QProcess render;
    // Both anti-aliasing switches are off because InkOf compares colours exactly; blended edge
    // pixels would not be counted. At 100 dots per inch, 100 pixels are one inch of paper.
    render.start("pdftoppm",
                 {"-r", "100", "-aa", "no", "-aaVector", "no", "-png", "-f", "1", "-l", "1",
                  QString::fromStdString(pdf), QString::fromStdString(dir.File(stem))});
    // waitForFinished is false both after the 60 seconds and when the program could not be
    // started, so the exit code is looked at only for a finished run.
    if (!render.waitForFinished(60000) || render.exitCode() != 0) {
        ADD_FAILURE() << "pdftoppm (poppler-utils): "
                      << render.readAllStandardError().toStdString();
        return {};
    }
    // pdftoppm pads the page number to the width of the page count: "-1" for up to nine pages,
    // "-01" from ten to 99. A name that does not exist just loads as a null image.
    for (const char* suffix : {"-1.png", "-01.png"}) {
        QImage image(QString::fromStdString(dir.File(stem + suffix)));
        if (!image.isNull()) {
            return image.convertToFormat(QImage::Format_RGB32);
        }
    }
    ADD_FAILURE() << "no page rendered";
    return {};
}

// The bounds of the pixels of the colour, and how many there are.
struct SInk {
    // Starts null, and uniting a null rectangle with another gives the other, so the first pixel
    // found sets the bounds. The right and bottom of a QRect are inclusive: they name a column and
    // a row that hold the colour.
    QRect bounds;
    int count = 0;
};
// Without a match the count is 0 and the bounds are null, which is why the tests assert the count
// before they use the bounds.
SInk InkOf(const QImage& page, COLORREF colour) {
    SInk ink;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (PixelAt(page, x, y) == colour) {
                ink.bounds |= QRect(x, y, 1, 1);
                ++ink.count;
            }
        }
    }
    return ink;
}

// Percentage of pure white pixels, truncated: 70.9 percent gives 70, so a check for more than 70
// needs at least 71. An empty image would divide by zero.
int WhiteShare(const QImage& page) {
    long long white = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            white += PixelAt(page, x, y) == RGB(255, 255, 255) ? 1 : 0;
        }
    }
    return static_cast<int>(100 * white / (static_cast<long long>(page.width()) * page.height()));
}

// The view over the program's document, whose print helper draws the page frame.
class VehiclePrintout : public ::testing::Test {
protected:
    void SetUp() override { doc = &t.h.MakeDocument(); }
    // The main frame goes first, while the document that Open handed to the view still exists.
    void TearDown() override {
        t.mainFrame.reset();
        t.h.DestroyDocument();
    }
    // The order matters: segment 0 is dereferenced for the measures and is there only once the lap
    // is shown. It throws because gtest's ASSERT macros need a function returning void.
    CTLX* Load(const std::vector<SChannelSpec>& channels) {
        CTLX* test = doc->AppendLoadedTest(t.MakeTest("Alpha", channels, 1, kPrintLapMs));
        if (doc->ShowLap(test, 0, Notify::No) == nullptr) {
            throw std::runtime_error("the lap did not show");
        }
        t.AddMeasures(channels, *doc->GetSegment(0));
        return test;
    }
    // The hint carries the document's test 0, and the pending events are handled before the caller
    // touches the view.
    template <typename View> View& Open(int windowType) {
        View& view = t.OpenView<View>(windowType, 900, 600, doc);
        doc->SendViewHint(nullptr, ViewHint::TestLoaded, doc->GetTest(0));
        QApplication::processEvents();
        return view;
    }

    VehicleViewHarness t;
    CAnalyzerDoc* doc = nullptr;
};

// Both channels rise linearly over the lap: at 2.5 s inLap is 0.25, giving 6000 for RPM and 63 for
// Speed.
TEST_F(VehiclePrintout, TheEngineViewPrintsItsTracesAndCurvesInThePageBody) {
    const auto inLap = [](double s) { return std::fmod(s, 10.0) / 10.0; };
    CTLX* test =
        Load({{"RPM", 0.0F, 14000.0F,
               [inLap](double s) { return static_cast<float>(4000.0 + 8000.0 * inLap(s)); }},
              {"Speed", 0.0F, 200.0F,
               [inLap](double s) { return static_cast<float>(36.0 + 108.0 * inLap(s)); }}});
    auto& view = Open<CView_Motore>(8);
    CDlg_SetMotore_TLX* page = view.GetTestPage(test);
    ASSERT_NE(page, nullptr);
    page->Choice(CDlg_SetMotore_TLX::Channel::Rpm).measure = t.Measure("RPM");
    page->Choice(CDlg_SetMotore_TLX::Channel::Speed).measure = t.Measure("Speed");
    page->SetFlag(CDlg_SetMotore_TLX::Flag::UseSpeed, true);
    page->SetFlag(CDlg_SetMotore_TLX::Flag::UseAcceleration, false);
    page->SetFlag(CDlg_SetMotore_TLX::Flag::UseThrottle, false);
    const int id = doc->GetSegment(0)->GetId();
    // Three different colours keep the drawings apart: InkOf with the trace colour finds RPM
    // alone, and the segment's green finds the curves.
    t.Measure("RPM")->SetColour(kPrintedTrace, id, 0);
    t.Measure("Speed")->SetColour(RGB(0, 0, 200), id, 0);
    (void)t.h.app.GetProfile()->GetCurrentLayout()->SetTrattoColour(RGB(0, 150, 0), id);
    view.Recompute(CViewBase::kRecomputeAll);

    testsupport::TempDir dir;
    const std::string pdf = dir.File("engine.pdf");
    ASSERT_TRUE(view.PrintToPdf(pdf));
    const QImage paper = RenderFirstPage(dir, pdf, "engine");
    ASSERT_FALSE(paper.isNull());
    EXPECT_GT(WhiteShare(paper), 70);
    const SInk rpm = InkOf(paper, kPrintedTrace);
    const SInk curves = InkOf(paper, RGB(0, 150, 0));
    ASSERT_GT(rpm.count, 100);
    ASSERT_GT(curves.count, 100);
    // Inside the frame: away from the paper's edges and below the header.
    EXPECT_GT(rpm.bounds.top(), paper.height() / 10);
    // On a page 1100 pixels high the trace must lie between rows 110 and 1045.
    EXPECT_LT(rpm.bounds.bottom(), paper.height() - paper.height() / 20);
    // The time-based traces on the left half, the curves on the right.
    EXPECT_LT(rpm.bounds.right(), curves.bounds.left());
    // The engine speed rises with time: the trace's top right is higher than its bottom left.
    int firstRow = -1;
    // Walks down the trace's rightmost column to its first coloured pixel. The inclusive bounds
    // guarantee one, so the -1 is replaced. Rows count downwards: for bounds from 200 to 600 the
    // pixel must be above row 400.
    for (int y = rpm.bounds.top(); y <= rpm.bounds.bottom() && firstRow < 0; ++y) {
        if (PixelAt(paper, rpm.bounds.right(), y) == kPrintedTrace) {
            firstRow = y;
        }
    }
    EXPECT_LT(firstRow, (rpm.bounds.top() + rpm.bounds.bottom()) / 2);
}

TEST_F(VehiclePrintout, TheGGViewPrintsItsRingsAndDotsInThePageBody) {
    // Sine and cosine of the same time lie on a circle of radius 1, closed after about 6.28 s and
    // so complete within the 10 s lap.
    CTLX* test = Load(
        {{"GPS_LatAcc", -2.0F, 2.0F, [](double s) { return static_cast<float>(std::sin(s)); }},
         {"GPS_LonAcc", -2.0F, 2.0F, [](double s) { return static_cast<float>(std::cos(s)); }}});
    auto& view = Open<CView_GG>(18);
    CDlg_SetGG_TLX* page = view.GetTestPage(test);
    ASSERT_NE(page, nullptr);
    page->Choice(CDlg_SetGG_TLX::Channel::GpsLateral).measure = t.Measure("GPS_LatAcc");
    page->Choice(CDlg_SetGG_TLX::Channel::GpsLongitudinal).measure = t.Measure("GPS_LonAcc");
    page->SetUseGps(true);
    page->SetUseInertial(false);
    const int id = doc->GetSegment(0)->GetId();
    (void)t.h.app.GetProfile()->GetCurrentLayout()->SetTrattoColour(kPrintedTrace, id);
    view.Recompute(CViewBase::kRecomputeAll);

    testsupport::TempDir dir;
    const std::string pdf = dir.File("gg.pdf");
    ASSERT_TRUE(view.PrintToPdf(pdf));
    const QImage paper = RenderFirstPage(dir, pdf, "gg");
    ASSERT_FALSE(paper.isNull());
    EXPECT_GT(WhiteShare(paper), 60);
    // The dots are found by the segment's colour, not a measure's. Width and height may differ by
    // up to half of the larger: 300 by 200 passes, 300 by 140 does not.
    const SInk dots = InkOf(paper, kPrintedTrace);
    ASSERT_GT(dots.count, 100);
    // The unit circle of lateral and longitudinal accelerations over -2 .. 2: a ring about half
    // as wide as the diagram, centred on it, as tall as it is wide on paper.
    EXPECT_NEAR(dots.bounds.width(), dots.bounds.height(),
                std::max(dots.bounds.width(), dots.bounds.height()) / 2);
    EXPECT_GT(dots.bounds.top(), paper.height() / 10);
}

TEST_F(VehiclePrintout, TheCarburationViewPrintsItsCurveAndHistogramInThePageBody) {
    const auto inLap = [](double s) { return std::fmod(s, 10.0) / 10.0; };
    // Lambda climbs from 0.8 to 1.2 while RPM climbs from 4000 to 12000, so each engine speed has
    // one lambda: 6000 goes with 0.9.
    CTLX* test =
        Load({{"RPM", 0.0F, 14000.0F,
               [inLap](double s) { return static_cast<float>(4000.0 + 8000.0 * inLap(s)); }},
              {"Lambda", 0.5F, 1.5F,
               [inLap](double s) { return static_cast<float>(0.8 + 0.4 * inLap(s)); }}});
    auto& view = Open<CViewCarburazione>(17);
    CDlg_SetCarburazione_TLX* page = view.GetTestPage(test);
    ASSERT_NE(page, nullptr);
    using Channel = CDlg_SetCarburazione_TLX::Channel;
    using Flag = CDlg_SetCarburazione_TLX::Flag;
    page->Choice(Channel::Rpm).measure = t.Measure("RPM");
    page->Choice(Channel::Lambda).measure = t.Measure("Lambda");
    page->SetFlag(Flag::UseLambda, true);
    page->SetFlag(Flag::UseEgt, false);
    page->SetFlag(Flag::UseTps, false);
    page->SetFlag(Flag::UseGear, false);
    // These switches belong to the window's settings, not to the test's page, and are set before
    // the Recompute.
    ISalvaDatiCarburazione* settings = t.window->GetSettingsCarburazione();
    settings->SetShow_LR_curve(true);
    settings->SetShow_R_histo(true);
    settings->SetShow_L_histo(false);
    t.Measure("RPM")->SetColour(kPrintedTrace, doc->GetSegment(0)->GetId(), 0);
    view.Recompute(CViewBase::kRecomputeAll);

    testsupport::TempDir dir;
    const std::string pdf = dir.File("carb.pdf");
    ASSERT_TRUE(view.PrintToPdf(pdf));
    const QImage paper = RenderFirstPage(dir, pdf, "carb");
    ASSERT_FALSE(paper.isNull());
    EXPECT_GT(WhiteShare(paper), 60);
    // One rectangle around all ink in the RPM colour, curve and histogram together, so its height
    // shows how far apart down the page the two reach.
    const SInk traces = InkOf(paper, kPrintedTrace);
    ASSERT_GT(traces.count, 100);
    EXPECT_GT(traces.bounds.top(), paper.height() / 10);
    EXPECT_LT(traces.bounds.bottom(), paper.height() - paper.height() / 20);
    // The curve row over the histogram row: the engine-speed colour in both halves.
    EXPECT_GT(traces.bounds.height(), paper.height() / 4);
}

} // namespace
} // namespace vehicleuitest
