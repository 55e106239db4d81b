// The G-G view over a recording document: one calculation per shown segment from one page, the
// switches, the remap, the area text of a hand-computed lap in the title, the cursor vector that
// XOR leaves no trace of, the dots of an empty range on the edges, and the toolbar set.

#include "support/vehicle/VehicleViewFixture.h"

#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "platform/gdi/CImageDC.h"
#include "platform/gdi/CRecordingDC.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "settings/ui/CDlg_SetGG_TLX.h"
#include "vehicle/CCalcoliGG.h"
#include "vehicle/ui/CView_GG.h"
#include "vehicle/ui/CWnd_GG.h"

#include <gtest/gtest.h>

namespace vehicleuitest {
namespace {

constexpr int kGGWindowType = 18;
// At 100 Hz a 10 s lap gives 1000 samples per channel; the area figures expected in the title rest
// on this length.
constexpr std::uint32_t kGGLapMs = 10000;

using GGChannel = CDlg_SetGG_TLX::Channel;

// Constant GPS accelerations (0.3 lateral, -0.4 longitudinal: magnitude 0.5, GPS quadrant 1),
// inertial ones turning round the circle.
std::vector<SChannelSpec> GGChannels() {
    // All four channels span -2 to 2, values a float holds exactly, so the calculation test can
    // compare the ranges with EXPECT_EQ. Changing 0.3 or -0.4 changes the magnitude sqrt(0.09 +
    // 0.16) = 0.5 and with it the expected areas.
    return {
        {"GPS_LatAcc", -2.0F, 2.0F, [](double) { return 0.3F; }},
        {"GPS_LonAcc", -2.0F, 2.0F, [](double) { return -0.4F; }},
        {"LatAcc", -2.0F, 2.0F, [](double t) { return static_cast<float>(std::sin(t)); }},
        {"LonAcc", -2.0F, 2.0F, [](double t) { return static_cast<float>(std::cos(t)); }},
    };
}

class GGView : public ::testing::Test {
protected:
    VehicleViewHarness t;
    CView_GG* view = nullptr;

    // Loads the test before the view opens, then writes the choices into the test's page.
    // Recompute comes last so that the calculations are built from those choices and not from what
    // the page held on opening.
    CTLX* Open(int laps, int shown, bool gps, bool inertial) {
        CTLX* test = t.LoadTest("Alpha", GGChannels(), laps, kGGLapMs, shown);
        view = &t.OpenView<CView_GG>(kGGWindowType);
        UsePage(test, gps, inertial);
        view->Recompute(CViewBase::kRecomputeAll);
        return test;
    }
    // Returns void because ASSERT_NE needs it; a failed check leaves this helper alone, not the
    // calling test. The remap test calls it directly for its second document test.
    void UsePage(CTLX* test, bool gps, bool inertial) {
        CDlg_SetGG_TLX* page = view->GetTestPage(test);
        ASSERT_NE(page, nullptr);
        page->Choice(GGChannel::GpsLateral).measure = t.Measure("GPS_LatAcc");
        page->Choice(GGChannel::GpsLongitudinal).measure = t.Measure("GPS_LonAcc");
        page->Choice(GGChannel::InertialLateral).measure = t.Measure("LatAcc");
        page->Choice(GGChannel::InertialLongitudinal).measure = t.Measure("LonAcc");
        page->SetUseGps(gps);
        page->SetUseInertial(inertial);
    }
};

TEST_F(GGView, ThreeSegmentsGiveThreeCalculationsFromOnePage) {
    Open(3, 3, true, true);
    // The size is asserted before the loop, since a loop over an empty list would pass without
    // checking anything.
    ASSERT_EQ(view->GetCalculations().size(), 3U);
    for (const auto& c : view->GetCalculations()) {
        EXPECT_TRUE(c->HasSeries());
        EXPECT_EQ(c->m_gpsLateralRange.minimum, -2.0F);
        EXPECT_EQ(c->m_inertialLongitudinalRange.maximum, 2.0F);
    }
    EXPECT_EQ(view->GetWindow()->GetCalculatorCount(), 3U);
    // No "Test compare" tab: one tab per test.
    t.LoadTest("Beta", GGChannels(), 1, kGGLapMs, 1);
    EXPECT_EQ(testsupport::TabTexts(*view).size(), 2U);
}

TEST_F(GGView, BothSwitchesOffLeaveEveryCalculationEmpty) {
    Open(2, 2, false, false);
    // The calculations still exist, one per shown segment; the switches take away their series,
    // not the objects.
    ASSERT_EQ(view->GetCalculations().size(), 2U);
    for (const auto& c : view->GetCalculations()) {
        EXPECT_FALSE(c->HasSeries());
    }
    CRecordingDC dc(CSize(900, 600));
    view->GetWindow()->Draw(dc, CRect(0, 0, 900, 600));
    // The rings are ellipses as well as the dots, so an empty record list means that neither was
    // drawn.
    EXPECT_TRUE(dc.RecordsOf(SDrawRecord::Op::Ellipse).empty());
}

TEST_F(GGView, TheTitleCarriesTheAreasOfAHandComputedLap) {
    // Inertial is off, so the title holds the GPS areas alone.
    CTLX* test = Open(1, 1, true, false);
    CRecordingDC dc(CSize(900, 600));
    view->GetWindow()->Draw(dc, CRect(0, 0, 900, 600));
    // 10 s at 100 Hz: 1000 samples of magnitude 0.5, all in GPS quadrant 1.
    const std::string label = test->GetSegmentList()->GetAt(0)->GetShortLabel();
    // The area is the sum of the magnitudes: 1000 x 0.5 = 500.00. It appears once as the total and
    // once for quadrant 1, the others stay at 0.00.
    const std::string expected = "GG Diagram giro " + label +
                                 ": area: totale = 500.00 quadrante 1=500.00 quadrante 2=0.00 "
                                 "quadrante 3=0.00 quadrante 4=0.00";
    EXPECT_EQ(view->GetWindow()->GetTitles()[0], expected);
    // Passes if one DrawText record holds the whole title as a single text; a title drawn in
    // pieces would fail.
    bool drawn = false;
    for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::DrawText)) {
        drawn = drawn || r.text == expected;
    }
    EXPECT_TRUE(drawn);
}

TEST_F(GGView, DrawingTheCursorVectorTwiceLeavesTheImageAsItWas) {
    CTLX* test = Open(1, 1, true, true);
    test->GetSegmentList()->GetAt(0)->SetCursorFraction(0.3F);
    CWnd_GG& window = *view->GetWindow();
    QImage plain(window.size(), QImage::Format_RGB32);
    window.BlitInto(plain);
    // The copy is drawn on while the plain image stays untouched for both comparisons.
    QImage image = plain.copy();
    const CRect client(0, 0, image.width(), image.height());
    {
        CImageDC dc(image);
        window.DrawCursorVector(dc, client);
    }
    // Without this check a vector that draws nothing would pass the final comparison as well.
    EXPECT_NE(image, plain);
    {
        CImageDC dc(image);
        window.DrawCursorVector(dc, client);
    }
    EXPECT_EQ(image, plain);
}

TEST_F(GGView, AnEmptyRangePutsEveryDotOnTheLeftAndBottomEdges) {
    IProfile* profile = t.h.app.GetProfile();
    (void)profile;
    CTLX* test = Open(1, 1, true, false);
    IMisura* lateral = t.Measure("GPS_LatAcc");
    IMisura* longitudinal = t.Measure("GPS_LonAcc");
    const CTLXTratto& segment = *test->GetSegmentList()->GetAt(0);
    // Minimum and maximum both become 1, so the range has no width to scale by. The limits are set
    // in the unit the segment's channel reports, and take effect at the Recompute below.
    for (IMisura* m : {lateral, longitudinal}) {
        const std::string unit =
            segment.GetMisura(test->FindChannelByName(m->GetName()))->GetUnitText();
        (void)m->SetMinValue(unit, 1.0F);
        (void)m->SetMaxValue(unit, 1.0F);
    }
    view->Recompute(CViewBase::kRecomputeAll);
    CRecordingDC dc(CSize(900, 600));
    view->GetWindow()->Draw(dc, CRect(0, 0, 900, 600));
    int dots = 0;
    for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::Ellipse)) {
        CRect box = r.rect;
        // Normalised first, so that a rectangle recorded with swapped sides still gives a positive
        // width for the ring test.
        box.NormalizeRect();
        if (box.Width() >= 100) {
            continue; // a ring
        }
        ++dots;
        // The corner where the left edge x = 0 meets the bottom edge y = 600 of the 900 x 600
        // client area.
        EXPECT_EQ(box.CenterPoint(), CPoint(0, 600));
    }
    EXPECT_GT(dots, 0);
}

TEST_F(GGView, ARemapChangesOnlyThePagesWhoseTestHasTheNewName) {
    CTLX* test = Open(1, 1, true, false);
    std::vector<SChannelSpec> other = GGChannels();
    other.push_back({"GPS_LatG", -2.0F, 2.0F, [](double) { return 0.0F; }});
    CTLX* beta = t.LoadTest("Beta", other, 1, kGGLapMs, 1);
    // Beta's page starts on GPS_LatAcc too, so both pages hold the old measure when the hint
    // arrives and differ just in whether their test has GPS_LatG.
    UsePage(beta, true, false);
    IMisura* oldMeasure = t.Measure("GPS_LatAcc");
    IMisura* newMeasure = t.Measure("GPS_LatG");
    const SChannelIdChange change{oldMeasure, newMeasure};
    t.doc->SendViewHint(nullptr, ViewHint::ChannelIdReplaced, &change);
    // Alpha has no GPS_LatG channel, so its page must keep the measure it had.
    EXPECT_EQ(view->GetTestPage(test)->GetChoice(GGChannel::GpsLateral).measure, oldMeasure);
    EXPECT_EQ(view->GetTestPage(beta)->GetChoice(GGChannel::GpsLateral).measure, newMeasure);
}

TEST_F(GGView, ActivationShowsTheVehicleAnalysisSet) {
    Open(1, 1, true, false);
    // Drops the calls recorded while the view was opened, so that front() is the first call of the
    // activation.
    t.mainFrame->calls.clear();
    view->OnActivateView(true, view, nullptr);
    ASSERT_FALSE(t.mainFrame->calls.empty());
    EXPECT_EQ(t.mainFrame->calls.front(), "SetViewToolbar 369 1");
}

} // namespace
} // namespace vehicleuitest
