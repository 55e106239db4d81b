/*
 * Runs the grid control in a shown window whose parent records the notifications it gets and can
 * answer them. Make builds the grid and has to come before Define, which sets up the columns, and
 * the kind of a column decides the class of the cells below the header. The tests then act through
 * the grid's methods or through simulated mouse and key input. They check the stored state, the
 * pixels of a grabbed image and the codes the parent noted. What the grid posts instead of sending
 * arrives only after the event loop has run.
 */
#include "controls/CVEKGridCtrl.h"

#include "controls/CVEKGridCellCheck.h"
#include "controls/CVEKGridCellCombo.h"
#include "controls/CVEKGridCellDialog.h"
#include "controls/CVEKGridCellNoEdit.h"
#include "controls/CVEKGridCellText.h"
#include "platform/gdi/SystemLook.h"
#include "platform/ui/WindowRelations.h"
#include "support/GridTestSupport.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

#include <typeinfo>

using gridtest::CellCentre;
using gridtest::Click;
using gridtest::NotifyParent;

namespace {

// The state colours of the lap split-time confirmation dialog.
constexpr std::array<std::uint32_t, 5> kStateColours = {5949695, 16777215, 65535, 16764879,
                                                        13158600};

// Each column gets the same five state colours, so tests can look up an expected row colour in
// kStateColours whatever the column. The kind may be one the grid doesn't know, which a test below
// uses.
CVEKGridCtrl::SColumnDef Column(const char* header, int weight, int kind) {
    CVEKGridCtrl::SColumnDef d;
    d.headerText = header;
    d.widthWeight = weight;
    d.cellKind = static_cast<std::uint32_t>(kind);
    d.stateValues = kStateColours;
    return d;
}

// A COLORREF holds red in its lowest byte, the reverse of the usual RGB order, so the channels are
// taken out one by one. For example, 65535 gives red 255, green 255 and blue 0.
QColor Colour(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A grid with a header row inside a recording parent; the view is clientWidth pixels wide.
class VekGrid : public ::testing::Test {
protected:
    // The widths expected by the tests are exact pixel counts, so the client area must be exactly
    // clientWidth wide. Scroll bars are switched off because they would take room from it, and the
    // frame is added on both sides. The last check confirms the result once the window is exposed.
    void Make(int rows, int cols, int fixedRows = 1, int fixedCols = 0, int clientWidth = 403) {
        m_parent.resize(clientWidth + 40, 300);
        m_grid = new CVEKGridCtrl(rows, cols, fixedRows, fixedCols, &m_parent);
        m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const int frame = 2 * m_grid->frameWidth();
        m_grid->setGeometry(0, 0, clientWidth + frame, 240);
        m_grid->show();
        m_parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_parent));
        ASSERT_EQ(m_grid->GetClientRect().Width(), clientWidth);
    }
    void Define(const std::vector<CVEKGridCtrl::SColumnDef>& columns) {
        m_grid->DefineColumns(static_cast<int>(columns.size()), columns.data());
    }
    std::vector<int> Widths() const {
        std::vector<int> w;
        for (int c = 0; c < m_grid->GetColumnCount(); ++c) {
            w.push_back(m_grid->GetColumnWidth(c));
        }
        return w;
    }
    // The typeid comparison asks for exactly T. A dynamic_cast would also accept a class derived
    // from T, so it could not tell a plain cell from a special one built on it.
    template <class T> bool CellIs(int row, int col) const {
        const CGridCellBase* cell = m_grid->GetCell(row, col);
        return cell != nullptr && typeid(*cell) == typeid(T);
    }

    NotifyParent m_parent;
    // The parent widget owns the grid and deletes it with itself, so a test needs no cleanup
    // unless it builds more than one grid.
    CVEKGridCtrl* m_grid = nullptr;
};

TEST_F(VekGrid, WidthsAreSharedByWeight) {
    struct Case {
        const char* name;
        int fixedCols;
        std::vector<int> weights;
        bool includeFixed;
        int clientWidth;
        std::vector<int> widths;
    };
    // Shares are rounded down and the last column with a weight takes what is left: 403 by 1, 2, 1
    // gives 100, 201 and 403 - 301 = 102. With includeFixed the fixed column takes its weight as
    // pixels, at most the client width, and the others share the rest: 403 - 50 = 353 gives 176
    // and 177. Without it the 50 is a share like the others: 403 * 50 / 52 gives 387.
    const Case cases[] = {
        {"remainder to the last column", 0, {1, 2, 1}, false, 403, {100, 201, 102}},
        {"fixed column takes its weight", 1, {50, 1, 1}, true, 403, {50, 176, 177}},
        {"fixed column shared as well", 1, {50, 1, 1}, false, 403, {387, 7, 9}},
        {"remainder skips zero columns", 0, {1, 1, 0}, false, 403, {201, 202, 0}},
        {"no weight outside the fixed", 1, {50, 0, 0}, true, 403, {50, 0, 0}},
        {"client narrower than fixed", 1, {50, 1, 1}, true, 30, {30, 0, 0}},
        {"no weight at all", 0, {0, 0, 0}, false, 403, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(3, 3, 1, c.fixedCols, c.clientWidth);
        std::vector<CVEKGridCtrl::SColumnDef> columns;
        for (int w : c.weights) {
            columns.push_back(Column("h", w, 0));
        }
        Define(columns);
        m_grid->DistributeColumnWidths(c.includeFixed);
        EXPECT_EQ(Widths(), c.widths);
        // Each case builds its own grid in the same parent, so the old one must go first. Deleting
        // a child also takes it off the parent's list, so the parent won't delete it again.
        delete m_grid;
    }
}

TEST(VekGridHidden, WidthsShareTheSizeGivenBeforeShowing) {
    // A dialog lays its grid out before it shows it.
    QWidget dialog;
    auto* grid = new CVEKGridCtrl(1, 0, 1, 0, &dialog);
    // Qt holds back the resize event of a widget that is not shown yet, so the widths must come
    // out right from the geometry set here. The expected values are those of the shown grid with
    // weights 1, 2, 1.
    grid->setGeometry(0, 0, 403 + 2 * grid->frameWidth(), 200);
    CVEKGridCtrl::SColumnDef d[3];
    d[0].widthWeight = 1;
    d[1].widthWeight = 2;
    d[2].widthWeight = 1;
    grid->DefineColumns(3, d);
    grid->DistributeColumnWidths(false);
    EXPECT_EQ(grid->GetColumnWidth(0), 100);
    EXPECT_EQ(grid->GetColumnWidth(2), 102);
}

TEST_F(VekGrid, DefineColumnsRecordsKindsHeadersAndWeights) {
    // The grid starts without columns, so the three checked below come from DefineColumns alone.
    Make(3, 0);
    Define({Column("Lap", 50, 9), Column("Sel", 20, 4), Column("Name", 100, 3)});
    EXPECT_EQ(m_grid->GetColumnCount(), 3);
    EXPECT_EQ(m_grid->GetItemText(0, 0), "Lap");
    EXPECT_EQ(m_grid->GetItemText(0, 2), "Name");
    // An unknown kind is stored as 0 and gives plain cells.
    EXPECT_EQ(m_grid->GetColumnKind(0), 0);
    EXPECT_TRUE(CellIs<CGridCell>(1, 0));
    EXPECT_TRUE(CellIs<CVEKGridCellCheck>(1, 1));
    EXPECT_TRUE(CellIs<CVEKGridCellNoEdit>(2, 2));
    // The header row keeps its plain cells.
    EXPECT_TRUE(CellIs<CGridCell>(0, 1));
    // The total is 50 + 20 + 100 = 170. Until widths are distributed, each column is as many
    // pixels wide as its weight.
    EXPECT_EQ(m_grid->GetTotalWeight(), 170);
    EXPECT_EQ(Widths(), (std::vector<int>{50, 20, 100}));
    // The total follows the change, 170 - 20 + 30 = 180, and the column takes its new width at
    // once.
    m_grid->SetColumnWeight(1, 30);
    EXPECT_EQ(m_grid->GetTotalWeight(), 180);
    EXPECT_EQ(m_grid->GetColumnWidth(1), 30);
    // There is no column 7, so the call is ignored and the total stays at 180.
    m_grid->SetColumnWeight(7, 30);
    EXPECT_EQ(m_grid->GetTotalWeight(), 180);
}

TEST_F(VekGrid, OverrideDecidesWhatIsACheckCell) {
    Make(4, 1);
    Define({Column("Sel", 50, 4)});
    // The override turns a single cell of a check column into a no-edit cell. IsCheckCell and the
    // check calls go by this effective kind and not by the kind of the column.
    m_grid->SetCellKindOverride(2, 0, 3);
    EXPECT_TRUE(CellIs<CVEKGridCellNoEdit>(2, 0));
    EXPECT_FALSE(m_grid->IsCheckCell(2, 0));
    // Setting a check on a cell that is not a check cell does nothing.
    m_grid->SetCellCheck(2, 0, true);
    EXPECT_EQ(m_grid->GetCellCheck(2, 0), 0);
    m_grid->SetCellCheck(1, 0, true);
    EXPECT_EQ(m_grid->GetCellCheck(1, 0), 1);
    EXPECT_EQ(m_grid->GetCellCheck(3, 0), 0);
    // A 0 can mean unchecked, as in row 3, not a check cell, as in row 2, or outside the grid, as
    // here. Callers that need to tell these apart have to ask IsCheckCell or the row count.
    EXPECT_EQ(m_grid->GetCellCheck(9, 0), 0);
    EXPECT_EQ(m_grid->GetCellKindOverride(2, 0), 3);
    // A cell without an override reports 0.
    EXPECT_EQ(m_grid->GetCellKindOverride(1, 0), 0);
}

TEST_F(VekGrid, RowCountChangesKeepKindsAndOverrides) {
    Make(3, 0);
    Define({Column("a", 10, 0), Column("b", 10, 2), Column("c", 10, 3), Column("d", 10, 4),
            Column("e", 10, 5), Column("f", 10, 6), Column("g", 10, 7)});
    m_grid->SetCellKindOverride(2, 3, 3);
    m_grid->SetCellCheck(1, 3, true);
    // Growing from 3 to 8 rows must give the new rows the cells of their column's kind and leave
    // the old rows as they were. Rows 1 and 2 stand for the old ones and row 7 for the new.
    m_grid->SetRowCountKeepKinds(8);
    for (int r : {1, 2, 7}) {
        SCOPED_TRACE(r);
        EXPECT_TRUE(CellIs<CGridCell>(r, 0));
        EXPECT_TRUE(CellIs<CVEKGridCellCombo>(r, 1));
        EXPECT_TRUE(CellIs<CVEKGridCellNoEdit>(r, 2));
        EXPECT_TRUE(CellIs<CVEKGridCellCheckInactive>(r, 4));
        EXPECT_TRUE(CellIs<CVEKGridCellDialog>(r, 5));
        EXPECT_TRUE(CellIs<CVEKGridCellText>(r, 6));
    }
    // Column 3 is left out of the loop because its rows differ: row 2 has the override, while row
    // 7 follows the column.
    EXPECT_TRUE(CellIs<CVEKGridCellNoEdit>(2, 3));
    EXPECT_TRUE(CellIs<CVEKGridCellCheck>(7, 3));
    EXPECT_EQ(m_grid->GetCellCheck(1, 3), 1);
    // New cells of kind 5 need the inactive state as well as the right class.
    EXPECT_NE(m_grid->GetItemState(7, 4) & GVIS_INACTIVE, 0u);
    m_grid->AppendRow();
    EXPECT_EQ(m_grid->GetRowCount(), 9);
    EXPECT_TRUE(CellIs<CVEKGridCellDialog>(8, 5));
    // Shrinking to 2 rows drops the cells of row 2 but not its override, so the override must be
    // kept apart from the cells.
    m_grid->SetRowCountKeepKinds(2);
    m_grid->SetRowCountKeepKinds(4);
    EXPECT_TRUE(CellIs<CVEKGridCellCheck>(3, 3));
    // The override of row 2 applies again once the row is back.
    EXPECT_TRUE(CellIs<CVEKGridCellNoEdit>(2, 3));
}

TEST_F(VekGrid, RowStatesPaintTheRowInTheColumnsColours) {
    Make(7, 0);
    Define({Column("Lap N", 50, 0), Column("  Time", 200, 3)});
    for (int r = 1; r < 7; ++r) {
        m_grid->SetCellTextAndRedraw(r, 0, QString::number(r));
    }
    // Index 0..4, and any other index meaning 0.
    const int indices[] = {0, 1, 2, 3, 4, 9};
    // The state index goes to row i + 1 because row 0 is the header.
    for (int i = 0; i < 6; ++i) {
        m_grid->ApplyRowStates(i + 1, indices[i]);
    }
    const QImage image = m_grid->grab().toImage();
    // Cell rectangles count from the top of the header row, but Qt draws that row in a header
    // widget above the viewport. The origin is therefore the viewport's corner moved up by the
    // header's height, which lets one offset serve to find any cell in the image.
    const QPoint origin = m_grid->viewport()->mapTo(m_grid, QPoint(0, 0)) -
                          QPoint(0, m_grid->horizontalHeader()->height());
    for (int i = 0; i < 6; ++i) {
        const int index = indices[i] <= 4 ? indices[i] : 0;
        for (int col = 0; col < 2; ++col) {
            SCOPED_TRACE(testing::Message() << "row " << i + 1 << " column " << col);
            CRect r;
            ASSERT_TRUE(m_grid->GetCellRect(i + 1, col, &r));
            EXPECT_EQ(m_grid->GetItemBkColour(i + 1, col), kStateColours[index]);
            // The sample lies just inside the top right corner of the cell, away from the edges
            // and from the short row number in column 0.
            const QColor seen = image.pixelColor(origin + QPoint(r.right - 3, r.top + 2));
            EXPECT_EQ(seen, Colour(kStateColours[index]));
        }
    }
    // The state values are colours, never state bits.
    EXPECT_EQ(m_grid->GetItemState(4, 1) & (GVIS_SELECTED | GVIS_READONLY | GVIS_INACTIVE), 0u);
    m_grid->ApplyRowStates(99, 1); // nothing
}

TEST_F(VekGrid, MarkAndFocusRowsWithOneFixedRow) {
    // Two fixed rows are asked for, yet the grid is expected to keep exactly one, so row 1 is
    // already a normal row.
    Make(5, 0, 2);
    Define({Column("a", 50, 0), Column("b", 50, 0)});
    // A colour that is not among the state colours shows whether MarkRow touched the header row.
    m_grid->SetItemBkColour(0, 0, RGB(1, 1, 1));
    m_grid->MarkRow(0, true);
    EXPECT_EQ(m_grid->GetFixedRowCount(), 1);
    EXPECT_EQ(m_grid->GetItemBkColour(0, 0), RGB(1, 1, 1));
    m_grid->MarkRow(2, true);
    // Marking a row applies state 1 and unmarking it applies state 0, so the colour a row had
    // before the mark is not restored.
    EXPECT_EQ(m_grid->GetItemBkColour(2, 1), kStateColours[1]);
    m_grid->MarkRow(2, false);
    EXPECT_EQ(m_grid->GetItemBkColour(2, 1), kStateColours[0]);
    m_grid->SelectCell(3, 1);
    // FocusRow with true applies state 3 and moves the focus and the selection to row 4 but keeps
    // column 1. With false the row gets state 2, as the last check shows.
    m_grid->FocusRow(4, true);
    EXPECT_EQ(m_grid->GetItemBkColour(4, 0), kStateColours[3]);
    EXPECT_EQ(m_grid->GetFocusCell(), CCellID(4, 1));
    EXPECT_EQ(m_grid->GetCurrentCell(), CCellID(4, 1));
    EXPECT_EQ(m_grid->GetSelectedRange(), CCellRange(4, 1, 4, 1));
    m_grid->FocusRow(2, false);
    EXPECT_EQ(m_grid->GetItemBkColour(2, 0), kStateColours[2]);
}

TEST_F(VekGrid, SingleSelectionReportsHandledKeys) {
    Make(6, 0);
    Define({Column("a", 100, 0), Column("b", 100, 0)});
    QWidget owner;
    std::vector<WPARAM> rows;
    // Windows gives the same message number for the same string, so this text must match the one
    // the grid registers character for character, odd spelling included.
    const UINT message =
        RegisterWindowMessage("MessageForKeyUpAdnDown-{63D1FB51-0AF0-466d-843B-7672E7ECB329}");
    auto record = [&](const CWindowMessageEvent& m) -> LRESULT {
        rows.push_back(m.wParam);
        EXPECT_EQ(m.lParam, 0);
        return 0;
    };
    SetMessageHandler(&m_parent, message, record);
    m_grid->SetSingleSelection(true);
    m_grid->setFocus();
    m_grid->SelectCell(2, 0);

    // In this mode Down with Ctrl or Shift is swallowed: the focus stays where it was and no
    // message is posted.
    QTest::keyClick(m_grid, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(m_grid, Qt::Key_Down, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(m_grid->GetFocusCell(), CCellID(2, 0));
    EXPECT_TRUE(rows.empty());

    // Ctrl+End is handled and jumps to the last cell. The message carries the new row, 5, in
    // wParam and 0 in lParam.
    QTest::keyClick(m_grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(m_grid->GetFocusCell(), CCellID(5, 1));
    EXPECT_TRUE(rows.empty()); // posted, not sent
    QApplication::processEvents();
    EXPECT_EQ(rows, std::vector<WPARAM>{5});
    QTest::keyClick(m_grid, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(rows, (std::vector<WPARAM>{5, 4}));

    // An owner hears instead of the parent.
    SetMessageHandler(&owner, message, record);
    platform::SetOwnerWindow(m_grid, &owner);
    // With the parent's handler gone, the row recorded next can only have come through the owner.
    // Ctrl+Home ends in row 1, the first row below the header.
    RemoveMessageHandler(&m_parent, message);
    QTest::keyClick(m_grid, Qt::Key_Home, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(rows, (std::vector<WPARAM>{5, 4, 1}));

    // Out of the mode nothing is posted and Shift extends the selection.
    m_grid->SetSingleSelection(false);
    QTest::keyClick(m_grid, Qt::Key_Down, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(m_grid->GetSelectedRange(), CCellRange(1, 0, 2, 0));
}

TEST_F(VekGrid, SingleSelectionMouseSelectsOneCell) {
    Make(6, 0);
    Define({Column("a", 100, 0), Column("b", 100, 0)});
    m_grid->SetSingleSelection(true);
    Click(*m_grid, CellCentre(*m_grid, 2, 0));
    // Clicks with Shift or Ctrl neither extend nor move the selection, so it is still the cell of
    // the first plain click. The drag after them must not widen it either.
    Click(*m_grid, CellCentre(*m_grid, 4, 1), Qt::ShiftModifier);
    Click(*m_grid, CellCentre(*m_grid, 3, 1), Qt::ControlModifier);
    EXPECT_EQ(m_grid->GetSelectedRange(), CCellRange(2, 0, 2, 0));
    gridtest::Press(*m_grid, CellCentre(*m_grid, 2, 0));
    gridtest::Drag(*m_grid, CellCentre(*m_grid, 4, 1));
    gridtest::Release(*m_grid, CellCentre(*m_grid, 4, 1));
    EXPECT_EQ(m_grid->GetSelectedRange(), CCellRange(2, 0, 2, 0));
    // The header can still be sized, and a resize may end outside the cells.
    QWidget* header = m_grid->horizontalHeader()->viewport();
    const int y = m_grid->GetRowHeight(0) / 2;
    // Column 0 is 100 pixels wide, so the press lands on its right border. The release at x = 150
    // sets the width to 150, although y = 500 is far below the grid.
    gridtest::Press(*m_grid, CPoint(100, y));
    gridtest::Drag(*m_grid, CPoint(130, y), header);
    gridtest::Release(*m_grid, CPoint(150, 500), header);
    EXPECT_EQ(m_grid->GetColumnWidth(0), 150);
}

TEST_F(VekGrid, InactiveCellsGetNoClick) {
    Make(3, 0);
    Define({Column("a", 100, 5), Column("b", 100, 4)});
    m_parent.notes.clear();
    // Kind 5 cells are inactive and the parent hears nothing of the click. The same click on the
    // check cell beside it does arrive, so the silence is not due to the simulated input.
    Click(*m_grid, CellCentre(*m_grid, 1, 0));
    EXPECT_TRUE(m_parent.Codes().empty());
    Click(*m_grid, CellCentre(*m_grid, 1, 1));
    EXPECT_EQ(m_parent.Codes(), std::vector<int>{GVN_NM_CLICK});
}

TEST_F(VekGrid, ComboOpensOnClickAndReportsChangedChoice) {
    Make(3, 0);
    Define({Column("a", 100, 2), Column("b", 100, 2)});
    auto* combo = dynamic_cast<CVEKGridCellCombo*>(m_grid->GetCell(1, 0));
    ASSERT_NE(combo, nullptr);
    combo->SetOptions({"one", "two"});
    combo->SetText("one");
    m_grid->grab(); // the cell learns its rectangle when drawn

    Click(*m_grid, CellCentre(*m_grid, 1, 0));
    auto* list = qobject_cast<QComboBox*>(CVEKGridCellCombo::OpenList().list.data());
    ASSERT_NE(list, nullptr);
    // The open list is shared by the combo cells, so the cell it belongs to and the text at
    // opening are kept with it. That text is what a choice is compared with.
    EXPECT_EQ(CVEKGridCellCombo::OpenList().cell, combo);
    EXPECT_EQ(CVEKGridCellCombo::OpenList().textAtOpening, "one");
    m_parent.notes.clear();
    // Choosing "one" again is no change: the list closes but the parent gets no notification.
    emit list->activated(0);
    EXPECT_TRUE(m_parent.Codes().empty());
    EXPECT_EQ(CVEKGridCellCombo::OpenList().list, nullptr);
    QApplication::processEvents();

    // The cell has the focus now: the click edits it through the grid, which asks first.
    Click(*m_grid, CellCentre(*m_grid, 1, 0));
    list = qobject_cast<QComboBox*>(CVEKGridCellCombo::OpenList().list.data());
    ASSERT_NE(list, nullptr);
    // Changing the index in code does not emit activated in Qt, which does so only for a user's
    // choice, so the signal is emitted by hand afterwards.
    list->setCurrentIndex(1);
    emit list->activated(1);
    EXPECT_EQ(m_grid->GetCellText(1, 0), "two");
    EXPECT_EQ(m_parent.Codes(), (std::vector<int>{GVN_BEGINLABELEDIT, GVN_ENDLABELEDIT}));
    QApplication::processEvents();

    // An inactive combo opens nothing.
    m_grid->SetItemState(2, 1, GVIS_INACTIVE);
    // Edit is called directly, without a click, to show that the cell itself refuses when it is
    // inactive.
    EXPECT_FALSE(m_grid->GetCell(2, 1)->Edit(2, 1, CRect(0, 0, 50, 20), CPoint(), 8, 1));
    EXPECT_EQ(CVEKGridCellCombo::OpenList().list, nullptr);
}

TEST_F(VekGrid, DialogCellAsksTheParent) {
    Make(4, 0);
    Define({Column("a", 100, 0), Column("b", 100, 6)});
    struct Case {
        const char* name;
        LRESULT beginAnswer;
        LRESULT endAnswer;
        std::vector<int> codes;
        bool focused;
    };
    // A nonzero answer to the begin note means that the parent opened its dialog, and only then is
    // the end note sent. An end answer of -1 means cancelled and leaves the row unfocused. The
    // click note comes last in each case.
    const Case cases[] = {
        {"parent opens its dialog",
         1,
         0,
         {GVN_BEGINLABELEDIT, GVN_ENDLABELEDIT, GVN_NM_CLICK},
         true},
        {"parent declines", 0, 0, {GVN_BEGINLABELEDIT, GVN_NM_CLICK}, false},
        {"dialog cancelled", 1, -1, {GVN_BEGINLABELEDIT, GVN_ENDLABELEDIT, GVN_NM_CLICK}, false},
    };
    // Each case uses a row of its own, so a focus colour left by one case can't be taken for the
    // result of the next.
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_parent.answer = [&c](int, int, int code) -> LRESULT {
            return code == GVN_BEGINLABELEDIT ? c.beginAnswer
                   : code == GVN_ENDLABELEDIT ? c.endAnswer
                                              : 0;
        };
        m_parent.notes.clear();
        Click(*m_grid, CellCentre(*m_grid, row, 1));
        EXPECT_EQ(m_parent.Codes(), c.codes);
        // The comparison works both ways: the row must have the focus colour when focused is true
        // and must not have it when false.
        EXPECT_EQ(m_grid->GetItemBkColour(row, 0) == kStateColours[2], c.focused);
        ++row;
    }
    // Editing the cell sends the end of editing at once.
    m_parent.notes.clear();
    // The answer function of the last case is dropped first, so this check runs without one.
    m_parent.answer = nullptr;
    EXPECT_TRUE(m_grid->GetCell(1, 1)->Edit(1, 1, CRect(), CPoint(), 8, 0));
    EXPECT_EQ(m_parent.Codes(), std::vector<int>{GVN_ENDLABELEDIT});
}

TEST_F(VekGrid, RemoveColumnButtonHidesTheColumn) {
    Make(4, 0);
    Define({Column("a", 1, 0), Column("b", 2, 0), Column("c", 1, 0)});
    m_grid->DistributeColumnWidths(false);
    // The button must be able to take the keyboard focus, which Qt gives only to a widget in the
    // active window.
    m_parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_parent));
    // The header's context command offers the button under the cell.
    gridtest::Mouse(*m_grid, QEvent::MouseButtonPress, CellCentre(*m_grid, 0, 1), Qt::RightButton,
                    Qt::RightButton);
    XButtonNorm_RQB* button = m_grid->GetRemoveColumnButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(m_grid->GetRemoveColumn(), 1);
    EXPECT_EQ(GetDlgCtrlID(button), 2);
    EXPECT_EQ(button->text(), "Remove column");
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->hasFocus());
    EXPECT_EQ(button->size(), QSize(150, 30));
    CPoint origin;
    m_grid->GetCellOrigin(0, 1, &origin);
    // The button sits 20 pixels below the origin of the header cell. The header's height is
    // subtracted for the same reason as in the painting test: cell coordinates start at the header
    // row, not at the viewport.
    EXPECT_EQ(button->pos(), m_grid->viewport()->mapTo(m_grid, QPoint(origin.x, origin.y + 20)) -
                                 QPoint(0, m_grid->horizontalHeader()->height()));
    EXPECT_TRUE(button->GetIconEnabled());

    QTest::mouseClick(button, Qt::LeftButton);
    // A column is removed by setting its weight to 0, not by deleting it, so the indices of the
    // others stay the same. The weights 1, 0, 1 then share 403 pixels as 201, 0 and 202.
    EXPECT_EQ(m_grid->GetColumnWeight(1), 0);
    EXPECT_EQ(m_grid->GetTotalWeight(), 2);
    EXPECT_EQ(Widths(), (std::vector<int>{201, 0, 202}));
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(m_grid->GetRemoveColumn(), -1);

    // Shown again, it hides itself when the focus goes elsewhere.
    m_grid->ShowRemoveColumnButton(0, 2, "Hide");
    // The same button is used again with a new text and column.
    EXPECT_EQ(m_grid->GetRemoveColumnButton(), button);
    EXPECT_EQ(button->text(), "Hide");
    ASSERT_TRUE(button->isVisible());
    m_grid->setFocus();
    EXPECT_FALSE(button->isVisible());
    // Without a remembered column a command changes nothing.
    m_grid->ShowRemoveColumnButton(9, 2, "none");
    EXPECT_EQ(m_grid->GetRemoveColumn(), 2);
    // The first command takes column 2 and leaves the weights 1, 0, 0, so column 0 gets all 403
    // pixels. The second finds no remembered column, so column 0 keeps its width.
    m_grid->OnRemoveColumnButton();
    m_grid->OnRemoveColumnButton();
    EXPECT_EQ(Widths(), (std::vector<int>{403, 0, 0}));
}

TEST_F(VekGrid, TextAndCheckCellsDraw) {
    Make(3, 0);
    Define({Column("a", 120, 7), Column("b", 100, 4)});
    // The row is made high enough for the text cell's button, which a row of 16 pixels further
    // down is not.
    m_grid->SetRowHeight(1, 24);
    m_grid->SetCellCheck(1, 1, true);
    const QImage image = m_grid->grab().toImage();
    const QPoint origin = m_grid->viewport()->mapTo(m_grid, QPoint(0, 0)) -
                          QPoint(0, m_grid->horizontalHeader()->height());
    auto* text = dynamic_cast<CVEKGridCellText*>(m_grid->GetCell(1, 0));
    ASSERT_NE(text, nullptr);
    CRect cell;
    m_grid->GetCellRect(1, 0, &cell);
    const CRect button = text->GetButtonRect();
    // The button takes the right-hand 23 pixels of the cell over its full height.
    EXPECT_EQ(button, CRect(cell.right - 23, cell.top, cell.right, cell.bottom));
    // This point is a few pixels inside the button, past its edge, where the plain face colour is
    // expected.
    const CPoint face(button.left + 4, button.top + 3);
    EXPECT_EQ(image.pixelColor(origin + QPoint(face.x, face.y)),
              Colour(GetSysColor(COLOR_BTNFACE)));
    // A cell too small for the button draws none.
    m_grid->GetCellRect(2, 0, &cell);
    auto* small = dynamic_cast<CVEKGridCellText*>(m_grid->GetCell(2, 0));
    m_grid->SetRowHeight(2, 16);
    // The button rectangle is worked out while drawing, so the grid must be drawn again before the
    // new row height has an effect on it.
    m_grid->grab();
    EXPECT_TRUE(small->GetButtonRect().IsRectEmpty());
    // The check cell became read-only by drawing and shows its box.
    EXPECT_NE(m_grid->GetItemState(1, 1) & GVIS_READONLY, 0u);
    auto* check = dynamic_cast<CVEKGridCellCheck*>(m_grid->GetCell(1, 1));
    EXPECT_FALSE(check->GetDrawnRect().IsRectEmpty());
}

} // namespace
