// The browser's lap page over tests with chosen laps loaded into the document.

#include "BrowserCommandsFixture.h"

#include "app/core/CommandIds.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "platform/FileIo.h"
#include "platform/gdi/CRecordingDC.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/listview/ListCtrlTestSupport.h"
#include "platform/ui/CPopupMenu.h"
#include "platform/ui/WindowStyles.h"
#include "profile/IProfile.h"
#include "support/app/DocumentHarness.h"
#include "support/app/LapsTest.h"

#include <QAbstractButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using testdb::LapMenuCommand;

const std::vector<std::uint32_t> kThreeLaps{60000, 120000, 90000};

// Counts the lap hints the document sends.
class HintCounter final : public IDocumentView {
public:
    void OnUpdate(IDocumentView*, ViewHint hint, const HintPayload&) override {
        hints.push_back(hint);
    }
    [[nodiscard]] int Count(ViewHint hint) const {
        return static_cast<int>(std::count(hints.begin(), hints.end(), hint));
    }
    std::vector<ViewHint> hints;
};

class CView_DBLapsTest : public browsertest::BrowserCommandsTest {
protected:
    void SetUp() override {
        BrowserCommandsTest::SetUp();
        MakeView();
        harness.Doc().AddView(&counter);
    }
    void TearDown() override {
        harness.Doc().RemoveView(&counter);
        CPopupMenu::SetAnswerHookForTests({});
        CView_DB::SetLapSplitDialogRunner({});
        CView_DB::SetTestInfoDialogRunner({});
        platform::SetWriteFaultHookForTests(nullptr);
        BrowserCommandsTest::TearDown();
    }

    // A test with these laps, loaded and shown on its tab.
    CTLX* Load(const std::vector<std::uint32_t>& laps, const std::string& name = "Laps") {
        testsupport::SLapsTest spec;
        spec.testName = name;
        spec.lapsMs = laps;
        CTLX* test = testsupport::LoadLapsTest(harness, name + ".tlx", spec);
        harness.Doc().SendViewHint(nullptr, ViewHint::TestLoaded);
        return test;
    }
    void DropView() {
        harness.Doc().RemoveView(view.get());
        view.reset();
    }
    void Refill() { harness.Doc().SendViewHint(nullptr, ViewHint::TestLapsChanged); }

    CXListCtrl& Laps() const { return *view->GetLapList(); }
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> texts;
        for (int i = 0; i < Laps().GetItemCount(); ++i) {
            texts.push_back(Laps().GetItemText(i, column).toStdString());
        }
        return texts;
    }
    std::vector<int> Images() const {
        std::vector<int> images;
        for (int i = 0; i < Laps().GetItemCount(); ++i) {
            images.push_back(Laps().GetItemImage(i));
        }
        return images;
    }
    std::string Caption(int column) const {
        HDITEM item;
        item.mask = HDI_TEXT;
        (void)Laps().GetHeaderCtrl()->GetItem(column, &item);
        return item.pszText.toStdString();
    }
    void SelectRows(const std::vector<int>& rows) {
        Laps().SetItemState(-1, 0, LVIS_SELECTED);
        for (const int row : rows) {
            Laps().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        }
    }
    QAbstractButton* LapButton(BrowserControl id) const {
        return view->findChild<QAbstractButton*>(QString::number(static_cast<int>(id)));
    }
    void Tick() { ASSERT_TRUE(platform::FireTimerForTests(view.get(), 12)); }
    // The entries the lap menu shows on a right click of the row; nothing is chosen.
    std::vector<int> MenuOnRow(int row) {
        std::vector<int> ids{-1};
        CPopupMenu::SetAnswerHookForTests([&ids](const CPopupMenu& menu) {
            ids = menu.GetCommandIds();
            return 0;
        });
        listtest::Click(Laps(), listtest::CellCentre(Laps(), row, 1), {}, Qt::RightButton);
        CPopupMenu::SetAnswerHookForTests({});
        return ids;
    }
    void ClickHeader(int column) {
        CRect header;
        Laps().GetHeaderCtrl()->GetItemRect(column, &header);
        QTest::mouseClick(Laps().GetHeaderCtrl()->viewport(), Qt::LeftButton, {},
                          QPoint(header.CenterPoint().x, header.CenterPoint().y));
    }
    static std::vector<int> ShownLaps(const CTLX& test) {
        std::vector<int> laps;
        const CTLXTrattoList& list = *test.GetSegmentList();
        for (int i = 0; i < list.GetCount(); ++i) {
            laps.push_back(list.GetAt(i)->GetFirstLap());
        }
        return laps;
    }
    static std::string ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    HintCounter counter;
};

using Strings = std::vector<std::string>;

TEST_F(CView_DBLapsTest, TheTabShowsEveryLapWithItsTexts) {
    Load(kThreeLaps, "Monza");
    ASSERT_TRUE(view->IsLapPageShown());
    TCITEM tab;
    tab.mask = TCIF_TEXT;
    ASSERT_TRUE(view->GetTabStrip()->GetItem(1, &tab));
    EXPECT_EQ(tab.pszText, view->GetTabStrip()->PadTabText("1 - Monza", true));
    EXPECT_EQ(Column(0), (Strings{"1", "2", "3"}));
    EXPECT_EQ(Caption(1), "Lap n.");
    EXPECT_EQ(Column(1), (Strings{"1", "2", "3"}));
    EXPECT_EQ(Column(2), (Strings{"01.00.000", "02.00.000", "01.30.000"}));
    // The best lap is the reference; a lap twice as long shows 200 %.
    EXPECT_EQ(Column(3), (Strings{"Reference", "200.00 %", "150.00 %"}));
    // Each row shows when its lap began.
    EXPECT_EQ(Column(4), (Strings{"00.00.000", "01.00.000", "03.00.000"}));
    EXPECT_EQ(Column(5), (Strings{"(Lap marker)", "(Lap marker)", "(Lap marker)"}));
    EXPECT_EQ(Images(), (std::vector<int>{2, 2, 2}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Laps().GetItemData(i), static_cast<DWORD_PTR>(i));
    }
}

TEST_F(CView_DBLapsTest, TheStoredOrderIsAppliedAndTheFirstFillSizesTheColumns) {
    // The browser stores its columns when it goes: the one of the fixture goes first.
    DropView();
    IProfile& profile = *harness.app.GetProfile();
    profile.SetOrdineColonneTLX({2, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    profile.SetLarghezzaColonneTLX(std::vector<std::int32_t>(12, 150));
    MakeView();
    Load(kThreeLaps);
    std::vector<int> order(12);
    ASSERT_TRUE(Laps().GetColumnOrderArray(order.data(), 12));
    EXPECT_EQ(order, (std::vector<int>{2, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    const int idxWidth = Laps().GetColumnWidth(0);
    EXPECT_LT(idxWidth, 150);
    // Sized once: a later fill keeps what the user made of the widths.
    Laps().SetColumnWidth(0, 90);
    Refill();
    EXPECT_EQ(Laps().GetColumnWidth(0), 90);
    // The browser stores the widths and the order as they are at its end.
    DropView();
    std::vector<std::int32_t> stored;
    profile.GetLarghezzaColonneTLX(stored);
    ASSERT_EQ(stored.size(), 12u);
    EXPECT_EQ(stored[0], 90);
    profile.GetOrdineColonneTLX(stored);
    EXPECT_EQ(stored, (std::vector<std::int32_t>{2, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(CView_DBLapsTest, ARunWithoutALoadedTestKeepsTheStoredLapOrder) {
    DropView();
    IProfile& profile = *harness.app.GetProfile();
    const std::vector<std::int32_t> order{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    profile.SetOrdineColonneTLX(order);
    MakeView();
    DropView();
    std::vector<std::int32_t> stored;
    profile.GetOrdineColonneTLX(stored);
    EXPECT_EQ(stored, order);
}

TEST_F(CView_DBLapsTest, RunsAndLapsAreNumberedAsTheUserCountsThem) {
    CTLX* test = Load({60000, 61000, 62000, 63000});
    struct SCase {
        const char* what;
        std::vector<std::pair<int, int>> runAndLap; // as stored
        std::string caption;
        Strings texts;
    };
    const std::vector<SCase> cases{
        {"all in run 0 from lap 0",
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}},
         "Lap n.",
         {"1", "2", "3", "4"}},
        {"two runs", {{1, 1}, {1, 2}, {2, 1}, {2, 2}}, "Run/Lap n.", {"1/1", "1/2", "2/1", "2/2"}},
        {"two runs from run 0, the second from lap 0",
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
         "Run/Lap n.",
         {"1/1", "1/2", "2/1", "2/2"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t j = 0; j < c.runAndLap.size(); ++j) {
            TlxLapRecord& r = test->GetLapRecords()[j];
            r.SetRunNumber(static_cast<std::int16_t>(c.runAndLap[j].first));
            r.SetLapNumber(static_cast<std::int16_t>(c.runAndLap[j].second));
        }
        Refill();
        EXPECT_EQ(Caption(1), c.caption);
        EXPECT_EQ(Column(1), c.texts);
    }
}

TEST_F(CView_DBLapsTest, OnlyEnabledLapsStillCountTheHiddenTime) {
    CTLX* test = Load(kThreeLaps);
    harness.Doc().SetLapEnabled(test, 1, false, Notify::Yes);
    EXPECT_EQ(Images(), (std::vector<int>{2, 4, 2}));
    counter.hints.clear();
    LapButton(BrowserControl::OnlyEnabledLaps)->click();
    EXPECT_EQ(harness.app.GetProfile()->GetMostraSoloAbilitati(), 1);
    EXPECT_EQ(counter.Count(ViewHint::TestLapsChanged), 1);
    EXPECT_EQ(Column(0), (Strings{"1", "3"}));
    EXPECT_EQ(Column(4), (Strings{"00.00.000", "03.00.000"}));
    LapButton(BrowserControl::OnlyEnabledLaps)->click();
    EXPECT_EQ(harness.app.GetProfile()->GetMostraSoloAbilitati(), 0);
    EXPECT_EQ(Column(0), (Strings{"1", "2", "3"}));
}

TEST_F(CView_DBLapsTest, CausesSplitsAndPercentagesOfUnusualLaps) {
    CTLX* test = Load({60000, 60000, 90000, 30000});
    std::vector<TlxLapRecord>& records = test->GetLapRecords();
    // Ten split marks of 5 s: eleven slots, of which columns 6 to 11 take the first six.
    for (std::size_t k = 0; k < TlxLapRecord::kSplitCount; ++k) {
        records[0].SetSplitMark(k, static_cast<std::uint32_t>(5000 * (k + 1)));
    }
    records[1].SetSplitMark(0, 20000);
    records[1].SetKind(200);
    records[2].SetKind(2);
    records[3].SetLengthSamples(0);
    test->RebuildLapList();
    Refill();
    EXPECT_EQ(Column(5), (Strings{"(Lap marker)", "(Generic lap)", "(Vehicle stop)",
                                  "(Lap without samples)"}));
    // The shortest lap is the reference; the vehicle-stop lap is not complete: no percentage.
    EXPECT_EQ(Column(3), (Strings{"200.00 %", "200.00 %", "", "Reference"}));
    for (int c = 6; c <= 11; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(Laps().GetItemText(0, c).toStdString(), "00.05.000");
    }
    EXPECT_EQ(Laps().GetItemText(1, 6).toStdString(), "00.20.000");
    EXPECT_EQ(Laps().GetItemText(1, 7).toStdString(), "00.40.000");
    EXPECT_EQ(Laps().GetItemText(1, 8).toStdString(), "");
    EXPECT_EQ(Laps().GetColumnCount(), CView_DB::kLapListColumnCount);
    EXPECT_EQ(view->FormatPercentOnReference(test, 3, 0), "");
    EXPECT_EQ(view->FormatPercentOnReference(test, 3, 30000), "Reference");
    EXPECT_EQ(view->FormatPercentOnReference(test, 3, 60000), "50.00 %");
    EXPECT_EQ(view->FormatPercentOnReference(test, 2, 60000), "");
    EXPECT_EQ(view->FormatPercentOnReference(nullptr, 0, 60000), "");
}

TEST_F(CView_DBLapsTest, WithoutATestOnTheTabEveryCommandDoesNothing) {
    CTLX* test = Load(kThreeLaps);
    (void)harness.Doc().ShowLap(test, 0, Notify::No);
    int runners = 0;
    CView_DB::SetLapSplitDialogRunner([&](ITestsBrowserDocument&, CTLX&, QWidget*) {
        ++runners;
        return IDOK;
    });
    CView_DB::SetTestInfoDialogRunner([&](ITestsBrowserDocument&, CTLX&, QWidget*) { ++runners; });
    SelectRows({1});
    view->SelectTab(0);
    ASSERT_FALSE(view->IsLapPageShown());
    counter.hints.clear();
    ui.fileAnswers.push_back({sources.File("laps.xls")});
    bool menuShown = false;
    CPopupMenu::SetAnswerHookForTests([&](const CPopupMenu&) {
        menuShown = true;
        return 0;
    });
    for (const int id : std::initializer_list<int>{
             cmd::kEnableLap, cmd::kDisableLap, 1499, cmd::kShowLap, cmd::kHideLap, 1502,
             cmd::kMergeWithNextLap, 1504, cmd::kInsertLap, 1503, 1500, 1496, 1497, 1637}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(view->OnCommand(id));
    }
    view->ShowLapListMenu(CPoint(0, 0), 1);
    view->OnLapListDoubleClick(1);
    view->CloseTestOfSelectedTab();
    EXPECT_TRUE(harness.host.lapTimeRequests.empty());
    EXPECT_EQ(harness.Doc().GetTestCount(), 1);
    Tick();
    EXPECT_FALSE(menuShown);
    EXPECT_EQ(runners, 0);
    EXPECT_TRUE(counter.hints.empty());
    EXPECT_TRUE(ui.fileRequests.empty());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(harness.Doc().GetTestCount(), 1);
    EXPECT_EQ(ShownLaps(*test), (std::vector<int>{0}));
    EXPECT_NE(test->GetLapRecords()[1].GetEnabled(), 0);
}

TEST_F(CView_DBLapsTest, ATestWithoutLapsGivesAnEmptyList) {
    CTLX* test = Load(kThreeLaps);
    ASSERT_EQ(Laps().GetItemCount(), 3);
    test->GetHeader().SetLapCount(0);
    // The rows of before keep their images: there is no lap to take them from.
    harness.Doc().SendViewHint(nullptr, ViewHint::LapShown);
    EXPECT_EQ(Images(), (std::vector<int>{2, 2, 2}));
    Refill();
    EXPECT_EQ(Laps().GetItemCount(), 0);
    SelectRows({});
    Tick();
    EXPECT_FALSE(LapButton(BrowserControl::InsertLap)->isEnabled());
    std::vector<int> ids{-1};
    CPopupMenu::SetAnswerHookForTests([&ids](const CPopupMenu& menu) {
        ids = menu.GetCommandIds();
        return 0;
    });
    listtest::Click(Laps(), CPoint(40, Laps().GetHeaderHeight() + 8), {}, Qt::RightButton);
    EXPECT_EQ(ids, (std::vector<int>{}));
}

TEST_F(CView_DBLapsTest, EnablingAndDisablingAskForOneRefill) {
    CTLX* test = Load({60000, 61000, 62000, 63000});
    (void)harness.Doc().ShowLap(test, 0, Notify::Yes);
    SelectRows({1, 2, 3});
    counter.hints.clear();
    ASSERT_TRUE(view->OnCommand(static_cast<int>(LapMenuCommand::Disable)));
    EXPECT_EQ(counter.Count(ViewHint::TestLapsChanged), 1);
    for (int j = 1; j < 4; ++j) {
        EXPECT_EQ(test->GetLapRecords()[static_cast<std::size_t>(j)].GetEnabled(), 0) << j;
    }
    // The refill greys their icons.
    EXPECT_EQ(Images(), (std::vector<int>{1, 4, 4, 4}));
    SelectRows({2, 3});
    counter.hints.clear();
    Tick();
    EXPECT_EQ(LapButton(BrowserControl::EnableLap)->text().toStdString(), "Enable lap");
    LapButton(BrowserControl::EnableLap)->click();
    EXPECT_EQ(counter.Count(ViewHint::TestLapsChanged), 1);
    EXPECT_EQ(Images(), (std::vector<int>{1, 4, 2, 2}));
}

TEST_F(CView_DBLapsTest, ShowingAndHidingFollowTheSelection) {
    CTLX* test = Load({60000, 61000, 62000, 63000});
    (void)harness.Doc().ShowLap(test, 0, Notify::Yes);
    EXPECT_EQ(Images(), (std::vector<int>{1, 2, 2, 2}));
    SelectRows({1, 2});
    Tick();
    EXPECT_EQ(LapButton(BrowserControl::HideLap)->text().toStdString(), "Show lap");
    LapButton(BrowserControl::HideLap)->click();
    EXPECT_EQ(ShownLaps(*test), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Images(), (std::vector<int>{1, 1, 1, 2}));
    SelectRows({0, 1});
    ASSERT_TRUE(view->OnCommand(static_cast<int>(LapMenuCommand::HideLap)));
    EXPECT_EQ(ShownLaps(*test), (std::vector<int>{2}));
    EXPECT_EQ(Images(), (std::vector<int>{2, 2, 1, 2}));
    // A disabled shown lap is not shown again.
    harness.Doc().SetLapEnabled(test, 2, false, Notify::Yes);
    SelectRows({2, 3});
    ASSERT_TRUE(view->OnCommand(static_cast<int>(LapMenuCommand::ShowLap)));
    EXPECT_EQ(ShownLaps(*test), (std::vector<int>{2, 3}));
}

TEST_F(CView_DBLapsTest, TheOnlyShownLapCanNeitherBeHiddenNorDisabled) {
    CTLX* test = Load(kThreeLaps);
    (void)harness.Doc().ShowLap(test, 0, Notify::Yes);
    SelectRows({0});
    Tick();
    EXPECT_TRUE(LapButton(BrowserControl::InsertLap)->isEnabled());
    EXPECT_TRUE(LapButton(BrowserControl::MergeLap)->isEnabled());
    EXPECT_FALSE(LapButton(BrowserControl::EnableLap)->isEnabled());
    EXPECT_FALSE(LapButton(BrowserControl::HideLap)->isEnabled());
    EXPECT_EQ(MenuOnRow(0), (std::vector<int>{cmd::kMergeWithNextLap, cmd::kInsertLap}));
    (void)harness.Doc().ShowLap(test, 1, Notify::Yes);
    SelectRows({0});
    Tick();
    EXPECT_TRUE(LapButton(BrowserControl::EnableLap)->isEnabled());
    EXPECT_TRUE(LapButton(BrowserControl::HideLap)->isEnabled());
    EXPECT_EQ(LapButton(BrowserControl::EnableLap)->text().toStdString(), "Disable lap");
    EXPECT_EQ(LapButton(BrowserControl::HideLap)->text().toStdString(), "Hide lap");
    EXPECT_EQ(MenuOnRow(0), (std::vector<int>{cmd::kDisableLap, cmd::kHideLap,
                                              cmd::kMergeWithNextLap, cmd::kInsertLap}));
    // Both shown laps selected: hiding them would leave none.
    SelectRows({0, 1});
    Tick();
    EXPECT_FALSE(LapButton(BrowserControl::EnableLap)->isEnabled());
    EXPECT_FALSE(LapButton(BrowserControl::HideLap)->isEnabled());
    EXPECT_FALSE(LapButton(BrowserControl::InsertLap)->isEnabled());
}

TEST_F(CView_DBLapsTest, TheLastLapCannotBeMerged) {
    Load({60000, 61000, 62000, 63000});
    SelectRows({3});
    Tick();
    EXPECT_FALSE(LapButton(BrowserControl::MergeLap)->isEnabled());
    EXPECT_TRUE(LapButton(BrowserControl::InsertLap)->isEnabled());
    EXPECT_EQ(MenuOnRow(3), (std::vector<int>{cmd::kDisableLap, cmd::kShowLap, cmd::kInsertLap}));
    // Sorted the other way round, the last lap is the first row.
    ClickHeader(0);
    ClickHeader(0);
    ASSERT_EQ(Column(0), (Strings{"4", "3", "2", "1"}));
    SelectRows({0});
    Tick();
    EXPECT_FALSE(LapButton(BrowserControl::MergeLap)->isEnabled());
    EXPECT_EQ(MenuOnRow(0), (std::vector<int>{cmd::kDisableLap, cmd::kShowLap, cmd::kInsertLap}));
    SelectRows({1});
    Tick();
    EXPECT_TRUE(LapButton(BrowserControl::MergeLap)->isEnabled());
    EXPECT_EQ(MenuOnRow(1), (std::vector<int>{cmd::kDisableLap, cmd::kShowLap,
                                              cmd::kMergeWithNextLap, cmd::kInsertLap}));
    // The last row, a lap that has a next one.
    SelectRows({3});
    Tick();
    EXPECT_FALSE(LapButton(BrowserControl::MergeLap)->isEnabled());
    // The manager of lap splits needs GPS data.
    EXPECT_FALSE(LapButton(BrowserControl::ManageLapSplit)->isEnabled());
}

TEST_F(CView_DBLapsTest, MergeAndInsertTakeExactlyOneLap) {
    (void)Load({60000, 61000, 62000, 63000});
    const auto lapCount = [&] {
        int count = 0;
        EXPECT_TRUE(harness.Doc().GetTest(0)->GetLapCountIfLoaded(count));
        return count;
    };
    // Two rows: neither edit runs.
    SelectRows({1, 2});
    ASSERT_TRUE(view->OnCommand(1504));
    ASSERT_TRUE(view->OnCommand(1503));
    EXPECT_EQ(lapCount(), 4);
    EXPECT_TRUE(harness.host.lapTimeRequests.empty());
    // One row: the merge reloads the test with one lap less.
    SelectRows({1});
    Tick();
    LapButton(BrowserControl::MergeLap)->click();
    ASSERT_EQ(harness.Doc().GetTestCount(), 1);
    EXPECT_EQ(lapCount(), 3);
    // The insert asks for the time within the selected lap (cancelled here).
    view->SelectTab(1);
    SelectRows({2});
    Tick();
    CPopupMenu::SetAnswerHookForTests([](const CPopupMenu&) { return cmd::kInsertLap; });
    listtest::Click(Laps(), listtest::CellCentre(Laps(), 2, 1), {}, Qt::RightButton);
    ASSERT_EQ(harness.host.lapTimeRequests.size(), 1U);
    EXPECT_EQ(harness.host.lapTimeRequests.front().maximumMs, 63000);
    EXPECT_EQ(lapCount(), 3);
}

TEST_F(CView_DBLapsTest, AMergeRefreshesTheTestsRowAndTheColumnsSizedToTheirContent) {
    // A registered test of four laps, loaded as the user loads it.
    harness.app.testsDatabase = database;
    testsupport::SLapsTest spec;
    spec.testName = "Merged";
    spec.lapsMs = {60000, 61000, 62000, 63000};
    STestRow row;
    {
        const std::unique_ptr<CTLX> made =
            testsupport::MakeLapsTest(harness, 1, "merged.tlx", spec);
        row.testName = "Merged";
        row.fileName = made->GetFileName();
        row.folder = made->GetFolderPath();
        row.lapCount = 4;
    }
    ASSERT_EQ(database->GetRSDbProve()->Insert(&row), 1);
    view->FillTestList();
    ASSERT_EQ(harness.Doc().LoadTest(row.folder + row.fileName, Notify::Yes), 1);
    CXListCtrl& tests = *view->GetTestList();
    ASSERT_EQ(tests.GetItemCount(), 1);
    EXPECT_EQ(tests.GetItemText(0, 2).toStdString(), "4");
    ASSERT_EQ(Column(5), (Strings{"(Lap marker)", "(Lap marker)", "(Lap marker)", "(Lap marker)"}));
    const int causeWidth = Laps().GetColumnWidth(5);
    // The user narrows the split column: it keeps what they made of it.
    Laps().SetColumnWidth(6, 40);

    SelectRows({1});
    Tick();
    LapButton(BrowserControl::MergeLap)->click();
    ASSERT_EQ(harness.Doc().GetTestCount(), 1);
    // The tests table and the list agree on the new lap count without a refill.
    EXPECT_EQ(tests.GetItemText(0, 2).toStdString(), "3");
    EXPECT_EQ(Rows("SELECT NUMERO_GIRI_PROVA FROM TAB_PROVE"),
              (std::vector<std::vector<std::string>>{{"3"}}));
    // The merged lap's cause is shown whole: its column grew to it.
    const QString merged = QStringLiteral("(Computed merging two laps)");
    ASSERT_EQ(Laps().GetItemText(1, 5), merged);
    EXPECT_GT(Laps().GetColumnWidth(5), causeWidth);
    EXPECT_GE(Laps().GetColumnWidth(5), Laps().fontMetrics().horizontalAdvance(merged) + 6);
    EXPECT_EQ(Laps().GetColumnWidth(6), 40);
}

TEST_F(CView_DBLapsTest, AMergeKeptInMemoryShowsAndReferencesTheSameBestLap) {
    testsupport::SLapsTest spec;
    spec.lapsMs = {90000, 60000, 62000, 61500};
    const std::string path = testsupport::MakeLapsTest(harness, 1, "kept.tlx", spec)->GetFullPath();
    ASSERT_EQ(harness.Doc().LoadTest(path, Notify::Yes), 1);
    CTLX* test = harness.Doc().GetTest(0);
    // Loaded, the 60 s lap is the best: the one shown, and the reference.
    EXPECT_EQ(Images(), (std::vector<int>{2, 1, 2, 2}));
    EXPECT_EQ(Column(3)[1], "Reference");

    // The first two laps merged; the file cannot take it and the test is kept as it stands.
    harness.host.messageAnswers.assign(4, platform::MessageAnswer::No);
    platform::SetWriteFaultHookForTests([path](const std::string& p) { return p == path; });
    SelectRows({0});
    Tick();
    LapButton(BrowserControl::MergeLap)->click();
    platform::SetWriteFaultHookForTests(nullptr);
    ASSERT_EQ(harness.Doc().GetTest(0), test);
    ASSERT_EQ(Column(2), (Strings{"02.30.000", "01.02.000", "01.01.500"}));
    // The 61.5 s lap is the best of the new laps: shown alone, and the reference.
    EXPECT_EQ(ShownLaps(*test), (std::vector<int>{2}));
    EXPECT_EQ(Images(), (std::vector<int>{2, 2, 1}));
    EXPECT_EQ(Column(3), (Strings{"243.90 %", "100.81 %", "Reference"}));
}

TEST_F(CView_DBLapsTest, DoubleClickActsByTheRowImage) {
    CTLX* test = Load({60000, 61000, 62000, 63000});
    (void)harness.Doc().ShowLap(test, 0, Notify::No);
    (void)harness.Doc().ShowLap(test, 2, Notify::No);
    harness.Doc().SetLapEnabled(test, 2, false, Notify::No);
    harness.Doc().SetLapEnabled(test, 3, false, Notify::Yes);
    ASSERT_EQ(Images(), (std::vector<int>{1, 2, 3, 4}));
    struct SStep {
        int row;
        std::vector<int> shownLaps;
        std::vector<int> images;
        int refills;
    };
    const std::vector<SStep> steps{
        {2, {0, 2}, {1, 2, 3, 4}, 0}, // disabled and shown: nothing
        {0, {2}, {2, 2, 3, 4}, 0},    // shown: hidden
        {1, {2, 1}, {2, 1, 3, 4}, 0}, // not shown: shown
        {3, {2, 1}, {2, 1, 3, 2}, 1}, // disabled: enabled, with the refill
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.row);
        counter.hints.clear();
        QTest::mouseDClick(
            Laps().viewport(), Qt::LeftButton, {},
            listtest::ViewportPoint(Laps(), listtest::CellCentre(Laps(), step.row, 2)));
        EXPECT_EQ(ShownLaps(*test), step.shownLaps);
        EXPECT_EQ(Images(), step.images);
        EXPECT_EQ(counter.Count(ViewHint::TestLapsChanged), step.refills);
    }
}

TEST_F(CView_DBLapsTest, ColumnClicksSortWithTheirOwnDirections) {
    Load({90000, 60000, 120000});
    struct SClick {
        int column;
        Strings order; // column 0 after the click
    };
    const std::vector<SClick> clicks{
        {3, {"2", "1", "3"}}, // by lap time, ascending
        {2, {"3", "1", "2"}}, // the same flag: descending
        {4, {"1", "2", "3"}}, // by index, ascending
        {1, {"3", "2", "1"}}, // the flag of columns 0, 1 and 4: descending
        {0, {"1", "2", "3"}},
    };
    for (const SClick& click : clicks) {
        SCOPED_TRACE(click.column);
        ClickHeader(click.column);
        EXPECT_EQ(Column(0), click.order);
    }
}

TEST_F(CView_DBLapsTest, TheExportHasOneLinePerLapRecord) {
    CTLX* test = Load(kThreeLaps);
    harness.Doc().SetLapEnabled(test, 1, false, Notify::Yes);
    LapButton(BrowserControl::OnlyEnabledLaps)->click();
    ClickHeader(0);
    ClickHeader(0);
    ASSERT_EQ(Column(0), (Strings{"3", "1"}));
    const std::string path = sources.File("laps.xls");
    ui.fileAnswers.push_back({path});
    LapButton(BrowserControl::ExportToExcel)->click();
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    const platform::SFileChooserRequest& request = ui.fileRequests[0];
    EXPECT_FALSE(request.open);
    EXPECT_EQ(request.filter, "VEK - Excel file (*.xls)||");
    EXPECT_EQ(request.defaultExtension, "xls");
    EXPECT_TRUE(request.overwritePrompt);
    EXPECT_TRUE(request.hideReadOnly);
    EXPECT_TRUE(request.pathMustExist);
    EXPECT_TRUE(request.refuseReadOnly);
    EXPECT_FALSE(request.mustExist);
    EXPECT_FALSE(request.multiSelect);
    EXPECT_EQ(ReadAll(path), "Run n.\tLap n.\tLap time\tLap time [s]\r\n"
                             "1\t1\t_01.00.000_\t60.000\r\n"
                             "1\t2\t_02.00.000_\t120.000\r\n"
                             "1\t3\t_01.30.000_\t90.000\r\n");
    EXPECT_TRUE(ui.messages.empty());
    // Cancelled: nothing written.
    std::filesystem::remove(path);
    LapButton(BrowserControl::ExportToExcel)->click();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(CView_DBLapsTest, AnExportThatCannotBeWrittenSaysSoAndKeepsTheOldFile) {
    Load(kThreeLaps);
    // A regular file where the folder should be.
    const std::string blocker = sources.File("blocker");
    std::ofstream(blocker) << "x";
    const std::string bad = blocker + "/laps.xls";
    ui.fileAnswers.push_back({bad});
    LapButton(BrowserControl::ExportToExcel)->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string& text = ui.messages[0].text;
    EXPECT_EQ(text.rfind("Error opening file " + bad + "\n\n", 0), 0u) << text;
    EXPECT_NE(text.find("VEK Function: OnBnClickedBtnMainXls\nVEK File: " + bad), std::string::npos)
        << text;
    // The system's own reason closes it.
    const std::string reason = "\n" + bad + ": Not a directory";
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), reason.size())), reason) << text;
    EXPECT_EQ(ui.messages[0].icon, platform::MessageIcon::Warning);
    EXPECT_FALSE(std::filesystem::exists(bad));

    const std::string existing = sources.File("old.xls");
    std::ofstream(existing, std::ios::binary) << "old lap times";
    platform::SetWriteFaultHookForTests([&](const std::string& p) { return p == existing; });
    ui.fileAnswers.push_back({existing});
    LapButton(BrowserControl::ExportToExcel)->click();
    EXPECT_EQ(ui.messages.size(), 2u);
    const std::string full = "\n" + existing + ": No space left on device";
    EXPECT_NE(ui.messages.back().text.find(full), std::string::npos) << ui.messages.back().text;
    EXPECT_EQ(ReadAll(existing), "old lap times");
}

TEST_F(CView_DBLapsTest, TheDialogHooksReceiveTheDocumentAndTheTabsTest) {
    Load(kThreeLaps, "First");
    CTLX* test = Load(kThreeLaps, "Second");
    ASSERT_EQ(view->GetSelectedTab(), 2);
    std::vector<std::string> runs;
    int answer = IDCANCEL;
    CView_DB::SetLapSplitDialogRunner([&](ITestsBrowserDocument& doc, CTLX& t, QWidget* owner) {
        runs.push_back(std::string("split") + (&doc == &harness.Doc() ? "" : " other doc") +
                       (&t == test ? "" : " other test") + (owner == view.get() ? "" : " owner"));
        return answer;
    });
    CView_DB::SetTestInfoDialogRunner([&](ITestsBrowserDocument& doc, CTLX& t, QWidget*) {
        runs.push_back(std::string("info") + (&doc == &harness.Doc() ? "" : " other doc") +
                       (&t == test ? "" : " other test"));
    });
    test->SetGpsValid(1);
    Tick();
    EXPECT_TRUE(LapButton(BrowserControl::ManageLapSplit)->isEnabled());
    LapButton(BrowserControl::ManageLapSplit)->click();
    EXPECT_TRUE(ui.messages.empty());
    answer = IDOK;
    LapButton(BrowserControl::ManageLapSplit)->click();
    LapButton(BrowserControl::AdvancedInfo)->click();
    EXPECT_EQ(runs, (Strings{"split", "split", "info"}));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Lap Times succesfully calculated");
    EXPECT_EQ(ui.messages[0].icon, platform::MessageIcon::Information);
}

TEST_F(CView_DBLapsTest, TheDialogButtonsAreOfferedOnlyWithTheirRunners) {
    CTLX* test = Load(kThreeLaps);
    test->SetGpsValid(1);
    const auto offered = [&] {
        Tick();
        return std::vector<bool>{LapButton(BrowserControl::ManageLapSplit)->isEnabled(),
                                 LapButton(BrowserControl::AdvancedInfo)->isEnabled()};
    };
    EXPECT_EQ(offered(), (std::vector<bool>{false, false}));
    CView_DB::SetLapSplitDialogRunner(
        [](ITestsBrowserDocument&, CTLX&, QWidget*) { return IDCANCEL; });
    EXPECT_EQ(offered(), (std::vector<bool>{true, false}));
    CView_DB::SetTestInfoDialogRunner([](ITestsBrowserDocument&, CTLX&, QWidget*) {});
    EXPECT_EQ(offered(), (std::vector<bool>{true, true}));
    CView_DB::SetLapSplitDialogRunner({});
    EXPECT_EQ(offered(), (std::vector<bool>{false, true}));
}

TEST_F(CView_DBLapsTest, ClosingATestUnloadsItAndRebuildsTheTabs) {
    Load(kThreeLaps, "First");
    CTLX* second = Load(kThreeLaps, "Second");
    ASSERT_EQ(view->GetTabStrip()->GetItemCount(), 3);
    LapButton(BrowserControl::LapCloseTest)->click();
    EXPECT_FALSE(harness.Doc().IsTestLoaded(second));
    EXPECT_EQ(harness.Doc().GetTestCount(), 1);
    EXPECT_EQ(view->GetTabStrip()->GetItemCount(), 2);
    // The close mark of the remaining test's tab.
    view->SelectTab(1);
    SendMessage(view.get(), CXTabCtrl::CloseTabMessage(), 1, 0);
    EXPECT_EQ(harness.Doc().GetTestCount(), 0);
    EXPECT_EQ(view->GetTabStrip()->GetItemCount(), 1);
    EXPECT_EQ(view->GetSelectedTab(), 0);
    EXPECT_FALSE(view->IsLapPageShown());
    // On tab 0 the close mark unloads nothing.
    Load(kThreeLaps, "Third");
    view->SelectTab(0);
    SendMessage(view.get(), CXTabCtrl::CloseTabMessage(), 0, 0);
    EXPECT_EQ(harness.Doc().GetTestCount(), 1);
}

TEST_F(CView_DBLapsTest, TheRowsShowTheirTextsAndIcons) {
    CTLX* test = Load(kThreeLaps);
    (void)harness.Doc().ShowLap(test, 0, Notify::Yes);
    (void)harness.Doc().ShowLap(test, 2, Notify::Yes);
    harness.Doc().SetLapEnabled(test, 2, false, Notify::Yes);
    ASSERT_EQ(Images(), (std::vector<int>{1, 2, 3}));
    // The whole page painted, the tab strip with it.
    listtest::Settle();
    CRecordingDC dc(CSize(1000, 400));
    Laps().DrawItems(&dc, Laps().GetClientRect());
    std::vector<std::string> texts;
    for (const SDrawRecord& record : dc.Records()) {
        if (record.op == SDrawRecord::Op::DrawText || record.op == SDrawRecord::Op::TextOut) {
            texts.push_back(record.text);
        }
    }
    for (const std::string& expected : Strings{"1", "01.00.000", "Reference", "00.00.000",
                                               "(Lap marker)", "02.00.000", "200.00 %"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    }
    // The icons in the first cell: the shown lap filled in colour, the hidden one a ring, the
    // disabled one in grey.
    const QImage image = listtest::Render(Laps());
    const auto count = [&](int row, COLORREF colour) {
        CRect cell;
        Laps().GetSubItemRect(row, 0, LVIR_BOUNDS, cell);
        int n = 0;
        for (int y = cell.top; y < cell.bottom; ++y) {
            for (int x = cell.left; x < cell.left + 24; ++x) {
                n += listtest::PixelAt(Laps(), image, CPoint(x, y)) == colour ? 1 : 0;
            }
        }
        return n;
    };
    const COLORREF green = RGB(0x1E, 0x9E, 0x32);
    const COLORREF darkGreen = RGB(0x0B, 0x5E, 0x18);
    const COLORREF grey = RGB(0xA0, 0xA0, 0xA0);
    EXPECT_GT(count(0, green), 20);
    EXPECT_EQ(count(1, green), 0);
    EXPECT_GT(count(1, darkGreen), 10);
    EXPECT_GT(count(2, grey), 20);
    EXPECT_EQ(count(2, green), 0);
}

} // namespace
