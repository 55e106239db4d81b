/*
 * Drives a CGridCtrl as a user and as its owner would: cells are set through its methods, mouse
 * and key events are sent to it, and the results are read from the cells, the notes its parent
 * receives and a grabbed image. GridBase builds the same 6 by 4 grid with one header row for each
 * test. Coordinates count from the top left corner of the header row, and the row and column
 * numbers include the fixed ones.
 */
#include "platform/grid/CGridCtrl.h"

#include "platform/gdi/SystemLook.h"
#include "support/GridTestSupport.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using gridtest::CellCentre;
using gridtest::Click;
using gridtest::NotifyParent;

namespace {

constexpr int kCodeClick = GVN_NM_CLICK;

// The base of the tests: a visible parent that records the grid's notifications, and the grid
// itself, whose cells hold their own row and column as text, for instance "2,1".
class GridBase : public ::testing::Test {
protected:
    void SetUp() override {
        m_parent.resize(420, 300);
        // Six rows and four columns, with one fixed row and no fixed column. The grid is a child
        // of m_parent, which deletes it, so the test holds a plain pointer.
        m_grid = new CGridCtrl(6, 4, 1, 0, &m_parent);
        m_grid->setGeometry(0, 0, 420, 300);
        for (int c = 0; c < 4; ++c) {
            // Four columns of 80 pixels fill 320 of the 420, which leaves an empty strip on the
            // right for the tests that need a point outside the cells.
            m_grid->SetColumnWidth(c, 80);
            m_grid->SetItemText(0, c, QString("H%1").arg(c));
            for (int r = 1; r < 6; ++r) {
                m_grid->SetItemText(r, c, QString("%1,%2").arg(r).arg(c));
            }
        }
        m_parent.show();
        // The window has to be on screen before a test sends mouse events or asks for rectangles.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_parent));
    }
    NotifyParent m_parent;
    CGridCtrl* m_grid = nullptr;
};

TEST_F(GridBase, InvalidCellsAreIgnored) {
    // One step outside each edge, where 6 and 4 are the first invalid row and column, and one cell
    // far away.
    const std::pair<int, int> bad[] = {{-1, 0}, {0, -1}, {6, 0}, {0, 4}, {100, 100}};
    for (auto [r, c] : bad) {
        SCOPED_TRACE(testing::Message() << r << "," << c);
        // Writes must report failure, and reads must give an empty or zero value, with no cell
        // created on the way.
        EXPECT_FALSE(m_grid->SetItemText(r, c, "x"));
        EXPECT_TRUE(m_grid->GetItemText(r, c).isEmpty());
        EXPECT_FALSE(m_grid->SetItemState(r, c, GVIS_READONLY));
        EXPECT_EQ(m_grid->GetItemState(r, c), 0u);
        EXPECT_EQ(m_grid->GetItemData(r, c), 0);
        EXPECT_EQ(m_grid->GetItemBkColour(r, c), 0u);
        EXPECT_EQ(m_grid->GetCell(r, c), nullptr);
        EXPECT_FALSE(m_grid->SetCellType(r, c, &CGridCtrl::CreateCell<CGridCellCheck>));
        CRect rect;
        EXPECT_FALSE(m_grid->GetCellRect(r, c, &rect));
    }
    EXPECT_EQ(m_grid->GetColumnWidth(9), 0);
    EXPECT_EQ(m_grid->GetRowHeight(-1), 0);
}

TEST_F(GridBase, CellsUnderPointsMatchTheirRectangles) {
    // Header row first, then the rows of the view, each under its own rectangle.
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(testing::Message() << r << "," << c);
            CRect rect;
            ASSERT_TRUE(m_grid->GetCellRect(r, c, &rect));
            EXPECT_EQ(rect.left, c * 80);
            // A cell's rectangle is one pixel narrower than its column: the last pixel belongs to
            // the grid line. Column 1 runs from 80 to 159 and its line is at x = 159.
            EXPECT_EQ(rect.Width(), 79);
            EXPECT_EQ(m_grid->GetCellFromPt(rect.TopLeft()), CCellID(r, c));
            // Both the first and the last point inside the rectangle must lead back to the same
            // cell.
            EXPECT_EQ(m_grid->GetCellFromPt(CPoint(rect.right - 1, rect.bottom - 1)),
                      CCellID(r, c));
            CPoint origin;
            ASSERT_TRUE(m_grid->GetCellOrigin(r, c, &origin));
            EXPECT_EQ(origin, rect.TopLeft());
        }
    }
    CRect header;
    m_grid->GetCellRect(0, 0, &header);
    EXPECT_EQ(header.top, 0);
    CRect first;
    m_grid->GetCellRect(1, 0, &first);
    // Rectangles run on from the header into the rows without a gap, although the header is a
    // widget of its own.
    EXPECT_EQ(first.top, m_grid->GetRowHeight(0));
    // Beyond the last column and below the last row there is no cell.
    EXPECT_FALSE(m_grid->IsValid(m_grid->GetCellFromPt(CPoint(330, first.top + 2))));
    // The grid is 300 pixels high and its six rows end above y = 290.
    EXPECT_FALSE(m_grid->IsValid(m_grid->GetCellFromPt(CPoint(10, 290))));
}

TEST_F(GridBase, CountsKeepCellsAndAttributes) {
    m_grid->SetItemBkColour(2, 1, RGB(1, 2, 3));
    m_grid->SetItemData(2, 1, 42);
    ASSERT_TRUE(m_grid->SetRowCount(12));
    EXPECT_EQ(m_grid->GetRowCount(), 12);
    EXPECT_EQ(m_grid->GetItemText(2, 1), "2,1");
    EXPECT_EQ(m_grid->GetItemBkColour(2, 1), RGB(1, 2, 3));
    EXPECT_EQ(m_grid->GetItemData(2, 1), 42);
    EXPECT_EQ(m_grid->GetItemText(11, 3), "");
    // The Qt model holds the rows below the header only: 12 - 1 = 11.
    EXPECT_EQ(m_grid->model()->rowCount(), 11);
    // Shrinking cuts from the end, so rows 0 to 2 keep their content and row 3 stops being valid.
    ASSERT_TRUE(m_grid->SetRowCount(3));
    EXPECT_EQ(m_grid->GetItemText(2, 1), "2,1");
    EXPECT_FALSE(m_grid->IsValid(3, 0));
    // Inserting at 1 pushes the old row 1 down to 2 and returns the index of the new row.
    EXPECT_EQ(m_grid->InsertRow("new", 1), 1);
    EXPECT_EQ(m_grid->GetItemText(1, 0), "new");
    EXPECT_EQ(m_grid->GetItemText(2, 0), "1,0");
    // Without a position the row goes to the end: there are now four rows, 0 to 3, so it becomes
    // row 4.
    EXPECT_EQ(m_grid->InsertRow("last"), 4);
    EXPECT_TRUE(m_grid->DeleteRow(1));
    EXPECT_EQ(m_grid->GetItemText(1, 0), "1,0");
    // Fixed cells say so in their state.
    EXPECT_NE(m_grid->GetItemState(0, 2) & GVIS_FIXEDROW, 0u);
    EXPECT_EQ(m_grid->GetItemState(1, 2) & GVIS_FIXED, 0u);
    // The column widths survive a change of the fixed rows.
    m_grid->SetColumnWidth(2, 0);
    // Fixed rows move between header and body here, and a hidden column must come through with its
    // width of 0.
    ASSERT_TRUE(m_grid->SetFixedRowCount(2));
    EXPECT_EQ(m_grid->GetColumnWidth(2), 0);
    EXPECT_EQ(m_grid->GetColumnWidth(1), 80);
}

TEST_F(GridBase, ChangingTheClassKeepsTextStateAndCheck) {
    m_grid->SetItemState(2, 2, GVIS_READONLY);
    ASSERT_TRUE(m_grid->SetCellType(2, 2, &CGridCtrl::CreateCell<CGridCellCheck>));
    // The cast succeeds only if the cell really has the new class; the text and the flags set
    // before must have come along.
    auto* check = dynamic_cast<CGridCellCheck*>(m_grid->GetCell(2, 2));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->GetText(), "2,2");
    EXPECT_NE(m_grid->GetItemState(2, 2) & GVIS_READONLY, 0u);
    check->SetCheck(true);
    // Setting the class the cell already has must not reset the check. The cell is fetched again
    // below instead of relying on the older pointer.
    ASSERT_TRUE(m_grid->SetCellType(2, 2, &CGridCtrl::CreateCell<CGridCellCheck>));
    EXPECT_TRUE(dynamic_cast<CGridCellCheck*>(m_grid->GetCell(2, 2))->GetCheck());
}

TEST_F(GridBase, ClickSelectsAndTellsTheParent) {
    Click(*m_grid, CellCentre(*m_grid, 2, 1));
    EXPECT_EQ(m_grid->GetFocusCell(), CCellID(2, 1));
    EXPECT_TRUE(m_grid->IsCellSelected(2, 1));
    EXPECT_NE(m_grid->GetItemState(2, 1) & GVIS_FOCUSED, 0u);
    ASSERT_FALSE(m_parent.notes.empty());
    EXPECT_EQ(m_parent.notes.back().code, kCodeClick);
    EXPECT_EQ(m_parent.notes.back().row, 2);
    EXPECT_EQ(m_parent.notes.back().col, 1);

    // Shift extends a range from the first cell; Ctrl adds one cell.
    Click(*m_grid, CellCentre(*m_grid, 4, 3), Qt::ShiftModifier);
    // The first click at (2, 1) stays the anchor, so the range reaches from there to the
    // shift-clicked cell.
    EXPECT_EQ(m_grid->GetSelectedRange(), CCellRange(2, 1, 4, 3));
    Click(*m_grid, CellCentre(*m_grid, 1, 0), Qt::ControlModifier);
    EXPECT_TRUE(m_grid->IsCellSelected(1, 0));
    // A cell from the middle of the range: Ctrl must add to the selection and not replace it.
    EXPECT_TRUE(m_grid->IsCellSelected(3, 2));
    // A plain click leaves only its cell selected; the header row selects nothing.
    Click(*m_grid, CellCentre(*m_grid, 5, 0));
    EXPECT_EQ(m_grid->GetSelectedRange(), CCellRange(5, 0, 5, 0));
}

TEST_F(GridBase, InactiveAndPressBoundCellsGetNoClick) {
    // An inactive cell sends the parent nothing at all, even for a full press and release on it.
    m_grid->SetItemState(2, 1, GVIS_INACTIVE);
    m_grid->SetItemState(3, 1, GVIS_CLICKNEEDSPRESS);
    m_parent.notes.clear();
    Click(*m_grid, CellCentre(*m_grid, 2, 1));
    EXPECT_TRUE(m_parent.Codes().empty());

    // A press that starts beyond the cells, released on a cell that asks for a press there.
    const CPoint outside(400, CellCentre(*m_grid, 3, 1).y);
    // x = 400 lies to the right of the last column, which ends at 320, so the press hits no cell.
    gridtest::Press(*m_grid, outside);
    gridtest::Release(*m_grid, CellCentre(*m_grid, 3, 1));
    EXPECT_TRUE(m_parent.Codes().empty());
    // The same on a plain cell is a click.
    gridtest::Press(*m_grid, outside);
    // For a plain cell the place of the release decides; the press may have been elsewhere.
    gridtest::Release(*m_grid, CellCentre(*m_grid, 4, 1));
    EXPECT_EQ(m_parent.Codes(), std::vector<int>{kCodeClick});
    // And a press on a cell makes the press-bound cell clickable.
    m_parent.notes.clear();
    Click(*m_grid, CellCentre(*m_grid, 3, 1));
    EXPECT_EQ(m_parent.Codes(), std::vector<int>{kCodeClick});
}

TEST_F(GridBase, KeysMoveTheFocusAndStartEditing) {
    m_parent.activateWindow();
    // Without an active window no widget gets the keyboard focus, and the hasFocus checks below
    // would fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_parent));
    m_grid->setFocus();
    Click(*m_grid, CellCentre(*m_grid, 1, 0));
    QTest::keyClick(m_grid, Qt::Key_Down);
    QTest::keyClick(m_grid, Qt::Key_Right);
    // Down goes from (1, 0) to (2, 0), then Right to (2, 1).
    EXPECT_EQ(m_grid->GetFocusCell(), CCellID(2, 1));
    QTest::keyClick(m_grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(m_grid->GetFocusCell(), CCellID(5, 3));
    QTest::keyClick(m_grid, Qt::Key_Home, Qt::ControlModifier);
    // Ctrl+Home stops at row 1, the first below the header, and not at row 0.
    EXPECT_EQ(m_grid->GetFocusCell(), CCellID(1, 0));
    QTest::keyClick(m_grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(m_grid->GetSelectedRange(), CCellRange(1, 0, 2, 0));
    // A zero-width column is stepped over.
    m_grid->SetColumnWidth(1, 0);
    // The focus is at (2, 0) after Shift+Down, and column 1 is now hidden, so one step to the
    // right lands in column 2.
    QTest::keyClick(m_grid, Qt::Key_Right);
    EXPECT_EQ(m_grid->GetFocusCell(), CCellID(2, 2));

    // Typing starts an editor with the character; Enter keeps the text and tells the parent.
    m_parent.notes.clear();
    QTest::keyClick(m_grid, Qt::Key_7);
    auto* editor = qobject_cast<QLineEdit*>(m_grid->GetInPlaceEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "7");
    // The second character goes to the editor itself, as it does once the editor has taken the
    // focus from the grid.
    QTest::keyClicks(editor, "5");
    EXPECT_TRUE(editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(m_grid->GetItemText(2, 2), "75");
    // The exact list matters: one begin and one end, with no click or second end when the editor
    // closes.
    EXPECT_EQ(m_parent.Codes(), (std::vector<int>{GVN_BEGINLABELEDIT, GVN_ENDLABELEDIT}));
    EXPECT_EQ(m_grid->GetInPlaceEditor(), nullptr);
    EXPECT_TRUE(m_grid->hasFocus());
    // Down from the editor keeps the text and moves on.
    QTest::keyClick(m_grid, Qt::Key_F2);
    QTest::keyClick(m_grid->GetInPlaceEditor(), Qt::Key_Down);
    EXPECT_EQ(m_grid->GetFocusCell(), CCellID(3, 2));
    EXPECT_TRUE(m_grid->hasFocus());
    // Goes back to (2, 2), the cell that the following edits and checks use.
    QTest::keyClick(m_grid, Qt::Key_Up);
    // Escape gives the old text back; a refusing parent keeps it too.
    QTest::keyClick(m_grid, Qt::Key_F2);
    editor = qobject_cast<QLineEdit*>(m_grid->GetInPlaceEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "75");
    editor->setText("gone");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(m_grid->GetItemText(2, 2), "75");
    // The parent refuses the end of an edit by answering -1; other codes get 0, so the editor
    // still opens.
    m_parent.answer = [](int, int, int code) { return code == GVN_ENDLABELEDIT ? -1 : 0; };
    QTest::keyClick(m_grid, Qt::Key_9);
    QTest::keyClick(m_grid->GetInPlaceEditor(), Qt::Key_Return);
    EXPECT_EQ(m_grid->GetItemText(2, 2), "75");
    // Read-only cells are not edited.
    m_parent.answer = nullptr;
    // Adds the flag to the present state, since SetItemState sets the whole state and would drop
    // the other flags.
    m_grid->SetItemState(2, 2, m_grid->GetItemState(2, 2) | GVIS_READONLY);
    QTest::keyClick(m_grid, Qt::Key_4);
    EXPECT_EQ(m_grid->GetInPlaceEditor(), nullptr);
}

TEST_F(GridBase, ComboEndIsReportedOnlyForAChangedText) {
    ASSERT_TRUE(m_grid->SetCellType(2, 1, &CGridCtrl::CreateCell<CGridCellCombo>));
    auto* cell = dynamic_cast<CGridCellCombo*>(m_grid->GetCell(2, 1));
    ASSERT_NE(cell, nullptr);
    cell->SetOptions({"alpha", "beta"});
    cell->SetText("alpha");
    struct Case {
        const char* name;
        int choose;
        bool reported;
        const char* text;
    };
    // The order matters, as each case starts from the text the one before left: alpha stays alpha
    // and is not reported, then beta replaces it, then alpha counts as a change again.
    const Case cases[] = {{"same choice", 0, false, "alpha"},
                          {"new choice", 1, true, "beta"},
                          {"back again", 0, true, "alpha"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_parent.notes.clear();
        m_grid->EditCell(2, 1, CPoint(-1, -1), VK_RETURN);
        auto* list = qobject_cast<QComboBox*>(m_grid->GetInPlaceEditor());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->currentText(), cell->GetText());
        EXPECT_EQ(cell->GetEditWnd(), list);
        list->setCurrentIndex(c.choose);
        // Emitted by hand because setCurrentIndex does not send activated, which Qt keeps for a
        // choice made by the user; this signal is what ends the edit.
        emit list->activated(c.choose);
        EXPECT_EQ(m_grid->GetItemText(2, 1), c.text);
        const std::vector<int> codes = m_parent.Codes();
        // Looks for the end code alone, so other notes that an edit sends do not disturb the case.
        const bool ended = std::find(codes.begin(), codes.end(), GVN_ENDLABELEDIT) != codes.end();
        EXPECT_EQ(ended, c.reported);
        EXPECT_EQ(m_grid->GetInPlaceEditor(), nullptr);
        // Lets queued events run before the next case opens another editor in the same cell.
        QApplication::processEvents();
    }
}

TEST_F(GridBase, ColumnSizingEndsWhereTheMouseIsReleased) {
    // The widget that takes the press. The drag and the release are sent to it even when the
    // pointer has left it, as Qt does while a button is held.
    QWidget* header = m_grid->horizontalHeader()->viewport();
    const int y = m_grid->GetRowHeight(0) / 2;
    // From the border of column 1 (x 160) to x 200, released below the grid.
    gridtest::Press(*m_grid, CPoint(160, y));
    EXPECT_TRUE(m_grid->IsColumnSizing());
    gridtest::Drag(*m_grid, CPoint(190, y), header);
    // The release point counts, not the last drag point: 80 + (200 - 160) = 120, where the drag to
    // 190 would give 110. y = 400 is below the 300-pixel grid and must not matter.
    gridtest::Release(*m_grid, CPoint(200, 400), header);
    EXPECT_FALSE(m_grid->IsColumnSizing());
    EXPECT_EQ(m_grid->GetColumnWidth(1), 120);
    // Shrunk to zero: the mouse cannot widen it again when the option says so.
    gridtest::Press(*m_grid, CPoint(200, y));
    // The pointer ends left of the column's own left edge at 80: 120 + (50 - 200) would be -30, so
    // the width has to stop at 0.
    gridtest::Release(*m_grid, CPoint(50, y), header);
    EXPECT_EQ(m_grid->GetColumnWidth(1), 0);
    // With column 1 hidden, its border and that of column 0 both lie at x = 80. With this option
    // off the press must take column 0, which grows from 80 to 140.
    m_grid->SetHiddenColUnhide(false);
    gridtest::Press(*m_grid, CPoint(80, y));
    gridtest::Release(*m_grid, CPoint(140, y), header);
    EXPECT_EQ(m_grid->GetColumnWidth(1), 0);
    EXPECT_EQ(m_grid->GetColumnWidth(0), 140);
    // A release at the press point changes nothing.
    gridtest::Press(*m_grid, CPoint(140, y));
    gridtest::Release(*m_grid, CPoint(140, y), header);
    EXPECT_EQ(m_grid->GetColumnWidth(0), 140);
}

TEST_F(GridBase, CellsAreDrawnByTheirClass) {
    m_grid->SetItemBkColour(2, 1, RGB(10, 200, 30));
    ASSERT_TRUE(m_grid->SetCellType(3, 1, &CGridCtrl::CreateCell<CGridCellCheck>));
    dynamic_cast<CGridCellCheck*>(m_grid->GetCell(3, 1))->SetCheck(true);
    // The picture is taken once, so cell colours and classes have to be set before this line.
    const QImage image = m_grid->grab().toImage();
    // Finds where the grid's own (0, 0), the top left of the header, lies in the picture: the
    // body's corner moved up by the header's height.
    const QPoint origin = m_grid->viewport()->mapTo(m_grid, QPoint(0, 0)) -
                          QPoint(0, m_grid->horizontalHeader()->height());
    auto pixel = [&](CPoint p) { return image.pixelColor(origin + QPoint(p.x, p.y)); };
    CRect coloured;
    m_grid->GetCellRect(2, 1, &coloured);
    EXPECT_EQ(pixel(CPoint(coloured.left + 2, coloured.top + 2)), QColor(10, 200, 30));
    // Grid lines on the last pixel column and row.
    EXPECT_EQ(pixel(CPoint(coloured.right, coloured.top + 2)), QColor(192, 192, 192));
    // A fixed cell has the face colour; the check cell draws a box.
    CRect fixed;
    m_grid->GetCellRect(0, 2, &fixed);
    // Compared with the system colour and not with fixed numbers, so a change of the look does not
    // break the test.
    EXPECT_EQ(pixel(CPoint(fixed.left + 30, fixed.top + 3)),
              QColor(GetRValue(GetSysColor(COLOR_BTNFACE)), GetGValue(GetSysColor(COLOR_BTNFACE)),
                     GetBValue(GetSysColor(COLOR_BTNFACE))));
    auto* check = dynamic_cast<CGridCellCheck*>(m_grid->GetCell(3, 1));
    // The placement uses the same coordinates as the cell rectangles, so the pixel helper can take
    // its points directly.
    const CRect box = check->GetCheckPlacement();
    ASSERT_FALSE(box.IsRectEmpty());
    int dark = 0;
    for (int x = box.left; x < box.right; ++x) {
        for (int y = box.top; y < box.bottom; ++y) {
            // Counts dark pixels instead of comparing a shape, so the check only asks that
            // something is drawn in the box.
            dark += pixel(CPoint(x, y)).lightness() < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 4);
}

} // namespace
