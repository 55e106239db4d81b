// The car and bike suspension views: where their windows go, which calculators each window
// gets by overimposing mode, the pages' values in the calculators, and the printed page, over
// the workspace document with a test of the synthetic car session.

#include "vehicle/ui/CView_SospensioniAuto.h"

#include "app/CAnalyzerDoc.h"
#include "support/charts/ViewBaseFixture.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/ui/CCreateContext.h"
#include "profile/IFinestra.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiSospensioni.h"
#include "support/app/DocumentHarness.h"
#include "charts/ui/ViewDialogFactory.h"
#include "settings/ui/CDlg_Set.h"
#include "settings/ui/CDlg_SetSospensioni_Gen_Basic.h"
#include "settings/ui/CDlg_SetSospensioni_TLXChannel.h"
#include "settings/ui/CDlg_Set__SetTLX.h"
#include "settings/ui/PageMeasures.h"
#include "support/TempDir.h"
#include "vehicle/CCalcoliSospensioni.h"
#include "vehicle/ui/CView_SospensioniMoto.h"
#include "vehicle/ui/CWnd_Sospensioni.h"

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QPointer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using SInput = CView_SospensioniAuto::SPlacementInput;

namespace {

// The area of the tables: L 0, R 800, T 30, B 630, lower band 20, upper band 18.
SInput Area(int mode, int displacement, bool common, bool separated = false) {
    SInput in;
    in.area = CRect(0, 30, 800, 630);
    in.mode = mode;
    in.displacement = displacement;
    in.commonLayout = common;
    in.separatedLines = separated;
    in.lowerBand = 20;
    in.upperBand = 18;
    return in;
}

const CRect kNone;
// The area is 800 wide and 600 high starting at y = 30, so the halves meet at x = 400 and y = 30 +
// 300 = 330. An unused window is expected to equal the default-constructed kNone.
const CRect kTop(0, 30, 800, 330);
const CRect kBottom(0, 330, 800, 630);
const CRect kLeft(0, 30, 400, 630);
const CRect kRight(400, 30, 800, 630);
const CRect kTL(0, 30, 400, 330);
const CRect kTR(400, 30, 800, 330);
const CRect kBL(0, 330, 400, 630);
const CRect kBR(400, 330, 800, 630);

} // namespace

// The displacement behaves as a turn of the whole arrangement: 0 leaves it, 1 is a half turn, 2 a
// quarter turn clockwise and 3 a quarter turn counterclockwise. In mode 3, for example, window 0
// starts at the top left and goes to the bottom right, the top right and the bottom left.
TEST(CView_SospensioniAuto, CarPlacementWithoutTheCommonLayout) {
    const struct {
        int mode;
        int displacement;
        // Indexed by window, not by place on screen. Mode 1 fills windows 0 and 2 and mode 2 fills
        // windows 0 and 1, so a caller cannot assume that the used windows are the first ones.
        std::array<CRect, 4> rects;
    } cases[] = {
        {0, 0, {CRect(0, 30, 800, 630), kNone, kNone, kNone}},
        {0, 3, {CRect(0, 30, 800, 630), kNone, kNone, kNone}},
        {1, 0, {kTop, kNone, kBottom, kNone}},
        {1, 1, {kBottom, kNone, kTop, kNone}},
        {1, 2, {kRight, kNone, kLeft, kNone}},
        {1, 3, {kLeft, kNone, kRight, kNone}},
        {2, 0, {kLeft, kRight, kNone, kNone}},
        {2, 1, {kRight, kLeft, kNone, kNone}},
        {2, 2, {kTop, kBottom, kNone, kNone}},
        {2, 3, {kBottom, kTop, kNone, kNone}},
        {3, 0, {kTL, kTR, kBL, kBR}},
        {3, 1, {kBR, kBL, kTR, kTL}},
        {3, 2, {kTR, kBR, kTL, kBL}},
        {3, 3, {kBL, kTL, kBR, kTR}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE("mode " + std::to_string(k.mode) + " displacement " +
                     std::to_string(k.displacement));
        const CView_SospensioniAuto::SPlacement p =
            CView_SospensioniAuto::PlaceCarWindows(Area(k.mode, k.displacement, false));
        EXPECT_EQ(p.rects, k.rects);
        // Without the common layout the placement leaves the band flags unset, for the unused
        // windows as well as for the placed ones.
        for (const auto& f : p.flags) {
            EXPECT_FALSE(f.set);
        }
    }
}

TEST(CView_SospensioniAuto, CarPlacementInTheCommonLayoutSharesTheBands) {
    // Advanced, not "All methods": a = 2 x 18 = 36, q = (600 - 36 - 20) / 4 = 136; the upper
    // window spans 30 .. 30 + 36 + 272 = 338.
    const CRect top(0, 30, 800, 338);
    // The lower window gets what is left, 630 - 338 = 292, which is 272 plus its own band of 20.
    // The upper one is 36 + 272 = 308, so the charts inside both keep the same height of 272
    // although the windows differ.
    const CRect bottom(0, 338, 800, 630);
    const auto p1 = CView_SospensioniAuto::PlaceCarWindows(Area(1, 0, true));
    EXPECT_EQ(p1.rects[0], top);
    EXPECT_EQ(p1.rects[2], bottom);
    // Upper: no axis labels, read-out; lower: axis labels, no read-out, no names.
    EXPECT_TRUE(p1.flags[0].set);
    EXPECT_FALSE(p1.flags[0].axisLabels);
    EXPECT_TRUE(p1.flags[0].readoutBox);
    EXPECT_TRUE(p1.flags[0].namesInTitle);
    EXPECT_TRUE(p1.flags[2].axisLabels);
    EXPECT_FALSE(p1.flags[2].readoutBox);
    EXPECT_FALSE(p1.flags[2].namesInTitle);
    const auto p3 = CView_SospensioniAuto::PlaceCarWindows(Area(3, 0, true));
    // The mode 3 grid uses the same uneven split at y = 338 in both columns, and the columns still
    // meet at x = 400. The two opposite corners are enough to pin both edges.
    EXPECT_EQ(p3.rects[0], CRect(0, 30, 400, 338));
    EXPECT_EQ(p3.rects[3], CRect(400, 338, 800, 630));
    // Side by side: both bands.
    const auto p2 = CView_SospensioniAuto::PlaceCarWindows(Area(2, 0, true));
    // Windows next to each other have no neighbour above or below to share a band with, so they
    // keep the plain halves and each draws its own labels and read-out.
    EXPECT_EQ(p2.rects[0], kLeft);
    EXPECT_TRUE(p2.flags[0].axisLabels && p2.flags[0].readoutBox && p2.flags[0].namesInTitle);
    // Mode 3 with separated lines: full-width rows a + q, q, q and the rest.
    const struct {
        int displacement;
        std::array<int, 4> order; // the windows from the top
    } rows[] = {{0, {0, 1, 2, 3}}, {1, {3, 2, 1, 0}}, {2, {2, 0, 3, 1}}, {3, {1, 3, 0, 2}}};
    // The order list turns a row into a window index. With displacement 1 the top row is order[0]
    // = 3, so rects[3] must be the first expected rectangle.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.displacement);
        const auto p = CView_SospensioniAuto::PlaceCarWindows(Area(3, r.displacement, true, true));
        // The heights are 36 + 136 = 172, 136, 136 and 136 + 20 = 156, which add up to 600. The
        // edges therefore fall at 202, 338, 474 and 630, and each chart has 136 for itself.
        const std::array<CRect, 4> expected = {CRect(0, 30, 800, 202), CRect(0, 202, 800, 338),
                                               CRect(0, 338, 800, 474), CRect(0, 474, 800, 630)};
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(p.rects[static_cast<std::size_t>(r.order[k])], expected[k]) << k;
        }
        // The second row from the top lies between two others, so it carries neither band: the
        // read-out belongs to the top row and the axis labels to the bottom one.
        EXPECT_FALSE(p.flags[static_cast<std::size_t>(r.order[1])].axisLabels);
        EXPECT_FALSE(p.flags[static_cast<std::size_t>(r.order[1])].readoutBox);
    }
    // "All methods": no upper allowance, every window both bands.
    SInput all = Area(1, 0, true);
    all.allMethods = true;
    const auto pa = CView_SospensioniAuto::PlaceCarWindows(all);
    // Two quarters make 290, so the upper window ends at 30 + 290 = 320 and the lower one takes
    // the remaining 310, which is 290 plus the band of 20.
    EXPECT_EQ(pa.rects[0], CRect(0, 30, 800, 320)); // q = (600 - 20) / 4 = 145
    EXPECT_TRUE(pa.flags[0].axisLabels && pa.flags[0].readoutBox);
    EXPECT_TRUE(pa.flags[2].axisLabels && pa.flags[2].readoutBox && pa.flags[2].namesInTitle);
}

// The bike uses only rects[0] for the fork and rects[1] for the shock. In the common layout
// without separated lines they stand side by side whatever the displacement, and only displacement
// 1 puts the fork on the right. With separated lines they are stacked, the upper one taking the
// read-out allowance.
TEST(CView_SospensioniAuto, BikePlacement) {
    const struct {
        int mode;
        int displacement;
        bool common;
        bool separated;
        CRect fork;
        CRect shock;
    } cases[] = {
        {0, 2, false, false, CRect(0, 30, 800, 630), kNone},
        {1, 0, false, false, kTop, kBottom},
        {1, 1, false, false, kBottom, kTop},
        {1, 2, false, false, kRight, kLeft},
        {1, 3, false, false, kLeft, kRight},
        {1, 0, true, false, kLeft, kRight},
        {1, 1, true, false, kRight, kLeft},
        {1, 2, true, false, kLeft, kRight},
        // h = (600 - 36 - 20) / 2 = 272: the upper one spans 30 .. 30 + 36 + 272.
        {1, 0, true, true, CRect(0, 30, 800, 338), CRect(0, 338, 800, 630)},
        {1, 1, true, true, CRect(0, 338, 800, 630), CRect(0, 30, 800, 338)},
        {3, 3, true, true, CRect(0, 30, 800, 338), CRect(0, 338, 800, 630)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE("mode " + std::to_string(k.mode) + " displacement " +
                     std::to_string(k.displacement) + (k.common ? " common" : "") +
                     (k.separated ? " separated" : ""));
        const auto p = CView_SospensioniAuto::PlaceBikeWindows(
            Area(k.mode, k.displacement, k.common, k.separated));
        EXPECT_EQ(p.rects[0], k.fork);
        EXPECT_EQ(p.rects[1], k.shock);
    }
}

// --- The views over the workspace document -------------------------------------------------------

namespace {

// The order matters: index w belongs to wheel code 2 + w, so front left is 2, front right 3, rear
// left 4 and rear right 5. Open() and the expected values in the tests rely on it.
const char* const kDampers[] = {"Damper_FL", "Damper_FR", "Damper_RL", "Damper_RR"};

// Prepares a profile with four damper measures, the suspension settings of one window, and the
// test Alpha with lap 1 shown. No view exists yet after SetUp, so a test can still change the
// settings or the document mode before it calls Open().
class SuspensionViews : public ::testing::Test {
protected:
    void SetUp() override {
        profile = v.h.app.GetProfile();
        for (const char* name : kDampers) {
            profile->AddMeasure(name, {1, 0}, 0.0F, 150.0F, 1, false, 0.0F, false, 0.0F, "", false);
        }
        window = profile->OpenWindow(12);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use window,
        // settings and test without checking them again.
        ASSERT_NE(window, nullptr);
        settings = window->GetSettingsSospensioni();
        ASSERT_NE(settings, nullptr);
        test = v.h.LoadTest("Alpha", "alpha.tlx");
        ASSERT_NE(v.doc->ShowLap(test, 1, Notify::No), nullptr);
    }

    // Creates a view in its own frame, brings it up to date and returns it. The steps have an
    // order: the overimposing mode is set before creation, the vehicle can be read only from an
    // existing view, and the channels must be in the settings before the first update and the
    // recompute. The frame holds the view, so deleting the frame ends the life of the returned
    // reference.
    template <typename View>
    View& Open(int overimposing,
               const std::function<void(const settings::SVehicle&)>& configure = {}) {
        // This sets the advanced mode's value only. A test of the basic mode has to set its
        // separate basic value itself, before calling Open().
        settings->SetSovrapposizione(overimposing);
        auto* frame = new testsupport::TestFrame(window);
        CCreateContext context;
        context.m_pCurrentDoc = v.doc;
        auto* view = new View(CViewBase::ProfileOf(&context));
        if (!view->Create(frame, AFX_IDW_PANE_FIRST, &context)) {
            // An exception is used because the function returns a reference, and the ASSERT macros
            // work only in functions returning void. GoogleTest reports the exception as a failure
            // of the test.
            throw std::runtime_error("the suspension view refused its creation");
        }
        frame->setWidget(view);
        v.mainFrame->Mdi()->addSubWindow(frame);
        frame->resize(900, 600);
        frame->show();
        QApplication::processEvents();
        const settings::SVehicle vehicle = settings::CurrentVehicle(*view);
        for (int w = 0; w < 4; ++w) {
            settings->SetM_Channel(vehicle.type, vehicle.variant, 2 + w,
                                   profile->FindMeasure(kDampers[w]));
        }
        // Runs after the default channels are assigned, so a test can replace one of them, and
        // before the update, so its values are in place when the calculators are made.
        if (configure) {
            configure(vehicle);
        }
        view->OnInitialUpdate();
        // The lap was shown before this view existed, so the view has to be told of the test now.
        // A view that has not been told has no record for that test, as a later test checks with
        // Beta.
        v.doc->SendViewHint(nullptr, ViewHint::TestLoaded, test);
        view->Recompute(CViewBase::kRecomputeAll);
        QApplication::processEvents();
        return *view;
    }

    testsupport::ViewBaseHarness v;
    IProfile* profile = nullptr;
    IFinestra* window = nullptr;
    ISalvaDatiSospensioni* settings = nullptr;
    CTLX* test = nullptr;
};

// The wheel codes of a window's groups, and its calculator count.
std::vector<int> GroupWheels(const CWnd_Sospensioni& w) {
    // Groups without a calculator are skipped, so an empty window gives an empty list, and the
    // codes keep the order of the groups.
    std::vector<int> wheels;
    for (int g = 0; g < 4; ++g) {
        if (const CCalcoliSospensioni* c = w.GetGroupCalculator(g)) {
            wheels.push_back(c->m_wheelCode);
        }
    }
    return wheels;
}

} // namespace

TEST_F(SuspensionViews, CarGroupsGoToTheirWindowsByOverimposingMode) {
    const struct {
        int mode;
        // Mode 0 puts the four wheels in window 0, mode 1 groups them by axle, mode 2 by side of
        // the car and mode 3 gives each its own window.
        std::array<std::vector<int>, 4> wheels;
    } cases[] = {
        {0, {{{2, 3, 4, 5}, {}, {}, {}}}},
        {1, {{{2, 3}, {}, {4, 5}, {}}}},
        {2, {{{2, 4}, {3, 5}, {}, {}}}},
        {3, {{{2}, {3}, {4}, {5}}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.mode);
        CView_SospensioniAuto& view = Open<CView_SospensioniAuto>(k.mode);
        ASSERT_TRUE(view.IsAdvanced());
        const int n = v.doc->GetSegmentCount();
        ASSERT_GE(n, 1);
        // The mode only distributes the calculators. Their number stays one for each wheel and
        // segment, and each window then holds its number of wheels times n.
        EXPECT_EQ(view.GetCalculatorCount(), 4 * n);
        for (int w = 0; w < 4; ++w) {
            SCOPED_TRACE(w);
            const CWnd_Sospensioni& window = *view.GetWindow(w);
            EXPECT_EQ(GroupWheels(window), k.wheels[static_cast<std::size_t>(w)]);
            EXPECT_EQ(window.GetCalculatorCount(),
                      static_cast<int>(k.wheels[static_cast<std::size_t>(w)].size()) * n);
        }
        // Every wheel's channel was found and computed.
        for (int i = 0; i < view.GetCalculatorCount(); ++i) {
            EXPECT_TRUE(view.GetCalculators()[i].HasSeries()) << i;
        }
        // Deleting the frame takes the view with it, so this must come after the last use of the
        // view. It also keeps the views of earlier rows from reacting to the document while the
        // next one is tested.
        delete dynamic_cast<testsupport::TestFrame*>(view.GetAnalysisFrame());
        QApplication::processEvents();
    }
}

TEST_F(SuspensionViews, BikeTogetherOrApart) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        CView_SospensioniMoto& view = Open<CView_SospensioniMoto>(mode);
        EXPECT_EQ(view.GetWindowCount(), 2);
        const int n = v.doc->GetSegmentCount();
        EXPECT_EQ(view.GetCalculatorCount(), 2 * n);
        // Together, the fork and the shock share window 0 and window 1 stays empty. Apart, each
        // window has one calculator for each segment.
        EXPECT_EQ(view.GetWindow(0)->GetCalculatorCount(), mode == 0 ? 2 * n : n);
        EXPECT_EQ(view.GetWindow(1)->GetCalculatorCount(), mode == 0 ? 0 : n);
        // The bike view does not report the stored mode as it is: a stored 1 comes back as 3, the
        // mode in which each wheel has its own window.
        EXPECT_EQ(view.GetOverimposing(), mode == 0 ? 0 : 3);
    }
}

TEST_F(SuspensionViews, CarViewPrintsItsWheelsOnThePage) {
    CView_SospensioniAuto& view = Open<CView_SospensioniAuto>(3);
    // The colour of the first calculator, front left on the first segment, serves as the sample to
    // look for on the rendered page.
    const COLORREF colour = static_cast<COLORREF>(view.GetCalculators()[0].m_traceColour);
    testsupport::TempDir folder;
    const std::string pdf = folder.File("suspension.pdf");
    ASSERT_TRUE(view.PrintToPdf(pdf));
    QProcess render;
    render.start("pdftoppm", {"-r", "150", "-png", "-singlefile", QString::fromStdString(pdf),
                              QString::fromStdString(folder.File("page"))});
    // waitForFinished returns false when the program could not start as well as after 60 seconds,
    // so a machine without pdftoppm fails here and not at the image check.
    ASSERT_TRUE(render.waitForFinished(60000)) << "pdftoppm (poppler-utils) is needed";
    const QImage page(QString::fromStdString(folder.File("page.png")));
    ASSERT_FALSE(page.isNull());
    // Setting this environment variable to a file name keeps a copy of the page for looking at,
    // since the temporary folder is only for the test.
    if (const char* out = std::getenv("SUSPENSION_PAGE")) {
        page.save(out);
    }
    int traced = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            // Each match adds 1 to the count. The channels are compared one by one because
            // COLORREF keeps red in its lowest byte and QRgb keeps blue there. A difference of up
            // to 39 is accepted, so pixels slightly blended at the edge of a line still count.
            traced += std::abs(qRed(p) - GetRValue(colour)) < 40 &&
                      std::abs(qGreen(p) - GetGValue(colour)) < 40 &&
                      std::abs(qBlue(p) - GetBValue(colour)) < 40;
        }
    }
    EXPECT_GT(traced, 100);
}

TEST_F(SuspensionViews, AdvancedPageValuesReachTheCalculator) {
    // Distinctive values for the front left wheel in the settings object, which its page reads.
    settings->SetMetodoAnalisi(0);
    // The middle switch differs from its neighbours, so a mix-up between the spring forces and
    // either of the others would show in the three checks below.
    settings->SetShow_forces_D(true);
    settings->SetShow_forces_S(false);
    settings->SetShow_forces_T(true);
    settings->SetSmooth_histo(true);
    auto& view = Open<CView_SospensioniAuto>(3, [&](const settings::SVehicle& vehicle) {
        const int fl = 2;
        settings->SetPosition_bottom(vehicle.type, vehicle.variant, fl, 5.0F);
        settings->SetPosition_top(vehicle.type, vehicle.variant, fl, 95.0F);
        settings->SetPos_vel_hilo(vehicle.type, vehicle.variant, fl, 41.0F);
        settings->SetNeg_vel_hilo(vehicle.type, vehicle.variant, fl, -17.0F);
        // One end-of-scale speed gives both limits: 333 must become the range -333 to 333 in the
        // calculator.
        settings->SetVelocity_eos(vehicle.type, vehicle.variant, fl, 333.0F);
        // The damper and spring limits are chosen so that their sums can be told apart: -700 - 60
        // = -760 for the bottom and 800 + 90 = 890 for the top.
        settings->SetDforce_bottom(vehicle.type, vehicle.variant, fl, -700.0F);
        settings->SetDforce_top(vehicle.type, vehicle.variant, fl, 800.0F);
        settings->SetSforce_bottom(vehicle.type, vehicle.variant, fl, -60.0F);
        settings->SetSforce_top(vehicle.type, vehicle.variant, fl, 90.0F);
        settings->SetHipos1(vehicle.type, vehicle.variant, fl, 1.5F);
        settings->SetLoneg0(vehicle.type, vehicle.variant, fl, 7.25F);
        settings->SetPositiveIs(vehicle.type, vehicle.variant, fl, 1);
        std::vector<ISalvaDatiSospensioni::LinkRatioPoint> curve;
        // The curve has 13 points whose second value is twice the first. Point 6 is (60, 120), so
        // finding 120 in m_j shows that both the position in the list and the second coordinate
        // have survived.
        for (int k = 0; k < 13; ++k) {
            curve.push_back({static_cast<float>(10 * k), static_cast<float>(20 * k)});
        }
        settings->SetLinkRatioW(vehicle.type, vehicle.variant, fl, curve);
    });
    // With one segment shown, the calculators follow the wheel order, so index 0 is front left and
    // index 1, checked at the end, is front right.
    const CCalcoliSospensioni& c = view.GetCalculators()[0];
    EXPECT_EQ(c.m_wheelCode, 2);
    EXPECT_FLOAT_EQ(c.m_positionRange.minimum, 5.0F);
    EXPECT_FLOAT_EQ(c.m_positionRange.maximum, 95.0F);
    EXPECT_FLOAT_EQ(c.m_positiveTransition, 41.0F);
    EXPECT_FLOAT_EQ(c.m_negativeTransition, -17.0F);
    EXPECT_FLOAT_EQ(c.m_velocityRange.minimum, -333.0F);
    EXPECT_FLOAT_EQ(c.m_velocityRange.maximum, 333.0F);
    EXPECT_FLOAT_EQ(c.m_damperForceRange.minimum, -700.0F);
    EXPECT_FLOAT_EQ(c.m_springForceRange.maximum, 90.0F);
    // The total force scale is the sums of the two.
    EXPECT_FLOAT_EQ(c.m_totalForceRange.minimum, -760.0F);
    EXPECT_FLOAT_EQ(c.m_totalForceRange.maximum, 890.0F);
    // Hipos1 must arrive as the gain of coefficient set 0 and Loneg0 as the offset of set 2.
    // Together they check both the choice of the set and the choice of the field.
    EXPECT_FLOAT_EQ(c.m_damperCoefficients[0].gain, 1.5F);
    EXPECT_FLOAT_EQ(c.m_damperCoefficients[2].offset, 7.25F);
    EXPECT_EQ(c.m_reboundPositive, 1);
    EXPECT_EQ(c.m_smoothHistogram, 1);
    EXPECT_FLOAT_EQ(c.m_wheelCurve[6].m_j, 120.0F);
    EXPECT_EQ(c.m_showDamperForces, 1);
    EXPECT_EQ(c.m_showSpringForces, 0);
    EXPECT_EQ(c.m_showTotalForces, 1);
    // The colour is the measure's for the segment.
    EXPECT_EQ(static_cast<COLORREF>(c.m_traceColour),
              profile->FindMeasure(kDampers[0])->GetColour(c.m_segment->GetId()));
    // The other wheels keep their own records' values.
    EXPECT_NE(view.GetCalculators()[1].m_positiveTransition, 41.0F);
}

TEST_F(SuspensionViews, BasicModeTakesTheConstantsAndTheFrontOrRearSpeeds) {
    // The mode belongs to the document and has to be set before Open(), because the view is
    // created and filled according to it.
    v.doc->SetSuspensionViewMode(ViewMode::Basic);
    settings->SetSovrapposizioneBasic(3);
    auto& view = Open<CView_SospensioniAuto>(3, [&](const settings::SVehicle& vehicle) {
        // The basic speeds are stored once for each axle, under wheel code 3 for the front and 5
        // for the rear. Wheels 2 and 3 must both read the first record, and wheels 4 and 5 the
        // second.
        settings->SetVelocity_eos_Basic(vehicle.type, vehicle.variant, 3, 150.0F);
        settings->SetPos_vel_hiloBasic(vehicle.type, vehicle.variant, 3, 12.0F);
        settings->SetNeg_vel_hiloBasic(vehicle.type, vehicle.variant, 3, -8.0F);
        settings->SetVelocity_eos_Basic(vehicle.type, vehicle.variant, 5, 250.0F);
        settings->SetPos_vel_hiloBasic(vehicle.type, vehicle.variant, 5, 22.0F);
        settings->SetNeg_vel_hiloBasic(vehicle.type, vehicle.variant, 5, -18.0F);
    });
    ASSERT_FALSE(view.IsAdvanced());
    ASSERT_NE(view.GetModeTabs(), nullptr);
    EXPECT_FALSE(view.GetModeTabs()->isHidden());
    EXPECT_EQ(view.GetModeTabs()->GetItemCount(), 2);
    const int n = v.doc->GetSegmentCount();
    ASSERT_EQ(view.GetCalculatorCount(), 4 * n);
    // Apart from the speeds, the basic mode has no values of its own for these ranges, so the
    // calculators are compared with the defaults supplied by the settings object.
    ISalvaDatiSospensioni::SDefaultCalculatorValues d;
    settings->GetDefaultCalculatorValues(d);
    for (int g = 0; g < 4; ++g) {
        SCOPED_TRACE(g);
        // The calculators are stored wheel by wheel with n segments each, so g * n is the first
        // one of wheel g. With n = 2, wheel 3 would start at index 6.
        const CCalcoliSospensioni& c = view.GetCalculators()[g * n];
        const bool front = g < 2;
        EXPECT_EQ(c.m_wheelCode, 2 + g);
        EXPECT_FLOAT_EQ(c.m_velocityRange.maximum, front ? 150.0F : 250.0F);
        EXPECT_FLOAT_EQ(c.m_positiveTransition, front ? 12.0F : 22.0F);
        EXPECT_FLOAT_EQ(c.m_negativeTransition, front ? -8.0F : -18.0F);
        EXPECT_FLOAT_EQ(c.m_positionRange.maximum, d.m_positionTop);
        EXPECT_FLOAT_EQ(c.m_totalForceRange.minimum, d.m_tforceBottom);
        for (int k = 0; k < 13; ++k) {
            // In the basic mode the wheel curve maps each of its 13 points to itself, so it leaves
            // the travel unchanged.
            EXPECT_FLOAT_EQ(c.m_wheelCurve[static_cast<std::size_t>(k)].m_i,
                            c.m_wheelCurve[static_cast<std::size_t>(k)].m_j);
        }
        EXPECT_TRUE(c.HasSeries());
    }
    // Switching the method tab stores it and tells the views once; the same tab again nothing.
    ISalvaDatiSospensioni* s = view.GetSuspensionSettings();
    const int before = s->GetMetodoAnalisiBasic();
    // Picks a method different from the stored one, so that the first switch is a real change
    // whatever the settings start with.
    const int other = before == 0 ? 1 : 0;
    std::vector<testsupport::SReceivedHint> log;
    // The listener stands in for a second view and records the hints it gets. It is a local
    // object, so it must be removed from the document before the function ends, or the document
    // would keep a pointer to a destroyed view.
    testsupport::RecordingView listener("listener", log);
    v.doc->AddView(&listener);
    const auto settingsHints = [&log] {
        int count = 0;
        for (const auto& h : log) {
            count += h.hint == ViewHint::SettingsApplied ? 1 : 0;
        }
        return count;
    };
    (void)view.GetModeTabs()->SetCurSel(other);
    view.OnSelchangeModeTab();
    EXPECT_EQ(s->GetMetodoAnalisiBasic(), other);
    EXPECT_EQ(settingsHints(), 1);
    // The selected tab now matches the stored method, so the handler must not send a second hint.
    // A repeated one would make the other views rebuild for nothing.
    view.OnSelchangeModeTab();
    EXPECT_EQ(s->GetMetodoAnalisiBasic(), other);
    EXPECT_EQ(settingsHints(), 1);
    v.doc->RemoveView(&listener);
}

TEST_F(SuspensionViews, TheWheelZoomsOnlyThePositionAndSpeedCharts) {
    const struct {
        int method;
        bool car;
        // The answer depends on the vehicle as well as on the method number: method 4 does not
        // zoom for the car but does for the bike.
        bool zooms;
    } cases[] = {{0, true, true},  {1, true, true},  {2, true, false},
                 {4, true, false}, {4, false, true}, {3, false, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.method) + (k.car ? " car" : " bike"));
        settings->SetMetodoAnalisi(k.method);
        CView_SospensioniAuto& view =
            k.car ? Open<CView_SospensioniAuto>(3)
                  : static_cast<CView_SospensioniAuto&>(Open<CView_SospensioniMoto>(1));
        CTLXTratto* segment = v.doc->GetSegment(0);
        ASSERT_NE(segment, nullptr);
        // The zoom is kept in the document's segment and not in the view, so it is measured there.
        // A smaller distance between start and end after the wheel turn means that the view zoomed
        // in.
        const float before = segment->GetZoomEnd() - segment->GetZoomStart();
        EXPECT_EQ(view.OnMouseWheel(0, 120, CPoint(10, 10)), k.zooms);
        const float after = segment->GetZoomEnd() - segment->GetZoomStart();
        EXPECT_EQ(after < before, k.zooms);
        // The segment outlives the view of this row, so the zoom is taken back before the next
        // view is opened on it.
        v.doc->ZoomOut();
        delete dynamic_cast<testsupport::TestFrame*>(view.GetAnalysisFrame());
        QApplication::processEvents();
    }
}

TEST_F(SuspensionViews, UnloadingATestLeavesNoStaleCalculatorsAndTheLastClosesTheView) {
    // The second test is shown before the view exists and announced to it after Open(), which
    // itself announces only Alpha.
    CTLX* beta = v.h.LoadTest("Beta", "beta.tlx");
    ASSERT_NE(v.doc->ShowLap(beta, 1, Notify::No), nullptr);
    CView_SospensioniAuto& view = Open<CView_SospensioniAuto>(0);
    v.doc->SendViewHint(nullptr, ViewHint::TestLoaded, beta);
    // The compare tab shows the laps of both tests.
    ASSERT_NE(view.GetTabControl(), nullptr);
    (void)view.GetTabControl()->SetCurSel(0);
    view.Recompute(CViewBase::kRecomputeAll);
    const int both = view.GetCalculatorCount();
    // Four wheels on one lap of each of the two tests give 4 x 2 = 8 calculators.
    EXPECT_EQ(both, 8);
    ASSERT_TRUE(v.doc->UnloadTest(beta));
    QApplication::processEvents();
    // Every window paints over what is left.
    for (int w = 0; w < view.GetWindowCount(); ++w) {
        (void)view.GetWindow(w)->grab();
    }
    EXPECT_LT(view.GetCalculatorCount(), both);
    for (int i = 0; i < view.GetCalculatorCount(); ++i) {
        const CCalcoliSospensioni& c = view.GetCalculators()[i];
        // A calculator may remain without a segment, but one that has a segment must point into
        // the test still loaded. Beta itself is not touched after its unloading.
        EXPECT_TRUE(c.m_segment == nullptr || &c.m_segment->GetTest() == test);
    }
    // A QPointer becomes null when its object is destroyed. From here on the view may only be
    // reached through it, because unloading the last test can delete the view and leave the
    // reference dangling.
    QPointer<CView_SospensioniAuto> watched(&view);
    ASSERT_TRUE(v.doc->UnloadTest(test));
    test = nullptr;
    // The closing may need more than one pass of the event loop, so up to 20 are allowed, and the
    // loop stops as soon as the view is gone.
    for (int k = 0; k < 20 && watched != nullptr; ++k) {
        QApplication::processEvents();
    }
    EXPECT_TRUE(watched == nullptr || watched->GetCalculatorCount() == 0);
}

TEST_F(SuspensionViews, TheCompareTabAnalysesEveryTestAndATestTabOnlyItsOwn) {
    CTLX* beta = v.h.LoadTest("Beta", "beta.tlx");
    ASSERT_NE(v.doc->ShowLap(beta, 1, Notify::No), nullptr);
    CView_SospensioniAuto& view = Open<CView_SospensioniAuto>(0);
    v.doc->SendViewHint(nullptr, ViewHint::TestLoaded, beta);
    CXTabCtrl* tabs = view.GetTabControl();
    ASSERT_NE(tabs, nullptr);
    // One compare tab at index 0, followed by one tab for each test in the order in which the view
    // was told of them.
    ASSERT_EQ(tabs->GetItemCount(), 3);
    const struct {
        int tab;
        std::vector<const CTLX*> tests;
    } cases[] = {{0, {test, beta}}, {1, {test}}, {2, {beta}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.tab);
        (void)tabs->SetCurSel(k.tab);
        view.Recompute(CViewBase::kRecomputeAll);
        std::vector<const CTLX*> seen;
        for (int i = 0; i < view.GetCalculatorCount(); ++i) {
            const CCalcoliSospensioni& c = view.GetCalculators()[i];
            ASSERT_NE(c.m_segment, nullptr);
            const CTLX* owner = &c.m_segment->GetTest();
            if (std::find(seen.begin(), seen.end(), owner) == seen.end()) {
                seen.push_back(owner);
            }
        }
        // The tests are collected without duplicates and compared as sets. Both lists are sorted
        // by address, so neither the order of the calculators nor that of loading matters.
        std::sort(seen.begin(), seen.end());
        std::vector<const CTLX*> expected = k.tests;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(view.GetCalculatorCount(), 4 * static_cast<int>(k.tests.size()));
    }
}

TEST_F(SuspensionViews, ARenamedChannelMovesThePagesOnlyWhereTheNewNameExists) {
    settings->SetMetodoAnalisi(0);
    CView_SospensioniAuto& view = Open<CView_SospensioniAuto>(3);
    auto* record = dynamic_cast<CView_SospensioniAuto::CProve*>(view.GetTestRecord(test));
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->pages[0], nullptr);
    IMisura* damper = profile->FindMeasure(kDampers[0]);
    ASSERT_EQ(record->pages[0]->GetValues().channel.measure, damper);
    // This measure exists in the profile but has no channel in the test file, which the negative
    // index below confirms. Damper_RR exists in both and gives the opposite case.
    profile->AddMeasure("Damper_Nowhere", {1, 0}, 0.0F, 150.0F, 1, false, 0.0F, false, 0.0F, "",
                        false);
    IMisura* missing = profile->FindMeasure("Damper_Nowhere");
    ASSERT_NE(missing, nullptr);
    ASSERT_LT(test->FindChannelByName("Damper_Nowhere"), 0);
    ASSERT_GE(test->FindChannelByName(kDampers[3]), 0);
    IMisura* present = profile->FindMeasure(kDampers[3]);
    const struct {
        IMisura* newMeasure;
        IMisura* expected;
    } cases[] = {{missing, damper}, {present, present}};
    // The order of the rows matters: the refused replacement leaves the page on its old measure,
    // so the second change can start from the same measure.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.newMeasure->GetName());
        const SChannelIdChange change{damper, k.newMeasure};
        const SChannelIdChange* payload = &change;
        v.doc->SendViewHint(nullptr, ViewHint::ChannelIdReplaced, payload);
        EXPECT_EQ(record->pages[0]->GetValues().channel.measure, k.expected);
        // A page of another measure stays as it is.
        EXPECT_EQ(record->pages[1]->GetValues().channel.measure, profile->FindMeasure(kDampers[1]));
    }
}

TEST_F(SuspensionViews, AReopenWithSeveralViewsTakesTheModeFromTheProfile) {
    CView_SospensioniAuto& view = Open<CView_SospensioniAuto>(0);
    // Each row starts from the mode opposite to the expected one, so a reopening that left the
    // document's mode alone would fail in both.
    const struct {
        int multipleViews;
        int modality;
        ViewMode before;
        ViewMode expected;
    } cases[] = {{1, 0, ViewMode::Advanced, ViewMode::Basic},
                 {1, 1, ViewMode::Basic, ViewMode::Advanced}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.multipleViews) + " " + std::to_string(k.modality));
        v.h.app.multipleViews = k.multipleViews;
        profile->SetShowSettingModality(k.modality);
        v.doc->SetSuspensionViewMode(k.before);
        view.ReopenWindow();
        EXPECT_EQ(v.doc->GetSuspensionViewMode(), k.expected);
    }
    v.h.app.multipleViews = 0;
}

// The view is made out of date on purpose: a second lap is shown silently and then a single hint
// is sent. A remake picks up the lap and gives 4 x 2 = 8 calculators, while a hint that does not
// remake leaves the 4 from before.
TEST_F(SuspensionViews, TheHintsThatChangeWhatIsAnalysedRemakeTheCalculators) {
    CView_SospensioniAuto& view = Open<CView_SospensioniAuto>(0);
    const struct {
        ViewHint hint;
        bool remakes;
    } cases[] = {{ViewHint::ReferenceSpeedChanged, true},
                 {ViewHint::VisibleRangeChanged, true},
                 {ViewHint::SegmentColoursChanged, true},
                 {ViewHint::Unused22, true},
                 {ViewHint::ChannelAttributesChanged, true},
                 {ViewHint::MathChannelsChanged, true},
                 {ViewHint::TestLapsChanged, true},
                 {ViewHint::LapShown, true},
                 {ViewHint::LapHidden, true},
                 {ViewHint::SegmentsPanned, true},
                 {ViewHint::SegmentMoved, true},
                 {ViewHint::PlotBaseChanged, true},
                 {ViewHint::SettingsApplied, true},
                 {ViewHint::Redraw, false},
                 {ViewHint::CursorMoved, false},
                 {ViewHint::TestLoaded, false},
                 {ViewHint::ChannelIdReplaced, false},
                 {ViewHint::ChannelScaleChanged, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.hint));
        view.Recompute(CViewBase::kRecomputeAll);
        ASSERT_EQ(view.GetCalculatorCount(), 4);
        // A second lap shown without telling the views: only a remake analyses it.
        CTLXTratto* second = v.doc->ShowLap(test, 2, Notify::No);
        ASSERT_NE(second, nullptr);
        v.doc->SendViewHint(nullptr, k.hint);
        EXPECT_EQ(view.GetCalculatorCount(), k.remakes ? 8 : 4);
        // The lap is hidden silently too, so the view may still hold calculators for it. The
        // recompute at the start of the next row brings the count back to 4.
        v.doc->HideLap(test, second->GetId(), Notify::No);
    }
}

TEST_F(SuspensionViews, TheBasicViewsSettingsOfferTheResetForAllWhichReachesTheBasicPage) {
    v.doc->SetSuspensionViewMode(ViewMode::Basic);
    // Both options are switched off first, and the reset has to bring them to the values of a
    // default-constructed SSuspensionBasicValues.
    settings->SetShowCommonLayoutDisplayBasic(false);
    settings->SetCheck_Show_Histo_Group_Percentage(false);
    auto& view = Open<CView_SospensioniAuto>(3);
    ASSERT_FALSE(view.IsAdvanced());
    charts::ScopedViewDialogFactory factory;
    factory.Get().SetTestPagesHostMaker([] { return std::make_unique<CDlg_Set__SetTLX>(); });
    bool ran = false;
    // This runner takes the place of the normal run of the dialog: it builds CDlg_Set from the
    // pages the view supplies, shows it without blocking and clicks its buttons. Its captured
    // locals are used only while OnSettings() runs.
    factory.Get().SetSettingsDialogRunner([&](const charts::SSettingsDialogRun& run) {
        ran = true;
        std::vector<CDlg_Set__SetTLX*> hosts;
        for (ITestPagesHost* host : run.hosts) {
            hosts.push_back(dynamic_cast<CDlg_Set__SetTLX*>(host));
        }
        CDlg_Set dialog(*run.document, run.generalPages, hosts, nullptr);
        dialog.show();
        QApplication::processEvents();
        QWidget* reset = dialog.GetDlgItem(CDlg_Set::kResetAllButton);
        // EXPECT is used with an explicit return because the lambda returns a value, which ASSERT
        // does not allow. Without the button the run ends as cancelled.
        EXPECT_NE(reset, nullptr);
        if (reset == nullptr) {
            return IDCANCEL;
        }
        EXPECT_FALSE(reset->isHidden());
        QTest::mouseClick(reset, Qt::LeftButton);
        // The reset alone changes the pages; the click on OK is part of the path by which the
        // values reach the settings, which are read after the dialog has finished.
        QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
        return dialog.result();
    });
    view.OnSettings();
    EXPECT_TRUE(ran);
    const SSuspensionBasicValues defaults;
    EXPECT_EQ(settings->GetShowCommonLayoutDisplayBasic(), defaults.commonLayout);
    EXPECT_EQ(settings->GetCheck_Show_Histo_Group_Percentage(), defaults.groupPercentage);
}

TEST_F(SuspensionViews, AChannelMissingFromTheTestLeavesOnlyItsWheelUncomputed) {
    settings->SetMetodoAnalisi(0);
    profile->AddMeasure("Damper_Nowhere", {1, 0}, 0.0F, 150.0F, 1, false, 0.0F, false, 0.0F, "",
                        false);
    IMisura* missing = profile->FindMeasure("Damper_Nowhere");
    ASSERT_NE(missing, nullptr);
    const int frontRight = 3;
    CView_SospensioniAuto& view =
        Open<CView_SospensioniAuto>(3, [&](const settings::SVehicle& vehicle) {
            // Replaces the channel that Open() has just assigned to this wheel, leaving the other
            // three with their dampers.
            settings->SetM_Channel(vehicle.type, vehicle.variant, frontRight, missing);
        });
    ASSERT_EQ(view.GetCalculatorCount(), 4);
    // One calculator per wheel in wheel order: front left, front right, rear left, rear right.
    for (int i = 0; i < view.GetCalculatorCount(); ++i) {
        const CCalcoliSospensioni& c = view.GetCalculators()[i];
        const int wheel = 2 + i;
        SCOPED_TRACE(wheel);
        // The wheel without a channel keeps its place in the list but has no series, so the
        // indexes of the wheels after it do not move.
        EXPECT_EQ(c.HasSeries(), wheel != frontRight);
        if (wheel != frontRight) {
            EXPECT_EQ(c.m_wheelCode, wheel);
        }
    }
    // Its window paints without the wheel's traces.
    for (int w = 0; w < view.GetWindowCount(); ++w) {
        (void)view.GetWindow(w)->grab();
    }
}

TEST_F(SuspensionViews, AHiddenLapLeavesNoCalculatorOnItsSegment) {
    CView_SospensioniAuto& view = Open<CView_SospensioniAuto>(0);
    CTLXTratto* second = v.doc->ShowLap(test, 2, Notify::Yes);
    ASSERT_NE(second, nullptr);
    QApplication::processEvents();
    // Nothing calls Recompute() here: the notification from showing the lap must by itself have
    // taken the count from 4 to 8, and the one from hiding it must bring it back.
    ASSERT_EQ(view.GetCalculatorCount(), 8);
    v.doc->HideLap(test, second->GetId(), Notify::Yes);
    QApplication::processEvents();
    for (int w = 0; w < view.GetWindowCount(); ++w) {
        (void)view.GetWindow(w)->grab();
    }
    ASSERT_EQ(view.GetCalculatorCount(), 4);
    const ShownSegmentList& shown = v.doc->GetPlotState().ShownSegments;
    for (int i = 0; i < view.GetCalculatorCount(); ++i) {
        const CTLXTratto* segment = view.GetCalculators()[i].m_segment;
        // Only the pointers are compared, so a calculator left on the hidden lap's segment is
        // found without reading through that pointer.
        EXPECT_NE(std::find(shown.begin(), shown.end(), segment), shown.end());
    }
}

TEST_F(SuspensionViews, ACompareSegmentOfATestWithoutARecordLeavesItsCalculatorsUnconfigured) {
    CTLX* gamma = v.h.LoadTest("Gamma", "gamma.tlx");
    ASSERT_NE(v.doc->ShowLap(gamma, 1, Notify::No), nullptr);
    CView_SospensioniAuto& view = Open<CView_SospensioniAuto>(0);
    v.doc->SendViewHint(nullptr, ViewHint::TestLoaded, gamma);
    // Loaded and shown without the views being told: the view has no record of it.
    CTLX* beta = v.h.LoadTest("Beta", "beta.tlx");
    ASSERT_NE(v.doc->ShowLap(beta, 1, Notify::No), nullptr);
    ASSERT_EQ(view.GetTestRecord(beta), nullptr);
    ASSERT_NE(view.GetTabControl(), nullptr);
    (void)view.GetTabControl()->SetCurSel(0);
    view.Recompute(CViewBase::kRecomputeAll);
    // Three laps are on the compare tab, so there are 4 x 3 = 12 calculators, including four for
    // Beta. Those four get no segment and no series, which leaves the 8 of Alpha and Gamma
    // configured.
    ASSERT_EQ(view.GetCalculatorCount(), 12);
    int configured = 0;
    for (int i = 0; i < view.GetCalculatorCount(); ++i) {
        const CCalcoliSospensioni& c = view.GetCalculators()[i];
        EXPECT_TRUE(c.m_segment == nullptr || &c.m_segment->GetTest() != beta);
        EXPECT_EQ(c.HasSeries(), c.m_segment != nullptr);
        configured += c.m_segment != nullptr ? 1 : 0;
    }
    EXPECT_EQ(configured, 8);
    for (int w = 0; w < view.GetWindowCount(); ++w) {
        (void)view.GetWindow(w)->grab();
    }
}

TEST_F(SuspensionViews, TheWindowsAndTheMethodTabsTakeTheirControlIds) {
    const struct {
        bool car;
        std::vector<int> windows;
        // The tabs take the number after the last window: 1010 + 4 = 1014 for the car and 1010 + 2
        // = 1012 for the bike. The same number is thus a window in one view and the tabs in the
        // other.
        int tabs;
    } cases[] = {{true, {1010, 1011, 1012, 1013}, 1014}, {false, {1010, 1011}, 1012}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.car ? "car" : "bike");
        CView_SospensioniAuto& view =
            k.car ? Open<CView_SospensioniAuto>(3)
                  : static_cast<CView_SospensioniAuto&>(Open<CView_SospensioniMoto>(1));
        ASSERT_EQ(view.GetWindowCount(), static_cast<int>(k.windows.size()));
        for (int w = 0; w < view.GetWindowCount(); ++w) {
            EXPECT_EQ(GetDlgCtrlID(view.GetWindow(w)), k.windows[static_cast<std::size_t>(w)]);
            // Looking the number up from the view must give back the same window, which shows that
            // it is reachable as a control of the view and that no other control answers to its
            // number.
            EXPECT_EQ(GetDlgItem(&view, k.windows[static_cast<std::size_t>(w)]), view.GetWindow(w));
        }
        ASSERT_NE(view.GetModeTabs(), nullptr);
        EXPECT_EQ(GetDlgCtrlID(view.GetModeTabs()), k.tabs);
        delete dynamic_cast<testsupport::TestFrame*>(view.GetAnalysisFrame());
        QApplication::processEvents();
    }
}
