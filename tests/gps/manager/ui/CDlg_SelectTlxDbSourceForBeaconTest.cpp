/*
 * Tests the dialog that picks a recorded test as beacon source, covering its list, sorting,
 * selection, layout and failure to load the chosen file. The fixture passes the dialog a map of
 * five rows, while driver and track names come from a small database built by SQL in a temporary
 * folder. Codes() reads the test codes from the grid rows, so the tests compare orders without
 * depending on the texts. The sort order passes through the global manager and its INI file, which
 * one test follows over a simulated restart.
 */
#include "gps/manager/ui/CDlg_SelectTlxDbSourceForBeacon.h"

#include "base/CGestioneLingue.h"
#include "controls/CVEKGridCtrl.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "platform/ColorRef.h"
#include "platform/IniFile.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/SystemLook.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/odbc/OdbcError.h"
#include "platform/ui/CRuntimeDlg.h"
#include "support/FakeUiServices.h"
#include "support/GridTestSupport.h"
#include "support/TempDir.h"
#include "support/TestsDb.h"
#include "testdb/CDBFileTLX.h"
#include "testdb/IDBFileTLX.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using gridtest::CellCentre;
using gridtest::Click;

// Builds one source row. Its folder does not exist, so any attempt to load the file fails, which
// one test below relies on.
STestRow TlxRow(std::int32_t code, const char* name, std::int32_t driver, std::int32_t track,
                std::int64_t fileTime) {
    STestRow row;
    row.code = code;
    row.testName = name;
    row.driverCode = driver;
    row.trackCode = track;
    row.fileTime = fileTime;
    row.folder = "/nowhere/";
    row.fileName = std::string(name) + ".tlx";
    return row;
}

// Holds the source rows, the database and the dialog of one test. The rows are keyed by code in a
// std::map, so their source order is 10, 11, 12, 13, 14 and code 10 + n stands in grid row n + 1
// until a sort.
class DlgTlxBeacon : public ::testing::Test {
public:
    void SetUp() override {
        DestroyGPSManagerGlobal();
        platform::IniFlushCache();
        SGpsManagerContext context;
        context.programFolder = m_program.Path();
        context.iniFileName = "QZ2Analysis.ini";
        SetGPSManagerContext(std::move(context));
        m_owner.resize(1000, 800);
        m_owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_owner));
        // Names with quotes and letter case differences, one empty, one long.
        m_rows[10] = TlxRow(10, "beta", 1, 2, 300);
        // Code 11 is the row most tests look at: driver 2 and track 1, which the names below turn
        // into bianchi and Monza.
        m_rows[11] = TlxRow(11, "Alpha 'quoted'", 2, 1, 100);
        m_rows[12] = TlxRow(12, "", 1, 1, 200);
        m_rows[13] =
            TlxRow(13, "gamma \"x\" with a rather long name that goes on and on", 3, 2, 400);
        // Shares the file time 100 with code 11, which makes a tie in the date column, and differs
        // from that name in letter case.
        m_rows[14] = TlxRow(14, "ALPHA", 2, 2, 100);
        // The names by code come from the tests database.
        BuildDatabase(Names());
    }
    // One name starts with a small letter, so a driver sort that minds letter case would put
    // bianchi behind Rossi and Verdi.
    static std::vector<std::string> Names() {
        return {"INSERT INTO TAB_PILOTI (CODICE_PILOTA, NOME_PILOTA) VALUES "
                "(1, 'Rossi'), (2, 'bianchi'), (3, 'Verdi');",
                "INSERT INTO TAB_PISTE (CODICE_PISTA, NOME_PISTA) VALUES "
                "(1, 'Monza'), (2, 'Imola');"};
    }
    void TearDown() override {
        m_dialog.reset();
        // The dialog was given this database pointer, so it is destroyed before the database is.
        DestroyTestDatabase(m_database);
        DestroyGPSManagerGlobal();
        SetGPSManagerContext({});
        CGestioneLingue::DeleteAllInstances();
        lang::ResetForTests();
    }
    // Replaces the current database with one made from the given SQL in the same folder. An empty
    // list of statements gives a database without these names.
    void BuildDatabase(const std::vector<std::string>& sql) {
        DestroyTestDatabase(m_database);
        // Cleared before anything can fail, so that TearDown never destroys the old database a
        // second time.
        m_database = nullptr;
        testsupport::BuildTestsDatabase(m_databaseFolder.Path(), sql);
        std::string error;
        m_database = CreateTestDatabase(m_databaseFolder.Path(), "TlxTest_DB_20000", error);
        ASSERT_NE(m_database, nullptr) << error;
    }
    CDlg_SelectTlxDbSourceForBeacon& Open() {
        m_dialog = std::make_unique<CDlg_SelectTlxDbSourceForBeacon>(&m_owner, m_database, m_rows,
                                                                     &m_owner);
        EXPECT_TRUE(m_dialog->CreateChild(CDlg_SelectTlxDbSourceForBeacon::kTemplateId, &m_owner,
                                          nullptr, 1));
        m_dialog->show();
        return *m_dialog;
    }
    template <class T> T* Control(int id) const {
        return m_dialog->findChild<T*>(QString::number(id));
    }
    void ClickCell(int row, int col) {
        CVEKGridCtrl& grid = *m_dialog->GetGrid();
        Click(grid, CellCentre(grid, row, col));
        QApplication::processEvents();
    }
    std::vector<std::int32_t> Codes() const {
        std::vector<std::int32_t> codes;
        CVEKGridCtrl& grid = *m_dialog->GetGrid();
        for (int row = 1; row < grid.GetRowCount(); ++row) {
            // The item data of column 0 holds the test code and travels with its row when the grid
            // is sorted.
            codes.push_back(static_cast<std::int32_t>(grid.GetItemData(row, 0)));
        }
        return codes;
    }

    testsupport::TempDir m_program;
    testsupport::TempDir m_databaseFolder;
    // Owned by the fixture although it is a raw pointer: BuildDatabase and TearDown release it
    // through DestroyTestDatabase. Null stands for no database.
    IDBFileTLX* m_database = nullptr;
    testsupport::FakeUiServices m_ui;
    QWidget m_owner;
    std::map<std::int32_t, STestRow> m_rows;
    // Declared after m_owner, so it is destroyed before its Qt parent.
    std::unique_ptr<CDlg_SelectTlxDbSourceForBeacon> m_dialog;
};

TEST_F(DlgTlxBeacon, OpensWithTheRowsTheirTextsAndOkDisabled) {
    Open();
    using D = CDlg_SelectTlxDbSourceForBeacon;
    EXPECT_EQ(m_dialog->windowTitle(), "Select Source for Beacon by Test");
    EXPECT_FALSE(Control<QPushButton>(D::kOk)->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(D::kExit)->isVisible());
    // The criteria button and the preview controls exist in this dialog too, but they must stay
    // hidden.
    EXPECT_FALSE(Control<QPushButton>(D::kSelectCriteria)->isVisible());
    EXPECT_FALSE(Control<QWidget>(D::kPreviewMessage)->isVisible());
    EXPECT_FALSE(Control<QWidget>(D::kPreviewGroup)->isVisible());
    CVEKGridCtrl& grid = *m_dialog->GetGrid();
    EXPECT_EQ(grid.objectName(), "1038");
    ASSERT_EQ(grid.GetColumnCount(), 5);
    // The degree sign is not ASCII, so the comparison below decodes these texts as UTF-8.
    const char* headers[] = {"N°", "Test name", "Driver", "Track", "File date"};
    for (int col = 0; col < 5; ++col) {
        EXPECT_EQ(grid.GetItemText(0, col), QString::fromUtf8(headers[col]));
    }
    EXPECT_EQ(Codes(), (std::vector<std::int32_t>{10, 11, 12, 13, 14}));
    EXPECT_EQ(grid.GetItemText(1, 0), "1");
    EXPECT_EQ(grid.GetItemText(2, 1), "Alpha 'quoted'");
    // Row 2 is code 11. Its driver code 2 and track code 1 were turned into names through the
    // database.
    EXPECT_EQ(grid.GetItemText(2, 2), "bianchi");
    EXPECT_EQ(grid.GetItemText(2, 3), "Monza");
    EXPECT_FALSE(grid.GetItemText(2, 4).isEmpty());
}

TEST_F(DlgTlxBeacon, AClickSelectsARowInTheHighlightAndEnablesOk) {
    Open();
    ClickCell(2, 1);
    EXPECT_EQ(m_dialog->GetSelectedCode(), 11);
    EXPECT_TRUE(Control<QPushButton>(CDlg_SelectTlxDbSourceForBeacon::kOk)->isEnabled());
    CVEKGridCtrl& grid = *m_dialog->GetGrid();
    // The click was in column 1 and the check is in column 3, so the highlight has to cover more
    // than the clicked cell.
    EXPECT_EQ(grid.GetItemBkColour(2, 3), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(grid.GetItemFgColour(2, 3), RGB(255, 255, 255));
    // The arrow-key message moves the choice; the previous row turns white on black.
    static const UINT keyMessage = RegisterWindowMessage(gdi::kMsgGridKeyUpDown);
    // The first argument is the row to choose. Row 4 holds code 13.
    SendMessage(m_dialog.get(), keyMessage, 4, 0);
    EXPECT_EQ(m_dialog->GetSelectedCode(), 13);
    EXPECT_EQ(grid.GetItemBkColour(2, 3), RGB(255, 255, 255));
    EXPECT_EQ(grid.GetItemFgColour(2, 3), RGB(0, 0, 0));
    EXPECT_EQ(grid.GetItemBkColour(4, 1), GetSysColor(COLOR_HIGHLIGHT));
    // A row past the end changes nothing.
    SendMessage(m_dialog.get(), keyMessage, 40, 0);
    EXPECT_EQ(m_dialog->GetSelectedCode(), 13);
}

TEST_F(DlgTlxBeacon, OkReturnsAcceptedAndExitRejected) {
    struct Case {
        const char* what;
        bool choose;
        int button;
        int expect;
    };
    const Case cases[] = {
        {"OK after a choice", true, CDlg_SelectTlxDbSourceForBeacon::kOk, QDialog::Accepted},
        {"Exit after a choice", true, CDlg_SelectTlxDbSourceForBeacon::kExit, QDialog::Rejected},
        {"Exit without one", false, CDlg_SelectTlxDbSourceForBeacon::kExit, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        if (c.choose) {
            // Row 3 holds code 12, the test with the empty name, which can be chosen like the
            // others.
            ClickCell(3, 2);
        }
        Control<QPushButton>(c.button)->click();
        QApplication::processEvents();
        EXPECT_EQ(m_dialog->result(), c.expect);
        // Leaving by Exit does not clear the choice, so the code is still 12 there. Without a
        // choice it is -1, and callers must go by the result to tell acceptance.
        EXPECT_EQ(m_dialog->GetSelectedCode(), c.choose ? 12 : -1);
    }
}

TEST_F(DlgTlxBeacon, ADoubleClickPressesOk) {
    Open();
    CVEKGridCtrl& grid = *m_dialog->GetGrid();
    // Row 5 holds code 14. No single click comes before, so the double click itself has to make
    // the choice.
    const CPoint at = CellCentre(grid, 5, 1);
    auto [widget, local] = gridtest::Target(grid, at);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, local);
    QApplication::processEvents();
    EXPECT_EQ(m_dialog->GetSelectedCode(), 14);
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
}

TEST_F(DlgTlxBeacon, SortingTwiceReversesAndKeepsTheChosenTest) {
    Open();
    ClickCell(1, 1); // code 10, "beta"
    struct Step {
        int col;
        std::vector<std::int32_t> order;
    };
    // Text columns ignore letter case and keep equal names in the source order; the dates
    // compare as times; column 0 is the source order.
    const Step steps[] = {
        {1, {12, 14, 11, 10, 13}}, {1, {13, 10, 11, 14, 12}}, {2, {11, 14, 10, 12, 13}},
        {3, {10, 13, 14, 11, 12}}, {4, {11, 14, 12, 10, 13}}, {4, {13, 10, 12, 14, 11}},
        {0, {10, 11, 12, 13, 14}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.col);
        ClickCell(0, s.col);
        EXPECT_EQ(Codes(), s.order);
        // Code 10 changes its row from step to step, so the choice must be tied to the test and
        // not to the position.
        EXPECT_EQ(m_dialog->GetSelectedCode(), 10);
        EXPECT_TRUE(Control<QPushButton>(CDlg_SelectTlxDbSourceForBeacon::kOk)->isEnabled());
    }
}

TEST_F(DlgTlxBeacon, TheListOpensInTheOrderLastSortedAlsoAfterARestart) {
    Open();
    ClickCell(0, 3);
    ClickCell(0, 3); // track descending
    // Ascending by track gives Imola with 10, 13, 14 and then Monza with 11, 12. The second click
    // reverses this to 12, 11, 14, 13, 10.
    const std::vector<std::int32_t> sorted = Codes();
    m_dialog.reset();
    // The restart is played in this order: save the settings, destroy the manager, then empty the
    // INI cache. The new manager must then find the sort column in the file, since no copy in
    // memory is left.
    ASSERT_TRUE(GetGPSManagerGlobal()->SaveGridSortSettings());
    DestroyGPSManagerGlobal();
    platform::IniFlushCache();
    SGpsManagerContext context;
    // The same folder and INI name as in SetUp, or the saved settings would not be found.
    context.programFolder = m_program.Path();
    context.iniFileName = "QZ2Analysis.ini";
    SetGPSManagerContext(std::move(context));
    EXPECT_EQ(GetGPSManagerGlobal()->GetGridSort().testColumn, 3);
    Open();
    EXPECT_EQ(Codes(), sorted);
    EXPECT_EQ(sorted, (std::vector<std::int32_t>{12, 11, 14, 13, 10}));
}

TEST_F(DlgTlxBeacon, AnEmptyListLeavesOkDisabled) {
    m_rows.clear();
    Open();
    // The one row is the header.
    EXPECT_EQ(m_dialog->GetGrid()->GetRowCount(), 1);
    // There is no row 1 to hit, so the click must choose nothing and OK must stay disabled.
    ClickCell(1, 1);
    EXPECT_FALSE(Control<QPushButton>(CDlg_SelectTlxDbSourceForBeacon::kOk)->isEnabled());
    std::string name;
    SXYZ point;
    EXPECT_FALSE(m_dialog->GetBeaconFromTest(name, point));
}

TEST_F(DlgTlxBeacon, ADraggedColumnKeepsItsShareOverAResize) {
    Open();
    CVEKGridCtrl& grid = *m_dialog->GetGrid();
    // Stands in for the user's drag. The shares are taken after the widening, so they describe the
    // changed layout and not the default one.
    grid.SetColumnWidth(1, grid.GetColumnWidth(1) + 120);
    const double share = static_cast<double>(grid.GetColumnWidth(1)) / grid.width();
    const double other = static_cast<double>(grid.GetColumnWidth(2)) / grid.width();
    m_dialog->resize(m_dialog->width() + 300, m_dialog->height());
    QApplication::processEvents();
    // The tolerance allows for rounding to whole pixels, as 0.005 of a grid 1000 pixels wide is 5
    // pixels.
    EXPECT_NEAR(static_cast<double>(grid.GetColumnWidth(1)) / grid.width(), share, 0.005);
    EXPECT_NEAR(static_cast<double>(grid.GetColumnWidth(2)) / grid.width(), other, 0.005);
}

TEST_F(DlgTlxBeacon, AChosenTestThatCannotBeLoadedIsToldAndGivesNoBeacon) {
    Open();
    ClickCell(2, 1); // "/nowhere/Alpha 'quoted'.tlx" does not exist
    // Name and point get recognisable values, so that the checks below can show a failed load
    // leaving the caller's variables as they were.
    std::string name = "unchanged";
    SXYZ point;
    point.Set(1, 2, 3);
    EXPECT_FALSE(m_dialog->GetBeaconFromTest(name, point));
    ASSERT_EQ(m_ui.messages.size(), 1U);
    // The message must name the full path, made of the row's folder and file name.
    EXPECT_NE(m_ui.messages[0].text.find("/nowhere/Alpha 'quoted'.tlx"), std::string::npos)
        << m_ui.messages[0].text;
    EXPECT_EQ(name, "unchanged");
    EXPECT_EQ(point.x, 1);
}

} // namespace

namespace {

TEST_F(DlgTlxBeacon, TheNamesByCodeAreReadFromTheTestsDatabase) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        const char* driver; // of test 11: driver 2, track 1
        const char* track;
    };
    // Each case prepares the database and opens the dialog anew. A name that cannot be found or
    // read leaves its cell empty, and the row is still listed.
    const Case cases[] = {
        {"the names of the database", [] {}, "bianchi", "Monza"},
        {"renamed in the database",
         [this] {
             // Doubling the quote is the SQL way to write one within a text, so the stored name is
             // O'Neill "Jr".
             BuildDatabase({"INSERT INTO TAB_PILOTI (CODICE_PILOTA, NOME_PILOTA) VALUES (2, "
                            "'O''Neill \"Jr\"');",
                            "INSERT INTO TAB_PISTE (CODICE_PISTA, NOME_PISTA) VALUES (1, 'Spa');"});
         },
         "O'Neill \"Jr\"", "Spa"},
        {"codes the database does not hold", [this] { BuildDatabase({}); }, "", ""},
        {"a drivers table that cannot be read",
         [this] {
             BuildDatabase(Names());
             // The connection is reached through the concrete class, since the fixture holds just
             // the interface pointer.
             auto* database = dynamic_cast<CDBFileTLX*>(m_database);
             ASSERT_NE(database, nullptr);
             platform::odbc::OdbcError odbcError;
             // Dropping the drivers table alone must cost the driver name and nothing more, so
             // Monza is still expected for the track.
             ASSERT_TRUE(database->Connection().ExecuteScript("DROP TABLE TAB_PILOTI;", &odbcError))
                 << odbcError.message;
         },
         "", "Monza"},
        {"no database",
         [this] {
             DestroyTestDatabase(m_database);
             m_database = nullptr;
         },
         "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        Open();
        CVEKGridCtrl& grid = *m_dialog->GetGrid();
        // The texts below are read from row 2, so the test first makes sure that it is code 11 and
        // that no earlier sort has moved it.
        ASSERT_EQ(grid.GetItemData(2, 0), 11);
        EXPECT_EQ(grid.GetItemText(2, 2).toStdString(), c.driver);
        EXPECT_EQ(grid.GetItemText(2, 3).toStdString(), c.track);
        // Missing names are not reported to the user in a message box.
        EXPECT_TRUE(m_ui.messages.empty());
    }
}

TEST_F(DlgTlxBeacon, IsLaidOutInDialogUnits) {
    Open();
    using D = CDlg_SelectTlxDbSourceForBeacon;
    // The template's size, and the margin and button height of 7 and 14 units.
    const QRect expected = platform::DialogUnitsToPixels(0, 0, D::kWidthUnits, D::kHeightUnits);
    EXPECT_EQ(m_dialog->size(), expected.size());
    const QRect margin = platform::DialogUnitsToPixels(0, 0, 7, 7);
    const QRect button = platform::DialogUnitsToPixels(0, 0, 50, 14);
    // A conversion that gave zero would let the margin checks pass without proving anything.
    ASSERT_GT(margin.width(), 0);
    const QRect grid = m_dialog->GetGrid()->geometry();
    EXPECT_EQ(grid.topLeft(), QPoint(margin.width(), margin.height()));
    // QRect::right() is left + width - 1, so adding 1 gives the true edge. The same holds for
    // bottom() below.
    EXPECT_EQ(grid.right() + 1, m_dialog->width() - margin.width());
    for (const int id : {D::kOk, D::kExit}) {
        SCOPED_TRACE(id);
        const QRect at = Control<QPushButton>(id)->geometry();
        EXPECT_EQ(at.size(), button.size());
        EXPECT_EQ(at.bottom() + 1, m_dialog->height() - margin.height());
        // The gap between the grid and the buttons is one margin, the same as between the buttons
        // and the lower edge.
        EXPECT_EQ(grid.bottom() + 1 + margin.height(), at.top());
    }
    EXPECT_LT(Control<QPushButton>(D::kOk)->geometry().right(),
              Control<QPushButton>(D::kExit)->geometry().left());
}

} // namespace
