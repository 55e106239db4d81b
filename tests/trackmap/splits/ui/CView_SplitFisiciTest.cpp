// The lap-times view as a user sees it over a recording document: the table of the worked
// four-lap example (texts, marks, bars, statistics, theoretical best lap, differences), the
// cumulative mode, the locale, the edge cases of few or equal laps, the compare tab, the value
// bars of a "histo" click, the tabs and hints, the toolbar, and what destruction frees.

#include "LapTimesFixture.h"

#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"
#include "app/core/ISettingsDocument.h"
#include "charts/ui/ViewDialogFactory.h"
#include "controls/CXListCtrl.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "profile/IFinestra.h"
#include "profile/ISalvaDatiSplitFisici.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace lapstest {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);

using Texts = std::vector<std::string>;

class LapTimesView : public ::testing::Test {
protected:
    LapTimesHarness t;

    CXListCtrl& List() { return *t.view->GetList(); }
    const SXListCell& CellRecord(int row, int column) {
        const SXListCell* cell = List().GetCell(row, column);
        if (cell == nullptr) {
            throw std::runtime_error("no cell");
        }
        return *cell;
    }
    // A click in the middle of a list cell, where the viewport receives it.
    void ClickHisto(const CRect& cell) {
        QTest::mouseClick(
            List().viewport(), Qt::LeftButton, Qt::NoModifier,
            List().viewport()->mapFrom(&List(), List().ClientToWidget(cell.CenterPoint())));
    }
    void SetLogic(int logic) {
        t.window->GetSettingsSplitFisici()->SetLogic(logic);
        t.doc->SendViewHint(nullptr, ViewHint::SettingsApplied);
        QApplication::processEvents();
    }
};

// Rows of the one-test table of the example: 0 header, 1 empty, 2 title, 3-5 laps 1, 2 and 4,
// 6-9 statistics, 10 empty, 11-12 theoretical best lap, 13 empty, 14 title, 15-17 differences.
TEST_F(LapTimesView, TheFourLapTestShowsItsLapsSplitsStatisticsAndDifferences) {
    t.LoadTest("Alpha", FourLaps());
    t.OpenView();
    const CView_SplitFisici::SSettings& s = t.view->GetSettings();
    EXPECT_EQ(t.view->GetSlotCount(), 3);
    ASSERT_EQ(List().GetColumnCount(), 7);
    ASSERT_EQ(List().GetItemCount(), 18);
    EXPECT_EQ(t.Row(0), (Texts{"Run/Lap", "LapTime", "LapTime Histogram",
                               "Differences previous lap", "histo", "histo", "histo"}));
    EXPECT_TRUE(CellRecord(0, 0).bold);
    EXPECT_EQ(CellRecord(0, 4).checkState, 0);
    EXPECT_EQ(t.Cell(2, 0), "Absolute split times");

    const struct {
        int row;
        Texts texts;
    } rows[] = {
        {3,
         {" 1/ 1 (best)", "01.20.000", "01.20.000", "", "25.000 [s]", "25.000 [s]", "30.000 [s]"}},
        {4, {" 1/ 2", "01.21.000", "01.21.000", "1.0", "24.000 [s]", "26.500 [s]", "30.500 [s]"}},
        {5, {" 1/ 4", "01.23.000", "01.23.000", "2.0", "26.000 [s]", "57.000 [s]", ""}},
        {6, {"minimum value", "01.20.000", "", "", "24.000", "25.000", "30.000"}},
        {7, {"maximum value", "01.23.000", "", "", "26.000", "57.000", "30.500"}},
        {8, {"average value", "01.21.333", "", "", "25.000", "36.167", "30.250"}},
        {9, {"std deviation", "00.01.527", "", "", "1.000", "18.058", "0.354"}},
        {11, {"Theoretical best lap", "", "", "", "", "", ""}},
        {12, {"Alpha", "01.19.000", "", "", "24.000 [s]", "25.000 [s]", "30.000 [s]"}},
        {14, {"Split time differences from best lap within test", "", "", "", "", "", ""}},
        {15, {" 1/ 1 (best)", "00.00.000", "", "", "", "", ""}},
        {16, {" 1/ 2", "00.01.000", "", "", "-1.000 [s]", "1.500 [s]", "0.500 [s]"}},
        {17, {" 1/ 4", "00.03.000", "", "", "1.000 [s]", "32.000 [s]", ""}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        std::vector<std::string> shown = t.Row(r.row);
        EXPECT_EQ(shown, r.texts);
    }

    // The best lap in its colour and bold, the others black.
    EXPECT_EQ(List().GetCellTextColour(3, 0), s.bestLapColor);
    EXPECT_TRUE(CellRecord(3, 1).bold);
    EXPECT_EQ(List().GetCellTextColour(4, 0), kBlack);
    // Best splits: 24.000 of lap 2, 25.000 and 30.000 of lap 1.
    const struct {
        int row;
        int column;
        bool best;
    } marks[] = {{3, 4, false}, {3, 5, true},  {3, 6, true}, {4, 4, true},
                 {4, 5, false}, {4, 6, false}, {5, 4, false}};
    for (const auto& m : marks) {
        SCOPED_TRACE(std::to_string(m.row) + "/" + std::to_string(m.column));
        EXPECT_EQ(List().GetCellTextColour(m.row, m.column) == s.bestSplitColor, m.best);
        EXPECT_EQ(CellRecord(m.row, m.column).bold, m.best);
    }
    EXPECT_EQ(List().GetCellTextColour(6, 4), s.statColor);
    EXPECT_EQ(List().GetCellTextColour(12, 0), s.bestSplitColor);

    // Lap-time bars on 79,700 .. 83,300 ms; the best lap's in the positive colour.
    EXPECT_EQ(t.view->GetHistogramScale().top, 83300U);
    EXPECT_EQ(t.view->GetHistogramScale().bottom, 79700U);
    const int percents[] = {8, 36, 91};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(CellRecord(3 + i, 2).progress);
        EXPECT_EQ(CellRecord(3 + i, 2).percent, percents[i]);
        EXPECT_EQ(CellRecord(3 + i, 2).barColour,
                  i == 0 ? s.istoForegroundPositiveColor : s.istoForegroundNegativeColor);
    }
    // Gaps to the previous lap as value bars on -2.2 .. +2.2 s.
    EXPECT_FALSE(CellRecord(3, 3).valueBar);
    EXPECT_TRUE(CellRecord(4, 3).valueBar);
    EXPECT_FLOAT_EQ(CellRecord(4, 3).value, 1.0F);
    EXPECT_FLOAT_EQ(CellRecord(5, 3).value, 2.0F);
    EXPECT_FLOAT_EQ(CellRecord(5, 3).maximum, 2.2F);
    EXPECT_FLOAT_EQ(CellRecord(5, 3).minimum, -2.2F);
}

TEST_F(LapTimesView, CumulativeModeShowsRunningSums) {
    t.LoadTest("Alpha", FourLaps());
    t.OpenView();
    SetLogic(1);
    EXPECT_EQ(t.Row(3), (Texts{" 1/ 1 (best)", "01.20.000", "01.20.000", "", "25.000 [s]",
                               "50.000 [s]", "80.000 [s]"}));
    EXPECT_EQ(t.Cell(12, 6), "79.000 [s]");
    EXPECT_EQ(t.Row(16),
              (Texts{" 1/ 2", "00.01.000", "", "", "-1.000 [s]", "0.500 [s]", "1.000 [s]"}));
    SetLogic(0);
    EXPECT_EQ(t.Cell(3, 5), "25.000 [s]");
}

TEST_F(LapTimesView, NumbersDoNotFollowTheUserLocale) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    t.LoadTest("Alpha", FourLaps());
    t.OpenView();
    const std::string shown = t.Cell(3, 4);
    const std::string average = t.Cell(8, 5);
    const std::string gap = t.Cell(4, 3);
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(shown, "25.000 [s]");
    EXPECT_EQ(average, "36.167");
    EXPECT_EQ(gap, "1.0");
}

TEST_F(LapTimesView, FewOrEqualLapsShowNoStatisticsAndFlatBars) {
    const struct {
        const char* name;
        std::vector<SLap> laps;
        int lapRows;
        int slotCount;
    } cases[] = {
        {"one lap", {{80000, {25000}}, {81000, {24000}, false}}, 1, 2},
        {"equal laps", {{80000, {}}, {80000, {}}, {80000, {}}}, 3, 0},
        {"no enabled lap", {{80000, {25000}, false}}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LapTimesHarness h;
        h.LoadTest("Solo", c.laps);
        CView_SplitFisici& view = h.OpenView();
        CXListCtrl& list = *view.GetList();
        EXPECT_EQ(view.GetSlotCount(), c.slotCount);
        EXPECT_EQ(list.GetColumnCount(), 4 + c.slotCount);
        // The statistics rows keep their titles only.
        const int statistics = 3 + c.lapRows;
        EXPECT_EQ(h.Cell(statistics, 0), "minimum value");
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(h.Cell(statistics + i, 1), "");
        }
        for (int row = 3; row < statistics; ++row) {
            EXPECT_EQ(list.GetCell(row, 2)->percent, 0);
        }
        // Without split marks there is no theoretical best lap.
        const bool theoretical = c.slotCount > 0;
        if (theoretical) {
            EXPECT_EQ(h.Cell(statistics + 5, 0), "Theoretical best lap");
        } else {
            EXPECT_EQ(h.Cell(statistics + 6, 0),
                      "Split time differences from best lap within test");
        }
    }
}

TEST_F(LapTimesView, TheCompareTabListsEveryTestOnItsOwnScale) {
    t.LoadTest("Alpha", FourLaps());
    t.LoadTest("Beta", {{70000, {30000}}, {72000, {31000}}});
    t.OpenView();
    ASSERT_EQ(t.view->GetTabControl()->GetItemCount(), 3);
    // The user picks the compare tab.
    CRect tab;
    ASSERT_TRUE(t.view->GetTabControl()->GetItemRect(0, &tab));
    QTest::mouseClick(t.view->GetTabControl(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2));
    QApplication::processEvents();
    ASSERT_EQ(t.view->GetTabControl()->GetCurSel(), 0);
    EXPECT_EQ(t.view->GetSlotCount(), 3);
    if (const char* out = std::getenv("LAPTIMES_COMPARE_SCREENSHOT")) {
        QImage image(t.view->size(), QImage::Format_RGB32);
        t.view->render(&image);
        image.save(out);
    }
    // Alpha: title 2, laps 3-5, empty 6; Beta: title 7, laps from 3 + 3 + 2 = 8.
    EXPECT_EQ(t.Cell(2, 0), "Alpha");
    EXPECT_EQ(t.Cell(7, 0), "Beta");
    EXPECT_EQ(t.Row(8), (Texts{" 1/ 1 (best)", "01.10.000", "01.10.000", "", "30.000 [s]",
                               "40.000 [s]", ""}));
    EXPECT_EQ(t.Cell(9, 3), "2.0");
    ASSERT_EQ(List().GetItemCount(), 11);

    // A click on the first "histo" cell: each test's column of bars on its own values.
    CRect rect;
    ASSERT_TRUE(List().GetCellRect(0, 4, LVIR_BOUNDS, rect));
    ClickHisto(rect);
    QApplication::processEvents();
    EXPECT_EQ(List().GetCheckbox(0, 4), 1);
    EXPECT_EQ(List().GetColumnWidth(4), 150);
    // Alpha's 25, 24, 26 on 23.8 .. 26.2; Beta's 30, 31 on 29.9 .. 31.1.
    const struct {
        int row;
        int percent;
    } bars[] = {{3, 50}, {4, 8}, {5, 91}, {8, 8}, {9, 91}};
    for (const auto& b : bars) {
        SCOPED_TRACE(b.row);
        EXPECT_TRUE(CellRecord(b.row, 4).progress);
        EXPECT_EQ(CellRecord(b.row, 4).percent, b.percent);
    }
    // Alpha's best split (lap 2) in the positive colour, its others in the negative one.
    EXPECT_EQ(CellRecord(4, 4).barColour, t.view->GetSettings().istoForegroundPositiveColor);
    EXPECT_EQ(CellRecord(3, 4).barColour, t.view->GetSettings().istoForegroundNegativeColor);

    // A second click: the texts again, the best split still marked.
    ClickHisto(rect);
    QApplication::processEvents();
    EXPECT_EQ(List().GetCheckbox(0, 4), 0);
    EXPECT_EQ(List().GetColumnWidth(4), 70);
    EXPECT_FALSE(CellRecord(4, 4).progress);
    EXPECT_EQ(t.Cell(4, 4), "24.000 [s]");
    EXPECT_EQ(List().GetCellTextColour(4, 4), t.view->GetSettings().bestSplitColor);
    EXPECT_EQ(List().GetCellTextColour(3, 4), kBlack);
}

TEST_F(LapTimesView, TabsFollowTheLoadedTestsAndTheLastUnloadClosesTheView) {
    t.LoadTest("Alpha", FourLaps());
    t.OpenView();
    CXTabCtrl& tabs = *t.view->GetTabControl();
    EXPECT_EQ(tabs.GetItemCount(), 1);
    t.LoadTest("Beta", {{70000, {30000}}, {72000, {31000}}});
    ASSERT_EQ(tabs.GetItemCount(), 3);
    EXPECT_EQ(testsupport::TabTexts(*t.view)[0], "Test compare");
    EXPECT_EQ(tabs.GetCurSel(), 2);
    EXPECT_EQ(t.Cell(3, 0), " 1/ 1 (best)");
    EXPECT_EQ(t.Cell(3, 1), "01.10.000");

    // Unloading Beta: its tab and the compare tab go before anything reads them.
    std::unique_ptr<CTLX> beta = t.doc->RemoveTest(1);
    const int one = 1;
    t.doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &one);
    QApplication::processEvents();
    EXPECT_EQ(tabs.GetItemCount(), 1);
    EXPECT_EQ(t.Cell(3, 1), "01.20.000");
    EXPECT_TRUE(t.doc->viewsToClose.empty());

    std::unique_ptr<CTLX> alpha = t.doc->RemoveTest(0);
    const int none = 0;
    t.doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &none);
    ASSERT_EQ(t.doc->viewsToClose.size(), 1U);
    EXPECT_EQ(t.doc->viewsToClose[0], static_cast<IDocumentView*>(t.view));
}

TEST_F(LapTimesView, ActivationShowsTheLapTimesToolbarAndDestructionFreesTheSplits) {
    CTLX* test = t.LoadTest("Alpha", FourLaps());
    t.OpenView();
    t.mainFrame->calls.clear();
    t.doc->calls.clear();
    t.view->OnActivateView(true, t.view, nullptr);
    EXPECT_EQ(t.mainFrame->calls, (std::vector<std::string>{"SetViewToolbar 357 1"}));
    EXPECT_EQ(t.doc->CallsOf("SendViewHint"), (std::vector<std::string>{"SendViewHint 34"}));
    EXPECT_FALSE(test->GetMarkerSplitResults().times.empty());
    delete t.frame;
    QApplication::processEvents();
    EXPECT_TRUE(test->GetMarkerSplitResults().times.empty());
}

TEST_F(LapTimesView, SettingsRunTheLapTimesDialogWithTheBarToggleOff) {
    // The dialog edits through the workspace document's settings side.
    CAnalyzerDoc& document = t.h.MakeDocument();
    CTLX* test = document.AppendLoadedTest(t.MakeTest("Alpha", FourLaps()));
    t.OpenView(1000, 700, &document);
    document.SendViewHint(nullptr, ViewHint::TestLoaded, test);
    QApplication::processEvents();
    charts::ScopedViewDialogFactory factory;
    ISalvaDatiSplitFisici* edited = nullptr;
    bool toggleDuringRun = true;
    factory.Get().SetLapTimesDialogRunner([&](ISettingsDocument&, ISalvaDatiSplitFisici& s) {
        edited = &s;
        toggleDuringRun = t.mainFrame->barToggle;
        // The dialog's Apply: cumulative values, then the settings hint.
        s.SetLogic(1);
        document.SendViewHint(nullptr, ViewHint::SettingsApplied);
        return IDOK;
    });
    ASSERT_TRUE(t.view->RunCommand(cmd::kSettings));
    EXPECT_EQ(edited, t.window->GetSettingsSplitFisici());
    EXPECT_FALSE(toggleDuringRun);
    EXPECT_TRUE(t.mainFrame->barToggle);
    EXPECT_EQ(t.Cell(3, 6), "80.000 [s]");
    // The view leaves the workspace document before the harness destroys it.
    delete t.frame;
    QApplication::processEvents();
    t.h.DestroyDocument();
}

TEST_F(LapTimesView, TheViewLooksLikeATable) {
    t.LoadTest("Alpha", FourLaps());
    t.OpenView(1000, 500);
    QImage image(t.view->size(), QImage::Format_RGB32);
    t.view->render(&image);
    const char* out = std::getenv("LAPTIMES_SCREENSHOT");
    if (out != nullptr) {
        image.save(out);
    }
    // The best lap's red text and the bars' grey stand in the list.
    int red = 0;
    int grey = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            red += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60 ? 1 : 0;
            grey += qRed(p) == 207 && qGreen(p) == 207 && qBlue(p) == 207 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 20);
    EXPECT_GT(grey, 200);
}

} // namespace
} // namespace lapstest
