/*
 * Runs the tests browser view against a temporary tests database and checks what it shows, stores
 * and passes on. Rows go into the database first, the view fills its list from them, and the tests
 * read the texts, selection, buttons and menus back from the controls. Calls that leave the view
 * end in recorders for the frame, the commands and the document's hints. Profile settings,
 * language tables and the choice of document have to be in place before the view is made, because
 * it takes them up at that point. Hooks and observers set during a test are global and are cleared
 * again before it ends.
 */
#include "FakeTestsBrowserDocument.h"
#include "testdb/ui/CView_DB.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/LanguageWidgets.h"

#include "app/core/CDocument.h"
#include "app/core/CommandIds.h"
#include "controls/CXListCtrl.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/listview/ListCtrlTestSupport.h"
#include "platform/ui/CPopupMenu.h"
#include "platform/ui/CTreeCtrl.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiDB.h"
#include "support/LanguageFiles.h"
#include "support/TempDir.h"
#include "support/TestsDb.h"
#include "support/app/DocumentHarness.h"
#include "testdb/IDBFileTLX.h"
#include "testdb/ui/BrowserViewClass.h"
#include "testdb/ui/ITestsBrowserHost.h"
#include "app/ITestsBrowserLink.h"
#include "platform/ui/CCreateContext.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

using testdb::CriterionKind;

// Stands in for the frame and logs the calls in order, so a test can compare a whole sequence. The
// toolbar call is logged with its state, because switching it on and off are different results.
class RecordingHost final : public ITestsBrowserHost {
public:
    void ActivateFrame() override { calls.emplace_back("ActivateFrame"); }
    void ShowFrameMaximized() override { calls.emplace_back("ShowFrameMaximized"); }
    void ApplyLayoutPosition() override { calls.emplace_back("ApplyLayoutPosition"); }
    void SetViewToolbarDatabase(bool active) override {
        calls.push_back(active ? "Toolbar on" : "Toolbar off");
    }
    void RefillMainMenu(bool /*maximized*/) override { calls.emplace_back("RefillMainMenu"); }
    bool IsChildMaximized() const override { return false; }
    std::vector<std::string> calls;
};

// The browser with the commands of later work recorded and the criteria dialog answered.
class RecordingBrowser final : public CView_DB {
public:
    using CView_DB::CView_DB;
    // None of these overrides calls the base class. A key, button or menu entry therefore shows up
    // as a word in the log, and no test is opened, removed or exported.
    void OnOpenTest() override { commands.emplace_back("Open"); }
    void OnRemoveTests() override { commands.emplace_back("Remove"); }
    void OnCloseSelectedTests() override { commands.emplace_back("Close"); }
    void OnExportTests() override { commands.emplace_back("Export"); }
    void CloseTestOfSelectedTab() override { commands.emplace_back("CloseTab"); }

    std::vector<std::string> commands;
    // Stays set until a test replaces it, so it must be assigned before OnSelectCriterion is
    // called.
    std::optional<SCriterionChoice> answer;

protected:
    // The kind and the current codes are ignored. A test has to supply codes and a clause that
    // suit the kind it passes to OnSelectCriterion.
    std::optional<SCriterionChoice>
    RunCriterionDialog(CriterionKind /*kind*/, const std::vector<int32_t>& /*codes*/) override {
        return answer;
    }
};

// The numbers are derived from the code so that rows can be told apart: code 3 gives 13 laps, best
// lap 1000003 and best time 63000. Tests overwrite single fields of the result where they need
// other values.
STestRow MakeRow(int32_t code, const std::string& name, int32_t vehicle, int64_t fileTime) {
    STestRow row;
    row.code = code;
    row.testName = name;
    row.fileName = name + ".tlx";
    row.folder = "/tests/";
    row.fileTime = fileTime;
    row.testTypeCode = 1;
    row.vehicleCode = vehicle;
    row.driverCode = 0;
    row.championshipCode = 0;
    row.trackCode = 0;
    row.lapCount = 10 + code;
    row.bestLap = 1000000 + code;
    row.bestTime = 60000 + code * 1000;
    return row;
}

class CView_DBTest : public ::testing::Test {
protected:
    // The database files are built in the harness folder before CreateTestDatabase opens them
    // there. A failed ASSERT here keeps the test body from running, so the tests can use the
    // database without checking it.
    void SetUp() override {
        harness.MakeDocument();
        testsupport::BuildTestsDatabase(
            harness.folder.Path(),
            {"INSERT INTO TAB_VEICOLI (CODICE_VEICOLO, NOME_VEICOLO) VALUES (3, 'Kart'), "
             "(12, 'F3'), (5, 'GT')",
             "INSERT INTO TAB_PISTE (CODICE_PISTA, NOME_PISTA) VALUES (7, 'Monza')"});
        std::string error;
        database = CreateTestDatabase(harness.folder.Path(), "TlxTest_DB_20000", error);
        ASSERT_NE(database, nullptr) << error;
        // File times rise with the codes, so newest first means Newest, Middle, Oldest. Each row
        // has a vehicle of its own, which lets a vehicle criterion pick out single rows.
        AddTest(MakeRow(1, "Oldest", 3, 1700000000));
        AddTest(MakeRow(2, "Middle", 12, 1700100000));
        AddTest(MakeRow(3, "Newest", 5, 1700200000));
    }
    // The order matters: the view leaves its document, is destroyed, and only then does the
    // database go, because the view was given that raw pointer. The view may already be gone if
    // the test destroyed it itself.
    void TearDown() override {
        if (view) {
            Document().RemoveView(view.get());
        }
        view.reset();
        DestroyTestDatabase(database);
    }

    // The ASSERT ends this helper only, not the test that called it. The test is still marked as
    // failed.
    void AddTest(STestRow row) { ASSERT_EQ(database->GetRSDbProve()->Insert(&row), 1); }

    // The document the browser shows: the fake, unless the test calls UseWorkspaceDocument
    // before its first view because it needs what the document does itself (loading tests,
    // broadcasting hints, the animation).
    ITestsBrowserDocument& Document() {
        if (m_workspace) {
            return harness.Doc();
        }
        return fake;
    }
    // Must come before MakeView. Called later, it would make the removal in TearDown address a
    // document the view was never added to.
    void UseWorkspaceDocument() { m_workspace = true; }

    RecordingBrowser& MakeView() {
        if (view) {
            Document().RemoveView(view.get());
        }
        // The old view has to be destroyed before the new one is built. The assignment alone would
        // build the new one first, and it would read the profile before the old one had stored its
        // columns and splitter there.
        view.reset();
        view = std::make_unique<RecordingBrowser>(Document(), &host, nullptr, database);
        // The height of 700 is the base of the splitter calculations in the tests below.
        view->resize(1000, 700);
        Document().AddView(view.get());
        view->OnInitialUpdate();
        view->show();
        return *view;
    }

    // Reads the texts from the top row down. The column is the item's own index, so reordering the
    // columns on screen does not change what a test has to pass.
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> texts;
        CXListCtrl* list = view->GetTestList();
        for (int i = 0; i < list->GetItemCount(); ++i) {
            texts.push_back(list->GetItemText(i, column).toStdString());
        }
        return texts;
    }
    std::vector<std::string> SelectedNames() const {
        std::vector<std::string> names;
        CXListCtrl* list = view->GetTestList();
        // Starting at -1 includes row 0 in the search, and a negative result ends it. The names
        // therefore come in row order, not in the order of selection.
        for (int i = list->GetNextItem(-1, LVNI_SELECTED); i >= 0;
             i = list->GetNextItem(i, LVNI_SELECTED)) {
            names.push_back(list->GetItemText(i, 0).toStdString());
        }
        return names;
    }
    // For a name that is not listed this returns the row count, one past the last row, and not -1.
    // Callers must pass names they know to be in the list.
    int RowOf(const std::string& name) const {
        const auto names = Column(0);
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    }
    void SelectOnly(const std::vector<std::string>& names) {
        CXListCtrl* list = view->GetTestList();
        // Row -1 addresses all rows at once, which clears the old selection before the named rows
        // are added.
        list->SetItemState(-1, 0, LVIS_SELECTED);
        for (const std::string& name : names) {
            list->SetItemState(RowOf(name), LVIS_SELECTED, LVIS_SELECTED);
        }
    }
    // Controls carry their number as object name. The result is null if no button has that number,
    // and callers use it unchecked.
    QAbstractButton* Button(BrowserControl id) const {
        return view->findChild<QAbstractButton*>(QString::number(static_cast<int>(id)));
    }
    IProfile& Profile() { return *harness.app.GetProfile(); }

    // A loaded test registered as a row of the list.
    CTLX* LoadRegisteredTest(int32_t code, const std::string& name) {
        // The test is loaded first, because the row needs the file name and folder of the loaded
        // file. With the "/tests/" folder from MakeRow the row would name a different file. The
        // list is not refilled here: callers do that and then send the TestLoaded hint.
        CTLX* test = harness.LoadTest(name, name + ".tlx");
        // The file time lies after those of the three standard rows. Code 9 gives 1700300009, so
        // the loaded test sorts to the top.
        STestRow row = MakeRow(code, name, 3, 1700300000 + code);
        row.fileName = test->GetFileName();
        row.folder = test->GetFolderPath();
        AddTest(row);
        return test;
    }

    // Members are destroyed in reverse order, so the view goes before the host and the fake
    // document it refers to, and the harness with the application goes last.
    testsupport::DocumentHarness harness;
    FakeTestsBrowserDocument fake{harness.app};
    IDBFileTLX* database = nullptr;
    RecordingHost host;
    std::unique_ptr<RecordingBrowser> view;
    std::vector<testsupport::SReceivedHint> received;

private:
    bool m_workspace = false;
};

TEST_F(CView_DBTest, ListsEveryTestNewestFirstWithItsTexts) {
    // This row goes through the special cases of the texts: a name of 45 characters that is cut to
    // 39, a line break in the comment that becomes one space, and a best lap of 7 instead of the
    // usual 1000000 and more.
    STestRow named = MakeRow(4, std::string(45, 'L'), 12, 1700300000);
    named.comment = "wet\r\nthen dry";
    named.bestLap = 7;
    named.trackCode = 7;
    named.testTypeCode = 55;
    AddTest(named);
    MakeView();
    EXPECT_EQ(CView_DB::GetBrowser(), view.get());
    EXPECT_EQ(Column(0),
              (std::vector<std::string>{std::string(39, 'L'), "Newest", "Middle", "Oldest"}));
    EXPECT_EQ(Column(8), (std::vector<std::string>{"F3", "GT", "F3", "Kart"}));
    EXPECT_EQ(Column(10)[0], "Monza");
    EXPECT_EQ(Column(11)[0], "wet then dry");
    // The best lap fills two columns: 7 shows as 7 and 0, while the 1000003 of the next row shows
    // 1 in the second of them.
    EXPECT_EQ(Column(3)[0], "7");
    EXPECT_EQ(Column(4)[0], "0");
    EXPECT_EQ(Column(4)[1], "1");
    EXPECT_EQ(Column(7)[0], "");
    EXPECT_EQ(Column(13)[1], "Newest.tlx");
    // The item data is the code of the test, which ties a row to its record whatever the sort
    // order.
    EXPECT_EQ(view->GetTestList()->GetItemData(0), 4u);
    EXPECT_EQ(view->GetTestList()->GetItemImage(0), 21);
    view.reset();
    EXPECT_EQ(CView_DB::GetBrowser(), nullptr);
    EXPECT_TRUE(fake.views.empty()); // it left its document
}

TEST_F(CView_DBTest, RefillsKeepTheSelectionOnTheSameTests) {
    MakeView();
    SelectOnly({"Middle"});
    // The new row is the newest and takes row 0, so Middle moves from row 1 to row 2. A selection
    // kept by row number would now sit on Newest.
    AddTest(MakeRow(4, "Added", 3, 1700300000));
    view->FillTestList();
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Added", "Newest", "Middle", "Oldest"}));
    EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"Middle"}));

    const int32_t code = 4;
    // Now the rows move the other way: deleting the top row takes Oldest from row 3 to row 2.
    ASSERT_EQ(database->GetRSDbProve()->Delete(&code), 1);
    SelectOnly({"Oldest"});
    std::vector<std::string> paths;
    view->FillTestList(&paths);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Newest", "Middle", "Oldest"}));
    EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"Oldest"}));
    // The paths are folder and file name joined. They come in the opposite order to the rows of
    // the list, so they cannot be matched to rows by index.
    EXPECT_EQ(paths, (std::vector<std::string>{"/tests/Oldest.tlx", "/tests/Middle.tlx",
                                               "/tests/Newest.tlx"}));
}

TEST_F(CView_DBTest, CriteriaNarrowTheListAndHoldAtTheNextStart) {
    MakeView();
    // Codes and clause are given separately and must agree: the codes fill the tree, the clause
    // filters the list. Vehicles 3 and 12 leave out only Newest, which has vehicle 5.
    view->answer = CView_DB::SCriterionChoice{{3, 12}, "CODICE_VEICOLO = 3 OR CODICE_VEICOLO = 12"};
    view->OnSelectCriterion(CriterionKind::Vehicle);
    // Off: every test whatever the trees hold.
    EXPECT_EQ(Column(0).size(), 3u);
    // The clause can be built while the criteria are off, but the filter in use stays empty until
    // the box is ticked.
    EXPECT_EQ(view->GetSelectionFilter(), "");
    EXPECT_EQ(view->BuildSelectionClause(), "(CODICE_VEICOLO = 3 OR CODICE_VEICOLO = 12)");

    Button(BrowserControl::UseCriteria)->click();
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Middle", "Oldest"}));
    EXPECT_EQ(view->GetSelectionFilter(), view->BuildSelectionClause());
    EXPECT_EQ(Profile().GetUsaCriteriSelezione(), 1);
    CTreeCtrl* tree = view->GetCriterionTree(CriterionKind::Vehicle);
    ASSERT_EQ(tree->GetCount(), 2);
    EXPECT_EQ(tree->GetItemText(0), QStringLiteral("Kart"));
    EXPECT_EQ(tree->GetItemData(1), 12);

    // All three tests have type 1, so this second criterion removes no row. It is there to show
    // how two clauses are combined with AND.
    view->answer = CView_DB::SCriterionChoice{{1}, "CODICE_TIPOPROVA = 1"};
    view->OnSelectCriterion(CriterionKind::TestType);
    // The stored string holds the test type only, although the filter in use has both parts. The
    // vehicle choice must be kept separately, since the next view restores it too.
    EXPECT_EQ(Profile().GetStringaFiltri(), "(CODICE_TIPOPROVA = 1)");
    EXPECT_EQ(view->GetSelectionFilter(),
              "(CODICE_TIPOPROVA = 1) AND (CODICE_VEICOLO = 3 OR CODICE_VEICOLO = 12)");

    // A new view on the same profile keeps both restrictions.
    MakeView();
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Middle", "Oldest"}));
    EXPECT_EQ(view->GetCriterionCodes(CriterionKind::TestType), (std::vector<int32_t>{1}));
    EXPECT_TRUE(view->GetCriterionTree(CriterionKind::Vehicle)->isEnabled());
}

TEST_F(CView_DBTest, ACriteriaTreeWithMoreChoicesThanRowsScrollsToTheLast) {
    Profile().SetUsaCriteriSelezione(1);
    MakeView();
    // Codes 0 to 20 make 21 entries, so the last one has index 20.
    std::vector<int32_t> every(21);
    std::iota(every.begin(), every.end(), 0);
    view->answer = CView_DB::SCriterionChoice{every, ""};
    view->OnSelectCriterion(CriterionKind::TestType);
    CTreeCtrl* tree = view->GetCriterionTree(CriterionKind::TestType);
    ASSERT_EQ(tree->GetCount(), 21);
    // Without this the scroll check would prove nothing, because all the entries would already be
    // in view.
    ASSERT_LT(tree->GetVisibleCount(), 21);
    EXPECT_TRUE(tree->GetScrollBar()->isVisible());
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_End);
    EXPECT_EQ(tree->GetSelectedItem(), 20);
    CRect row;
    // Selecting the last entry is not enough: its row must also end inside the tree, and a point
    // in the middle of that row must lead back to entry 20.
    ASSERT_TRUE(tree->GetItemRect(20, &row, false));
    EXPECT_LE(row.bottom, tree->height());
    EXPECT_EQ(tree->HitTest(CPoint(20, row.CenterPoint().y)), 20);
}

TEST_F(CView_DBTest, AVehicleDeletedFromItsTableLeavesTheTree) {
    Profile().SetCriteriVehicle({5});
    Profile().SetUsaCriteriSelezione(1);
    MakeView();
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Newest"}));
    // The stored criterion still names vehicle 5 after its record is gone. The next view drops the
    // code, stores the empty choice and shows the "Show all" entry with data -1, so all three
    // tests are listed although the criteria are still on.
    const int32_t gt = 5;
    ASSERT_EQ(database->GetRSDbVeicoli()->Delete(&gt), 1);
    MakeView();
    CTreeCtrl* tree = view->GetCriterionTree(CriterionKind::Vehicle);
    ASSERT_EQ(tree->GetCount(), 1);
    EXPECT_EQ(tree->GetItemText(0), QStringLiteral("Show all"));
    EXPECT_EQ(tree->GetItemData(0), -1);
    // Starts with a value so that an empty result proves the getter replaced the contents.
    std::vector<int32_t> stored{99};
    Profile().GetCriteriVehicle(stored);
    EXPECT_TRUE(stored.empty());
    EXPECT_EQ(Column(0).size(), 3u);
}

TEST_F(CView_DBTest, ABadStoredFilterGivesAnEmptyList) {
    // No test of the fixture is named x, and the flag puts the stored string to use, so the new
    // view starts with no rows instead of falling back to the full list.
    Profile().SetStringaFiltri("NOME_PROVA = 'x'");
    Profile().SetUsaCriteriSelezione(1);
    MakeView();
    EXPECT_EQ(view->GetTestList()->GetItemCount(), 0);
}

TEST_F(CView_DBTest, LoadingShowsTheTabAndTheMarkAndUnloadingTakesThemAway) {
    UseWorkspaceDocument();
    MakeView();
    CTLX* test = LoadRegisteredTest(9, "Loaded");
    view->FillTestList();
    // The list is refilled before the hint, so the row of the test already exists when the view
    // reacts to it.
    harness.Doc().SendViewHint(nullptr, ViewHint::TestLoaded);
    CXTabCtrl* tabs = view->GetTabStrip();
    // Tab 0 belongs to the browser itself, so the first loaded test gets tab 1. The same number
    // opens its text, "1 - Loaded", which the strip then pads.
    ASSERT_EQ(tabs->GetItemCount(), 2);
    EXPECT_EQ(tabs->GetCurSel(), 1);
    TCITEM tab;
    tab.mask = TCIF_TEXT;
    ASSERT_TRUE(tabs->GetItem(1, &tab));
    EXPECT_EQ(tab.pszText, tabs->PadTabText("1 - Loaded", true));
    EXPECT_TRUE(view->IsLapPageShown());
    EXPECT_EQ(view->GetTestList()->GetItemImage(RowOf("Loaded")), 20);
    EXPECT_EQ(view->GetTestList()->GetItemImage(RowOf("Newest")), 21);

    // This hint goes back to the browser's own tab and brings the frame forward. The test stays
    // loaded and keeps its tab.
    harness.Doc().SendViewHint(nullptr, ViewHint::ShowTestLoader);
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_FALSE(view->IsLapPageShown());
    EXPECT_EQ(host.calls.back(), "ActivateFrame");

    // The Delete key leaves a loaded row alone; an unloaded one goes to the removal.
    SelectOnly({"Loaded"});
    // Key events need the focus on the list, because the Delete key is handled there.
    view->GetTestList()->setFocus();
    QTest::keyClick(view->GetTestList(), Qt::Key_Delete);
    EXPECT_TRUE(view->commands.empty());
    SelectOnly({"Newest"});
    QTest::keyClick(view->GetTestList(), Qt::Key_Delete);
    EXPECT_EQ(view->commands, (std::vector<std::string>{"Remove"}));

    (void)harness.Doc().RemoveLoadedTest(test);
    // The tab goes when the hint arrives, after the document has given up the test. The row stays
    // in the database and the list, and only its image changes back to 21.
    harness.Doc().SendViewHint(nullptr, ViewHint::TestUnloaded);
    EXPECT_EQ(tabs->GetItemCount(), 1);
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_EQ(view->GetTestList()->GetItemImage(RowOf("Loaded")), 21);
}

TEST_F(CView_DBTest, TheFirstCellShowsTheLoadedMarkOfItsTest) {
    UseWorkspaceDocument();
    MakeView();
    LoadRegisteredTest(9, "Loaded");
    view->FillTestList();
    harness.Doc().SendViewHint(nullptr, ViewHint::TestLoaded);
    view->SelectTab(0);
    CXListCtrl& list = *view->GetTestList();
    // A selected row is drawn highlighted, which would change the colours that are counted below.
    list.SetItemState(-1, 0, LVIS_SELECTED);
    listtest::Settle();
    const QImage image = listtest::Render(list);
    // The pixels of a colour where the row's image is drawn, before its name.
    const auto count = [&](int row, COLORREF colour) {
        // Counts the matching pixels in the first 24 columns of the cell over its full height.
        // That covers the image and leaves the other cells out.
        CRect cell;
        list.GetSubItemRect(row, 0, LVIR_BOUNDS, cell);
        int n = 0;
        for (int y = cell.top; y < cell.bottom; ++y) {
            for (int x = cell.left; x < cell.left + 24; ++x) {
                n += listtest::PixelAt(list, image, CPoint(x, y)) == colour ? 1 : 0;
            }
        }
        return n;
    };
    // Bitmap 147: image 20 a green page, image 21 a pale one with a grey edge.
    const COLORREF loadedFill = RGB(0x1E, 0x9E, 0x32);
    // Each kind of row is checked for its own colour and for the absence of the other's fill. The
    // limits of 40 and 20 pixels only ask for a clear presence, so small differences in drawing do
    // not matter.
    const COLORREF notLoadedFill = RGB(0xE0, 0xE0, 0xE0);
    const COLORREF notLoadedEdge = RGB(0x80, 0x80, 0x80);
    EXPECT_GT(count(RowOf("Loaded"), loadedFill), 40);
    EXPECT_EQ(count(RowOf("Loaded"), notLoadedFill), 0);
    for (const char* name : {"Newest", "Middle", "Oldest"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(count(RowOf(name), loadedFill), 0);
        EXPECT_GT(count(RowOf(name), notLoadedFill), 40);
        EXPECT_GT(count(RowOf(name), notLoadedEdge), 20);
    }
}

TEST_F(CView_DBTest, ButtonsAndContextMenuFollowTheSelectionAfterATimerTick) {
    UseWorkspaceDocument();
    MakeView();
    LoadRegisteredTest(9, "Loaded");
    view->FillTestList();
    harness.Doc().SendViewHint(nullptr, ViewHint::TestLoaded);
    view->SelectTab(0);
    // One selection with the results expected from it. The menu lists command ids in display
    // order, and the last number is how many tests the view has collected once the menu has been
    // asked for.
    struct SCase {
        const char* what;
        std::vector<std::string> rows;
        std::vector<bool> enabled; // open, close, properties, remove, export
        std::vector<int> menu;
        size_t collected;
    };
    // Opening, closing and properties need one row, and whether it is loaded decides between open
    // or remove and close. A mixed selection leaves only export, mail and the folder, and collects
    // no test although one of its rows is loaded.
    const SCase cases[] = {
        {"nothing", {}, {false, false, false, false, false}, {}, 0},
        {"unloaded",
         {"Newest"},
         {true, false, true, true, true},
         {cmd::kTestMenuOpen, cmd::kTestMenuProperties, cmd::kTestMenuDelete, cmd::kTestMenuExport,
          cmd::kMailTest, cmd::kOpenTestFolder},
         0},
        {"loaded",
         {"Loaded"},
         {false, true, true, false, true},
         {cmd::kTestMenuProperties, cmd::kTestMenuExport, cmd::kTestMenuClose, cmd::kMailTest,
          cmd::kOpenTestFolder},
         1},
        {"mixed",
         {"Loaded", "Newest"},
         {false, false, false, false, true},
         {cmd::kTestMenuExport, cmd::kMailTest, cmd::kOpenTestFolder},
         0},
    };
    std::vector<int> shown;
    // The hook takes the place of the menu on screen. It notes the entries and returns 0, which
    // means that nothing was chosen, so no command runs.
    CPopupMenu::SetAnswerHookForTests([&](const CPopupMenu& menu) {
        shown = menu.GetCommandIds();
        return 0;
    });
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SelectOnly(c.rows);
        // The buttons follow the selection on timer 12 and not at once, so the tick is fired by
        // hand before they are read.
        ASSERT_TRUE(platform::FireTimerForTests(view.get(), 12));
        const std::vector<BrowserControl> ids{
            BrowserControl::OpenTest, BrowserControl::CloseTest, BrowserControl::TestProperties,
            BrowserControl::RemoveTest, BrowserControl::ExportTest};
        for (size_t i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(Button(ids[i])->isEnabled(), c.enabled[i]) << i;
        }
        EXPECT_TRUE(Button(BrowserControl::ImportTest)->isEnabled());
        view->ShowTestListMenu(CPoint(0, 0));
        EXPECT_EQ(shown, c.menu);
        EXPECT_EQ(view->GetCollectedTests().size(), c.collected);
        // The main menu follows the same selection: export matches its button, and mail needs only
        // some row, loaded or not.
        EXPECT_EQ(view->IsMainMenuCommandEnabled(cmd::kExportTest), c.enabled[4]);
        EXPECT_EQ(view->IsMainMenuCommandEnabled(cmd::kMailTest), !c.rows.empty());
    }
    EXPECT_TRUE(platform::IsTimerSet(view.get(), 12));
    // The chosen entry runs its command.
    SelectOnly({"Newest"});
    CPopupMenu::SetAnswerHookForTests([](const CPopupMenu&) { return cmd::kTestMenuExport; });
    view->ShowTestListMenu(CPoint(0, 0));
    // The hook is global, so it is removed before the log is checked; otherwise it would answer
    // the menus of later tests as well.
    CPopupMenu::SetAnswerHookForTests({});
    EXPECT_EQ(view->commands, (std::vector<std::string>{"Export"}));
}

TEST_F(CView_DBTest, ColumnClicksSortByDateAndFlipTheDirection) {
    // Has the highest code but the oldest file time, so sorting by date gives a different order
    // from sorting by code.
    AddTest(MakeRow(4, "Early", 3, 1600000000));
    MakeView();
    CXListCtrl* list = view->GetTestList();
    CRect header;
    list->GetHeaderCtrl()->GetItemRect(1, &header);
    const QPoint centre(header.CenterPoint().x, header.CenterPoint().y);
    // The header is a scrolling widget whose mouse events arrive at its viewport, so the click is
    // sent there. The first click sorts oldest first and the second reverses it.
    QTest::mouseClick(list->GetHeaderCtrl()->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Early", "Oldest", "Middle", "Newest"}));
    QTest::mouseClick(list->GetHeaderCtrl()->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Newest", "Middle", "Oldest", "Early"}));
}

TEST_F(CView_DBTest, ColumnsAndSplitterAreStoredAtDestructionAndReadBack) {
    MakeView();
    CXListCtrl* list = view->GetTestList();
    for (int c = 0; c < CView_DB::kTestListColumnCount; ++c) {
        // A different width for each column shows that none are mixed up: column 3 must come back
        // as 43.
        list->SetColumnWidth(c, 40 + c);
    }
    std::vector<int> order(CView_DB::kTestListColumnCount);
    for (int c = 0; c < CView_DB::kTestListColumnCount; ++c) {
        // Reverses the order, so with 14 columns the first place holds column 13.
        order[static_cast<size_t>(c)] = CView_DB::kTestListColumnCount - 1 - c;
    }
    ASSERT_TRUE(list->SetColumnOrderArray(CView_DB::kTestListColumnCount, order.data()));

    // Drag the splitter far up: it stops 20 pixels below the trees' top.
    const CRect splitter = view->GetSplitterRect();
    QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(500, splitter.top + 1));
    // The moves to 70 and 60 both lie beyond the stop at 86, and the trees must still end there
    // after the release.
    QTest::mouseMove(view.get(), QPoint(500, 70));
    QTest::mouseMove(view.get(), QPoint(500, 86));
    QTest::mouseMove(view.get(), QPoint(500, 60));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(500, 60));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 to get the edge. The
    // position is a whole percentage of the height: 86 * 100 / 700 is 12.
    EXPECT_EQ(view->GetCriterionTree(CriterionKind::Track)->geometry().bottom() + 1, 86);
    EXPECT_EQ(view->GetSplitterPosition(), 86 * 100 / 700);
    // Widths, order and splitter position are written to the profile when the view is destroyed,
    // so the profile is read only after this.
    view.reset();

    std::vector<int32_t> widths;
    Profile().GetLarghezzaColonneDB(widths);
    ASSERT_EQ(widths.size(), 14u);
    EXPECT_EQ(widths[3], 43);
    std::vector<int32_t> storedOrder;
    Profile().GetOrdineColonneDB(storedOrder);
    EXPECT_EQ(std::vector<int>(storedOrder.begin(), storedOrder.end()), order);

    ISalvaDatiDB* settings = Profile().GetCurrentLayout()->GetDatabaseWindow()->GetSettingsDB();
    EXPECT_EQ(settings->GetSeparatorPosition(), 12);

    MakeView();
    EXPECT_EQ(view->GetSplitterPosition(), 30); // a stored 12 reads as 30
    std::vector<int> readOrder(CView_DB::kTestListColumnCount);
    ASSERT_TRUE(
        view->GetTestList()->GetColumnOrderArray(readOrder.data(), CView_DB::kTestListColumnCount));
    EXPECT_EQ(readOrder, order);
}

TEST_F(CView_DBTest, AStoredSplitterAboveSeventyReadsSeventy) {
    Profile().GetCurrentLayout()->GetDatabaseWindow()->GetSettingsDB()->SetSeparatorPosition(90);
    MakeView();
    EXPECT_EQ(view->GetSplitterPosition(), 70);
    // The stored 90 is limited to 70, which puts the splitter at 700 * 70 / 100 = 490 pixels.
    EXPECT_EQ(view->GetSplitterRect().top, 700 * 70 / 100);
}

TEST_F(CView_DBTest, FirstRunColumnsAreSizedToTheirContent) {
    // Two widths for fourteen columns, one of them negative: the view does not apply such a list
    // and sizes every column from its content.
    Profile().SetLarghezzaColonneDB({-4, 2000});
    MakeView();
    CXListCtrl* list = view->GetTestList();
    // Sized to content, no longer the 150 they started with.
    for (int c = 0; c < CView_DB::kTestListColumnCount; ++c) {
        SCOPED_TRACE(c);
        EXPECT_NE(list->GetColumnWidth(c), 150);
        EXPECT_GT(list->GetColumnWidth(c), 0);
    }
}

TEST_F(CView_DBTest, ActivationReachesTheFrameAndTheOtherViews) {
    UseWorkspaceDocument();
    MakeView();
    std::vector<testsupport::SReceivedHint> log;
    testsupport::RecordingView other("other", log);
    harness.Doc().AddView(&other);
    // Making the view may already have called the host, so the log is cleared to leave only the
    // two activations.
    host.calls.clear();
    view->OnActivateView(true);
    view->OnActivateView(false);
    // The recording view is local and must leave the document before it goes out of scope.
    harness.Doc().RemoveView(&other);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Toolbar on", "RefillMainMenu", "Toolbar off",
                                                    "RefillMainMenu"}));
    // The document tells every view of the new delta curves first, then of the activation.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].hint, ViewHint::DeltaCurvesRecomputed);
    EXPECT_EQ(log[0].sender, nullptr);
    EXPECT_EQ(log[1].hint, ViewHint::ViewActivated);
    EXPECT_EQ(log[1].sender, view.get());
}

TEST_F(CView_DBTest, TheCloseMarkOfATabReachesTheView) {
    MakeView();
    // Sends the tab strip's own message with tab 1, so the step from the strip to the view is
    // checked without drawing or hitting a close mark.
    SendMessage(view.get(), CXTabCtrl::CloseTabMessage(), 1, 0);
    EXPECT_EQ(view->commands, (std::vector<std::string>{"CloseTab"}));
}

} // namespace

namespace {

// The view is made by its registered class here and not by MakeView, so the fixture's own view
// stays empty and the test deletes the new one itself.
TEST_F(CView_DBTest, TheRegisteredClassMakesTheBrowserForTheDocument) {
    testdb::RegisterBrowserViewClass();
    const CRuntimeClass* runtimeClass = platform::FindRuntimeClass("CView_DB");
    ASSERT_NE(runtimeClass, nullptr);
    std::vector<CView_DB*> told;
    // The observer is told of the view when it is made and gets null when it goes, which gives the
    // two entries checked below. It holds a reference to a local vector, so it must be cleared
    // before the test ends.
    CView_DB::SetBrowserObserver([&](CView_DB* browser) { told.push_back(browser); });
    QWidget frame;
    CCreateContext context;
    context.m_pCurrentDoc = &harness.Doc();
    QWidget* made = runtimeClass->CreateView(&frame, &context);
    ASSERT_NE(made, nullptr);
    CView_DB* const browser = CView_DB::GetBrowser();
    EXPECT_EQ(made, browser);
    EXPECT_TRUE(harness.Doc().HasView(CView_DB::GetBrowser()));
    // Deleted before its parent frame. A Qt child removes itself from its parent, so the frame
    // does not delete it a second time.
    delete made;
    CView_DB::SetBrowserObserver({});
    EXPECT_EQ(CView_DB::GetBrowser(), nullptr);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[0], nullptr);
    EXPECT_EQ(told[1], nullptr);
    EXPECT_TRUE(harness.Doc().GetViews().empty());
    // Without a context there is no document to show, and the result is null instead of a view
    // without one.
    EXPECT_EQ(runtimeClass->CreateView(&frame, nullptr), nullptr);
    // A document the browser cannot show gets no browser.
    CDocument other;
    context.m_pCurrentDoc = &other;
    EXPECT_EQ(runtimeClass->CreateView(&frame, &context), nullptr);
    EXPECT_EQ(CView_DB::GetBrowser(), nullptr);
}

} // namespace

namespace {

TEST_F(CView_DBTest, TextsComeFromTheFormsLanguageTable) {
    testsupport::TempDir languages;
    testsupport::WriteLanguageFile(
        languages.Path(), "it.lng", 1, "Italiano", "ITA",
        {{"IDD_FORM_DB",
          {{"1491", "Apri prova"},
           {"MSG_TESTDATABASE", "Database prove"},
           {"IDS_10135_TESTNAME", "Nome prova"},
           {"MSG_NOSELECTION", "Mostra tutto"}}},
         {"IDR_DX_TEST_DATABASE", {{std::to_string(cmd::kTestMenuExport), "Esporta prova"}}}});
    lang::SetLanguageFolder(languages.Path());
    // The number matches the one written into the language file above. Folder, language and filler
    // are set before the tables are loaded, and the view is made last so that its texts are filled
    // from them.
    lang::SetCurrentLanguage(1);
    lang::InstallWidgetFiller();
    ASSERT_NE(__LANG_Init_ALL(2), 0);
    MakeView();
    EXPECT_EQ(Button(BrowserControl::OpenTest)->text(), QStringLiteral("Apri prova"));
    // The form's table has no text for this button, so it keeps its built-in one. The menu entry
    // for the same command is translated, because menus have a table of their own keyed by command
    // id.
    EXPECT_EQ(Button(BrowserControl::ExportTest)->text(), QStringLiteral("Export test"));
    TCITEM tab;
    tab.mask = TCIF_TEXT;
    ASSERT_TRUE(view->GetTabStrip()->GetItem(0, &tab));
    EXPECT_EQ(tab.pszText, "Database prove");
    EXPECT_EQ(view->GetTestList()->model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("Nome prova"));
    EXPECT_EQ(view->GetCriterionTree(CriterionKind::Track)->GetItemText(0),
              QStringLiteral("Mostra tutto"));
    std::string exportText;
    CPopupMenu::SetAnswerHookForTests([&](const CPopupMenu& menu) {
        exportText = menu.GetMenuText(cmd::kTestMenuExport);
        return 0;
    });
    // A row must be selected, because with no selection the menu has no entries to read a text
    // from.
    SelectOnly({"Newest"});
    view->ShowTestListMenu(CPoint(0, 0));
    CPopupMenu::SetAnswerHookForTests({});
    EXPECT_EQ(exportText, "Esporta prova");
    // The view goes before the tables that gave it its texts. Filler and language are global and
    // are reset so that the next test starts with the built-in texts.
    view.reset();
    __LANG_Quit_ALL();
    lang::SetDialogFiller(nullptr);
    lang::ResetForTests();
}

// The document's animation timer lives on the browser's window: each tick runs the document's
// step and starts the timer again; the Animation command stops it.
TEST_F(CView_DBTest, TheAnimationTimerTicksTheDocumentUntilItStops) {
    UseWorkspaceDocument();
    // Connects the document to the view: the document asks the application's link for a timer, and
    // the link sets it on the browser's window. The other members return fixed values, as only the
    // timers matter here.
    class ViewLink : public ITestsBrowserLink {
    public:
        explicit ViewLink(CView_DB& view) : m_view(view) {}
        void SelectTab(int) override {}
        int GetSelectedTab() const override { return 0; }
        std::string GetSelectionFilter() const override { return {}; }
        void SetBrowserTimer(int id, int ms) override { m_view.SetDocumentTimer(id, ms); }
        void KillBrowserTimer(int id) override { m_view.KillDocumentTimer(id); }

    private:
        CView_DB& m_view;
    };
    MakeView();
    ViewLink link(*view);
    harness.app.testsBrowser = &link;
    testsupport::RecordingView hints("hints", received);
    harness.Doc().AddView(&hints);
    harness.Doc().ToggleAnimation();
    ASSERT_TRUE(platform::IsTimerSet(view.get(), CView_DB::kAnimationTimerId));
    // Starting the animation may already send hints, so they are dropped to leave only those of
    // the tick.
    received.clear();
    ASSERT_TRUE(platform::FireTimerForTests(view.get(), CView_DB::kAnimationTimerId));
    EXPECT_TRUE(std::any_of(received.begin(), received.end(),
                            [](const auto& r) { return r.hint == ViewHint::CursorMoved; }));
    // The timer must be set again after the tick, or the animation would stop after one step.
    EXPECT_TRUE(platform::IsTimerSet(view.get(), CView_DB::kAnimationTimerId));
    harness.Doc().ToggleAnimation();
    EXPECT_FALSE(platform::IsTimerSet(view.get(), CView_DB::kAnimationTimerId));
    harness.Doc().RemoveView(&hints);
    // The application holds a plain pointer to the local link, so it is cleared before the link
    // goes out of scope.
    harness.app.testsBrowser = nullptr;
}

} // namespace

namespace {

TEST_F(CView_DBTest, ItsTimersAreStoppedBeforeItTellsItIsGone) {
    constexpr std::array<UINT, 4> kTimers{10, 12, 20, CView_DB::kAnimationTimerId};
    MakeView();
    // The other three timers run once the view is made. This one is started only on request, so it
    // is set by hand.
    view->SetDocumentTimer(CView_DB::kAnimationTimerId, 100);
    // Kept separately because unique_ptr::reset empties the pointer before it deletes the object.
    // Inside the observer view.get() would already be null.
    const QObject* const window = view.get();
    for (const UINT id : kTimers) {
        ASSERT_TRUE(platform::IsTimerSet(window, id)) << id;
    }
    std::vector<UINT> runningAtTheEnd;
    // Set after the view is made, so only its end is reported. Null is the sign that the browser
    // is gone, and a timer still running then could fire on a window that is being taken down.
    CView_DB::SetBrowserObserver([&](CView_DB* browser) {
        if (browser != nullptr) {
            return;
        }
        // Still a whole window here: its timer table is among its children.
        for (const UINT id : kTimers) {
            if (platform::IsTimerSet(window, id)) {
                runningAtTheEnd.push_back(id);
            }
        }
    });
    // Same order as in TearDown: the view leaves the document first, then it is destroyed, and
    // that calls the observer.
    Document().RemoveView(view.get());
    view.reset();
    CView_DB::SetBrowserObserver({});
    EXPECT_TRUE(runningAtTheEnd.empty());
}

} // namespace
