// The carburation view over a recording document as a user drives it: one "RPM" column of 30
// bands per shown segment on "Test compare", the five-sixths split and the switches that hide
// either side, the hints that recompute or set the mouse cursor, the drag in a curve pane, the
// export's file, and a paint after a test went.

#include "support/vehicle/VehicleViewFixture.h"

#include "controls/CXListCtrl_RClick.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "profile/IFinestra.h"
#include "profile/ISalvaDatiCarburazione.h"
#include "settings/ui/CDlg_SetCarburazione_Gen.h"
#include "settings/ui/CDlg_SetCarburazione_TLX.h"
#include "support/TempDir.h"
#include "vehicle/CCalcoliCarburazione.h"
#include "vehicle/ui/CViewCarburazione.h"
#include "vehicle/ui/CWnd_Carburazione.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace vehicleuitest {
namespace {

constexpr int kCarbWindowType = 17;
// Ten seconds, the same period CarbChannels wraps its time on, so every lap restarts the rise.
// Change one of the two and the signals no longer line up with the laps.
constexpr std::uint32_t kCarbViewLapMs = 10000;

using CarbChannel = CDlg_SetCarburazione_TLX::Channel;
using CarbFlag = CDlg_SetCarburazione_TLX::Flag;

// Engine speed rising through each lap on a scale of 0 .. top, lambda beside it.
std::vector<SChannelSpec> CarbChannels(const std::string& rpm, float top) {
    // Fraction of the lap gone by, from 0 up to just under 1: second 13 gives 0.3.
    const auto inLap = [](double s) { return std::fmod(s, 10.0) / 10.0; };
    // With a top of 14000 the engine speed climbs from 4200 to just under 12600 in each lap, while
    // lambda goes from 0.8 to just under 1.2. The lambdas capture by value because they are called
    // after this function has returned.
    return {{rpm, 0.0F, top,
             [inLap, top](double s) { return static_cast<float>(top * (0.3 + 0.6 * inLap(s))); }},
            {"Lambda", 0.0F, 2.0F,
             [inLap](double s) { return static_cast<float>(0.8 + 0.4 * inLap(s)); }}};
}

// Open has to come first in a test: it loads "Alpha", creates the view and computes it. Load then
// adds further tests to the open view, and Table and Cell read the result.
class CarburationView : public ::testing::Test {
protected:
    VehicleViewHarness t;
    // Null until Open runs; Load and the accessors below depend on it.
    CViewCarburazione* view = nullptr;

    CTLX* Load(const std::string& name, const std::string& rpm, float top, int shown) {
        CTLX* test = t.LoadTest(name, CarbChannels(rpm, top), 2, kCarbViewLapMs, shown);
        // The test's page belongs to the view, so there is nothing to set up before a view exists.
        if (view != nullptr) {
            UsePage(test, rpm);
        }
        return test;
    }
    CTLX* Open(int shown) {
        // The test is loaded before the view is created. The page choices come after that, hence
        // the explicit recompute at the end.
        CTLX* test = t.LoadTest("Alpha", CarbChannels("RPM", 14000.0F), 2, kCarbViewLapMs, shown);
        view = &t.OpenView<CViewCarburazione>(kCarbWindowType);
        UsePage(test, "RPM");
        view->Recompute(CViewBase::kRecomputeAll);
        return test;
    }
    void UsePage(CTLX* test, const std::string& rpm) {
        CDlg_SetCarburazione_TLX* page = view->GetTestPage(test);
        // A failed ASSERT returns from this helper alone, not from the test that called it, so
        // Load and Open carry on after the failure is reported.
        ASSERT_NE(page, nullptr);
        page->Choice(CarbChannel::Rpm).measure = t.Measure(rpm);
        page->Choice(CarbChannel::Lambda).measure = t.Measure("Lambda");
        // Only lambda is switched on, since the made tests hold just an engine speed and a lambda
        // channel.
        page->SetFlag(CarbFlag::UseLambda, true);
        page->SetFlag(CarbFlag::UseEgt, false);
        page->SetFlag(CarbFlag::UseTps, false);
        page->SetFlag(CarbFlag::UseGear, false);
    }
    CXListCtrl_RClick& Table() { return *view->GetTable(); }
    std::string Cell(int row, int column) { return Table().GetItemText(row, column).toStdString(); }
};

TEST_F(CarburationView, OnTestCompareEachSegmentHasItsOwnColumnOfBands) {
    Open(1);
    Load("Beta", "Revs", 9000.0F, 1);
    // Tab 0 is the comparison tab, which stands for no single test, so the selected test is null
    // there. The change handler is called directly after the selection is set.
    view->GetTabControl()->SetCurSel(0);
    view->OnTabSelChange();
    ASSERT_EQ(view->GetSelectedTabTest(), nullptr);
    // One shown segment from each of the two tests gives two records, and each record becomes one
    // column.
    ASSERT_EQ(view->GetRecords().size(), 2U);
    EXPECT_TRUE(view->GetRecords()[0]->HasSeries());
    EXPECT_TRUE(view->GetRecords()[1]->HasSeries());
    ASSERT_EQ(Table().GetColumnCount(), 2);
    EXPECT_EQ(Table().GetItemCount(), 30);
    // Each column the lower edges of its own record's 30 engine-speed bands.
    const struct {
        // An edge is the row times a thirtieth of the channel's full scale, rounded: row 1 is
        // 14000 / 30 = 466.67, shown as 467, and 9000 / 30 = 300. The scale counts here, not the
        // highest speed reached, so row 29 shows 13533 although Alpha stays below 12600.
        int row;
        const char* alpha;
        const char* beta;
    } cells[] = {{0, "0", "0"}, {1, "467", "300"}, {15, "7000", "4500"}, {29, "13533", "8700"}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(Cell(c.row, 0), c.alpha);
        EXPECT_EQ(Cell(c.row, 1), c.beta);
    }
    EXPECT_EQ(Table().GetColumnWidth(0), 50);
}

TEST_F(CarburationView, ThePlotTakesFiveSixthsAndTheSwitchesHideEitherSide) {
    Open(1);
    ISalvaDatiCarburazione* settings = t.window->GetSettingsCarburazione();
    ASSERT_NE(settings, nullptr);
    // The table is off until the user turns it on.
    settings->SetShow_table(true);
    // The switches are written straight into the settings, so the page has to reload them before
    // the hint tells the view to apply them.
    view->GetGeneralPage()->LoadValues();
    t.doc->SendViewHint(nullptr, ViewHint::SettingsApplied);
    const int w = view->width();
    // Integer division: a view 1000 wide gives the plot 833 pixels and starts the table at 834.
    const int split = w * 5 / 6;
    EXPECT_TRUE(view->GetPlotWindow()->isVisible());
    EXPECT_EQ(view->GetPlotWindow()->geometry().width(), split);
    EXPECT_EQ(Table().geometry().left(), split + 1);
    // QRect's right() is the last pixel inside, hence the + 1 to compare it with the width.
    EXPECT_EQ(Table().geometry().right() + 1, w);

    settings->SetShow_table(false);
    view->GetGeneralPage()->LoadValues();
    t.doc->SendViewHint(nullptr, ViewHint::SettingsApplied);
    EXPECT_FALSE(Table().isVisible());
    EXPECT_EQ(view->GetPlotWindow()->geometry().width(), w);

    settings->SetShow_table(true);
    // Both curves and both histograms go off together, which leaves the plot window nothing to
    // show. The table then starts at 0 instead of one pixel past the split.
    settings->SetShow_LR_curve(false);
    settings->SetShow_ER_curve(false);
    settings->SetShow_R_histo(false);
    settings->SetShow_L_histo(false);
    view->GetGeneralPage()->LoadValues();
    t.doc->SendViewHint(nullptr, ViewHint::SettingsApplied);
    EXPECT_FALSE(view->GetPlotWindow()->isVisible());
    EXPECT_EQ(Table().geometry().left(), 0);
    EXPECT_EQ(Table().geometry().width(), w);
}

TEST_F(CarburationView, TestsLoadedAndUnloadedRecomputeAndTheLastOneClosesTheView) {
    Open(1);
    const int before = view->GetRecomputeCount();
    t.doc->SendViewHint(nullptr, ViewHint::TestLoaded, t.doc->GetTest(0));
    EXPECT_EQ(view->GetRecomputeCount(), before + 1);
    // The hint carries the number of tests left. The document keeps its test throughout, so this
    // number alone decides whether the view asks to be closed: 1 keeps it, 0 closes it.
    const int left = 1;
    t.doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &left);
    EXPECT_EQ(view->GetRecomputeCount(), before + 2);
    EXPECT_TRUE(t.doc->CallsOf("AddViewToClose").empty());
    const int none = 0;
    t.doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &none);
    EXPECT_EQ(t.doc->CallsOf("AddViewToClose").size(), 1U);
    // A cursor move only repaints.
    const int invalidations = view->GetInvalidationCount();
    const int recomputes = view->GetRecomputeCount();
    t.doc->SendViewHint(nullptr, ViewHint::CursorMoved);
    EXPECT_EQ(view->GetInvalidationCount(), invalidations + 1);
    EXPECT_EQ(view->GetRecomputeCount(), recomputes);
    // The mouse cursor the document asks for is the plot window's from then on.
    EXPECT_FALSE(view->GetPlotWindow()->HasCursorShape());
    // Zero is a cursor id like another, not a sign for "none": the plot window counts as having a
    // shape afterwards.
    const int cursorId = 0;
    t.doc->SendViewHint(nullptr, ViewHint::PlotCursorShape, &cursorId);
    EXPECT_TRUE(view->GetPlotWindow()->HasCursorShape());
}

TEST_F(CarburationView, TheExportNeedsATestOnTheTabAndLeavesAFolderInPlace) {
    testsupport::TempDir dir;
    const std::string path = dir.File("carb.xls");
    Open(1);
    Load("Beta", "Revs", 9000.0F, 1);
    view->GetTabControl()->SetCurSel(0);
    view->OnTabSelChange();
    ASSERT_EQ(view->GetSelectedTabTest(), nullptr);
    EXPECT_FALSE(view->CanExport());
    // The refusal comes before the file is touched, so no empty file is left behind.
    EXPECT_FALSE(view->WriteData(path));
    EXPECT_FALSE(std::filesystem::exists(path));
    // Tab 1 stands for a single test, which is what the export needs.
    view->GetTabControl()->SetCurSel(1);
    view->OnTabSelChange();
    ASSERT_NE(view->GetSelectedTabTest(), nullptr);
    EXPECT_TRUE(view->CanExport());
    EXPECT_TRUE(view->WriteData(path));
    EXPECT_TRUE(std::filesystem::exists(path));
    // The target name is already taken by a directory: the export has to report failure and leave
    // the directory as it is.
    const std::string folder = dir.File("taken.xls");
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(view->WriteData(folder));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// A left drag in the lambda curve's pane moves the document's cursor over that pane; one in a
// histogram pane does not.
TEST_F(CarburationView, ALeftDragInACurvePaneDrivesTheDocumentsCursor) {
    Open(1);
    ISalvaDatiCarburazione* settings = t.window->GetSettingsCarburazione();
    // One curve and one histogram are switched on, so that there is a pane of either kind to drag
    // in.
    settings->SetShow_LR_curve(true);
    settings->SetShow_R_histo(true);
    view->GetGeneralPage()->LoadValues();
    t.doc->SendViewHint(nullptr, ViewHint::SettingsApplied);
    CWnd_Carburazione& plot = *view->GetPlotWindow();
    QImage image(plot.size(), QImage::Format_RGB32);
    // The panes are read only after a render, into an image of the plot's own size, so that their
    // rectangles match the mouse positions used below.
    plot.RenderInto(image);
    const CRect pane = plot.GetLambdaCurvePane();
    ASSERT_GT(pane.Width(), 0);
    ASSERT_GE(plot.GetPanes().size(), 2U);
    // Forty pixels inside the left edge and at half height; the release another 40 to the right
    // ends the drag.
    const QPoint inside(pane.left + 40, (pane.top + pane.bottom) / 2);
    t.doc->calls.clear();
    QTest::mousePress(&plot, Qt::LeftButton, Qt::NoModifier, inside);
    QTest::mouseMove(&plot, inside + QPoint(20, 0));
    QTest::mouseRelease(&plot, Qt::LeftButton, Qt::NoModifier, inside + QPoint(40, 0));
    // An ASSERT, because the next check indexes the first call.
    ASSERT_EQ(t.doc->CallsOf("BeginCursorDrag").size(), 1U);
    // The recorded call holds the press point followed by the pane's left, top, right and bottom,
    // the area the drag belongs to.
    EXPECT_EQ(t.doc->CallsOf("BeginCursorDrag")[0],
              "BeginCursorDrag " + std::to_string(inside.x()) + " " + std::to_string(inside.y()) +
                  " " + std::to_string(pane.left) + " " + std::to_string(pane.top) + " " +
                  std::to_string(pane.right) + " " + std::to_string(pane.bottom));
    EXPECT_EQ(t.doc->CallsOf("EndCursorDrag").size(), 1U);
    // Takes the last pane as the histogram, so this relies on the curve panes being listed before
    // it.
    const CRect histogram = plot.GetPanes().back().rect;
    t.doc->calls.clear();
    QTest::mousePress(&plot, Qt::LeftButton, Qt::NoModifier,
                      QPoint(histogram.CenterPoint().x, histogram.CenterPoint().y));
    QTest::mouseRelease(&plot, Qt::LeftButton, Qt::NoModifier,
                        QPoint(histogram.CenterPoint().x, histogram.CenterPoint().y));
    EXPECT_TRUE(t.doc->CallsOf("BeginCursorDrag").empty());
}

// A test unloaded, then a paint: nothing reads its gone segments.
TEST_F(CarburationView, APaintAfterATestWentReadsNothingGone) {
    Open(2);
    QImage image(view->GetPlotWindow()->width(), view->GetPlotWindow()->height(),
                 QImage::Format_RGB32);
    // A first paint with the segments alive, so that whatever the plot keeps from painting exists
    // before the test goes.
    view->GetPlotWindow()->RenderInto(image);
    // The order matters: the document lets go of the test, the view hears of it while the object
    // still exists, and only then is it destroyed. The second render would therefore touch freed
    // memory if a segment pointer had been kept.
    std::unique_ptr<CTLX> gone = t.doc->RemoveTest(0);
    const int none = 0;
    t.doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &none);
    gone.reset();
    EXPECT_TRUE(view->GetRecords().empty());
    view->GetPlotWindow()->RenderInto(image);
    EXPECT_TRUE(view->GetPlotWindow()->GetPanes().empty());
}

} // namespace
} // namespace vehicleuitest
