// The report-view list: items and columns, selection as the desktop list makes it, hit tests,
// notifications to the parent, sorting, painting through the custom-draw steps and tooltips.

#include "platform/listview/CListCtrl.h"

#include "ListCtrlTestSupport.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/SystemLook.h"
#include "support/MessageLog.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QWidget>

#include <array>
#include <set>

using listtest::CellCentre;
using listtest::Click;
using testsupport::MessageLog;

namespace {

// The geometry tests compute with this width: three columns end at x 240, which leaves a strip at
// the right of the 300 wide list for clicks outside the columns.
constexpr int kColumnWidth = 80;

// Gives each test a shown list of three columns and five rows, where row i holds "item i", "ai"
// and "bi" and the data 100 + i. Many expected values rest on these numbers, for example data 102
// for row 2, and the free space below the fifth row is needed for clicks under the items.
class CListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent.resize(400, 300);
        // The list is a child of parent, so Qt deletes it together with that widget and the
        // fixture must not delete it itself.
        list = new CListCtrl(&parent);
        list->setGeometry(10, 10, 300, 200);
        SetDlgCtrlID(list, 1201);
        // The columns come before the items, because SetItemText refuses a sub-item that has no
        // column.
        for (int c = 0; c < 3; ++c) {
            list->InsertColumn(c, QStringLiteral("Col %1").arg(c), LVCFMT_LEFT, kColumnWidth);
        }
        for (int i = 0; i < 5; ++i) {
            list->InsertItem(i, QStringLiteral("item %1").arg(i));
            list->SetItemText(i, 1, QStringLiteral("a%1").arg(i));
            list->SetItemText(i, 2, QStringLiteral("b%1").arg(i));
            // The data differ from the row index on purpose of the checks: after a sort, swap or
            // insertion 101 still names "item 1", wherever that row now stands.
            list->SetItemData(i, static_cast<DWORD_PTR>(100 + i));
        }
        parent.show();
        listtest::Settle();
    }

    // Collects the selected rows by walking from -1, which means before the first item. Each call
    // searches after the row given to it, and the walk ends at the first negative answer.
    std::set<int> Selected() const {
        std::set<int> items;
        for (int i = list->GetNextItem(-1, LVNI_SELECTED); i >= 0;
             i = list->GetNextItem(i, LVNI_SELECTED)) {
            items.insert(i);
        }
        return items;
    }

    QWidget parent;
    CListCtrl* list = nullptr;
};

} // namespace

TEST_F(CListCtrlTest, ItemsColumnsAndTexts) {
    EXPECT_EQ(list->GetItemCount(), 5);
    EXPECT_EQ(list->GetColumnCount(), 3);
    EXPECT_EQ(list->InsertItem(-1, QStringLiteral("bad")), -1);
    EXPECT_EQ(list->InsertItem(99, QStringLiteral("last")), 5); // clamped to the end
    // Inserting at 0 pushes the other rows down by one: "item 0" is now row 1 and "last" is row 6
    // of seven.
    EXPECT_EQ(list->InsertItem(0, QStringLiteral("first")), 0);
    EXPECT_EQ(list->GetItemText(1, 1), QStringLiteral("a0"));
    EXPECT_EQ(list->GetItemText(6, 0), QStringLiteral("last"));
    // An unset cell and a row past the end both read as an empty text, so an empty text does not
    // tell whether the row exists.
    EXPECT_EQ(list->GetItemText(6, 2), QString());
    EXPECT_EQ(list->GetItemText(7, 0), QString());
    // The columns are 0 to 2, so sub-item 3 is refused, as is the negative row below.
    EXPECT_FALSE(list->SetItemText(1, 3, QStringLiteral("x")));
    EXPECT_FALSE(list->SetItemText(-1, 0, QStringLiteral("x")));
    EXPECT_EQ(list->GetItemData(1), 100u);

    // A new column takes its place and moves the texts after it.
    EXPECT_EQ(list->InsertColumn(1, QStringLiteral("New"), LVCFMT_RIGHT, 50), 1);
    // The new column starts without texts, and "a0" moves from sub-item 1 to 2. Deleting the
    // column further down brings it back to 1.
    EXPECT_EQ(list->GetItemText(1, 1), QString());
    EXPECT_EQ(list->GetItemText(1, 2), QStringLiteral("a0"));
    EXPECT_EQ(list->GetColumnFormat(1), LVCFMT_RIGHT);
    EXPECT_EQ(list->GetColumnWidth(1), 50);
    EXPECT_TRUE(list->DeleteColumn(1));
    // With the inserted column gone there are three again, so index 3 is one past the last.
    EXPECT_FALSE(list->DeleteColumn(3));
    EXPECT_EQ(list->GetItemText(1, 1), QStringLiteral("a0"));

    // Seven rows have the indexes 0 to 6. The refusal must leave them as they are, since the next
    // deletion takes "first" away and expects "item 0" on top again.
    EXPECT_FALSE(list->DeleteItem(7));
    EXPECT_TRUE(list->DeleteItem(0));
    EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("item 0"));
    EXPECT_TRUE(list->DeleteAllItems());
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(CListCtrlTest, ClicksSelectAsOnTheDesktop) {
    // One click with the selection and focus expected after it. The steps run on the same list and
    // each starts from the state the last one left, so their order matters.
    struct SStep {
        const char* what;
        int item; // -1: below the items
        Qt::KeyboardModifiers modifiers;
        std::set<int> selected;
        int focus;
    };
    // Turning item 1 off still moves the focus and the mark to it, which is why the shift click on
    // 4 selects 1 to 4. The plain click on 2 sets a new mark, so shift on 0 gives 0 to 2. The
    // click below the items empties the selection but leaves the focus on 0.
    const SStep steps[] = {
        {"plain click selects", 1, {}, {1}, 1},
        {"control toggles on", 3, Qt::ControlModifier, {1, 3}, 3},
        {"control toggles off", 1, Qt::ControlModifier, {3}, 1},
        {"shift extends from the mark", 4, Qt::ShiftModifier, {1, 2, 3, 4}, 4},
        {"plain click again selects one", 2, {}, {2}, 2},
        {"shift upwards", 0, Qt::ShiftModifier, {0, 1, 2}, 0},
        {"a click below the items clears", -1, {}, {}, 0},
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.what);
        // The point five pixels above the client's bottom lies under the rows only as long as five
        // of them do not fill the list. More rows or a taller font would turn this step into a
        // click on an item.
        const CPoint at = step.item >= 0 ? CellCentre(*list, step.item, 0)
                                         : CPoint(20, list->GetClientRect().bottom - 5);
        Click(*list, at, step.modifiers);
        EXPECT_EQ(Selected(), step.selected);
        EXPECT_EQ(list->GetNextItem(-1, LVNI_FOCUSED), step.focus);
    }
}

// The same click on column 2 is made twice, first without and then with the full-row style, so the
// style alone explains the different selection.
TEST_F(CListCtrlTest, SubItemsSelectOnlyWithFullRowSelect) {
    Click(*list, CellCentre(*list, 2, 2));
    EXPECT_TRUE(Selected().empty());
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT);
    Click(*list, CellCentre(*list, 2, 2));
    EXPECT_EQ(Selected(), std::set<int>{2});

    // The first argument holds the styles to remove, the second those to add. Row 2 is still
    // selected here, so a shift click on 4 could extend to 2, 3 and 4 if single selection did not
    // prevent it.
    list->ModifyStyle(0, LVS_SINGLESEL);
    Click(*list, CellCentre(*list, 4, 1), Qt::ShiftModifier);
    EXPECT_EQ(Selected(), std::set<int>{4});
}

// Each key acts on the state left by the one before. Down moves selection and focus together,
// shift extends, and control moves the focus alone.
TEST_F(CListCtrlTest, KeysMoveTheFocusAndSelection) {
    // The click puts focus and mark on row 1, the start from which the keys below count.
    Click(*list, CellCentre(*list, 1, 0));
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(Selected(), std::set<int>{2});
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::set<int>{2, 3}));
    // Control with Home takes the focus to row 0 without touching the selection. The next key,
    // control with Space, then toggles that focused row and adds 0 to {2, 3}.
    QTest::keyClick(list, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (std::set<int>{2, 3}));
    EXPECT_EQ(list->GetNextItem(-1, LVNI_FOCUSED), 0);
    QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (std::set<int>{0, 2, 3}));
    // Without a modifier the move to the last row replaces the whole selection with row 4.
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(Selected(), std::set<int>{4});
}

TEST_F(CListCtrlTest, ParentHearsOfClicksStatesAndColumns) {
    // The log starts after the fixture has filled the list, so it holds what the click causes and
    // nothing from the insertions.
    MessageLog log(&parent, {WM_NOTIFY});
    Click(*list, CellCentre(*list, 2, 0), Qt::ControlModifier);

    const auto changes = log.Notifications<NMLISTVIEW>(LVN_ITEMCHANGED);
    ASSERT_EQ(changes.size(), 2u); // selected, then focused
    EXPECT_EQ(changes[0].iItem, 2);
    // The row had no state before the click. The second notification carries selected and focused
    // together, because uNewState is the whole new state and not just the bit that changed.
    EXPECT_EQ(changes[0].uOldState, 0u);
    EXPECT_EQ(changes[0].uNewState, LVIS_SELECTED);
    // lParam brings the item's own data, 100 + 2, so a parent can find its record without asking
    // the list.
    EXPECT_EQ(changes[0].lParam, 102);
    EXPECT_EQ(changes[1].uNewState, LVIS_SELECTED | LVIS_FOCUSED);

    const auto clicks = log.Notifications<NMITEMACTIVATE>(NM_CLICK);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].iItem, 2);
    EXPECT_EQ(clicks[0].iSubItem, 0);
    EXPECT_EQ(clicks[0].uKeyFlags, MK_LBUTTON | MK_CONTROL);
    // The number given with SetDlgCtrlID in SetUp comes back as idFrom, by which a parent tells
    // its controls apart.
    EXPECT_EQ(clicks[0].hdr.idFrom, 1201u);
    EXPECT_EQ(clicks[0].hdr.hwndFrom, list);

    log.Clear();
    CRect header;
    // The rectangle is in the header's own coordinates, and the click goes to the header's
    // viewport, where a Qt item view takes its mouse events.
    list->GetHeaderCtrl()->GetItemRect(1, &header);
    QTest::mouseClick(list->GetHeaderCtrl()->viewport(), Qt::LeftButton, {},
                      QPoint(header.CenterPoint().x, header.CenterPoint().y));
    const auto columns = log.Notifications<NMLISTVIEW>(LVN_COLUMNCLICK);
    ASSERT_EQ(columns.size(), 1u);
    // For a header click the column number travels in iSubItem.
    EXPECT_EQ(columns[0].iSubItem, 1);

    // Without a parent the owner hears them.
    CListCtrl floating;
    QWidget owner;
    floating.SetOwner(&owner);
    floating.InsertColumn(0, QStringLiteral("A"));
    floating.InsertItem(0, QStringLiteral("x"));
    // Created after the column and the item are in place, so the single expected notification is
    // the one for the selection below.
    MessageLog ownerLog(&owner, {WM_NOTIFY});
    floating.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(ownerLog.Notifications<NMLISTVIEW>(LVN_ITEMCHANGED).size(), 1u);
}

// Checks rectangles and hit tests against each other in client coordinates. These start at the top
// of the header, so row n covers header + n * height up to, but not including, header + (n + 1) *
// height.
TEST_F(CListCtrlTest, GeometryAndHitTests) {
    const int header = list->GetHeaderHeight();
    const int height = list->GetItemHeight();
    ASSERT_GT(header, 0);
    CRect bounds;
    ASSERT_TRUE(list->GetItemRect(2, &bounds, LVIR_BOUNDS));
    EXPECT_EQ(bounds, CRect(0, header + 2 * height, 3 * kColumnWidth, header + 3 * height));
    CRect cell;
    ASSERT_TRUE(list->GetSubItemRect(2, 1, LVIR_BOUNDS, cell));
    // Column 1 runs from x 80 to 160 and shares top and bottom with its row.
    EXPECT_EQ(cell, CRect(kColumnWidth, bounds.top, 2 * kColumnWidth, bounds.bottom));
    // Sub-item 3 and, below, row 5 are each one past the last, and both calls report it by
    // returning false.
    EXPECT_FALSE(list->GetSubItemRect(2, 3, LVIR_BOUNDS, cell));
    EXPECT_FALSE(list->GetItemRect(5, &bounds, LVIR_BOUNDS));

    struct SCase {
        CPoint point;
        int item;
        int subItem;
    };
    // The points sit one pixel beside an edge to catch errors of one: x 81 is already column 1,
    // and x 239 is the last pixel of column 2, since a rectangle's right side is exclusive.
    const SCase cases[] = {
        {CPoint(5, header + 1), 0, 0},
        {CPoint(kColumnWidth + 1, header + height * 4 + 1), 4, 1},
        {CPoint(3 * kColumnWidth - 1, header + height + 1), 1, 2},
        {CPoint(3 * kColumnWidth + 5, header + 1), -1, -1}, // right of the columns
        {CPoint(5, header + height * 5 + 1), -1, -1},       // below the items
        {CPoint(5, header - 1), -1, -1},                    // on the header
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        LVHITTESTINFO hit;
        hit.pt = c.point;
        // The row is the return value and the column is written into hit. A miss gives -1 for
        // both.
        EXPECT_EQ(list->SubItemHitTest(&hit), c.item);
        EXPECT_EQ(hit.iSubItem, c.subItem);
    }
    UINT flags = 0;
    // Without full-row select, HitTest counts column 0 alone as the item. The point at x 85 lies
    // in row 0 but in column 1, so it is a miss here although SubItemHitTest would find the cell.
    EXPECT_EQ(list->HitTest(CPoint(kColumnWidth + 5, header + 1), &flags), -1);
    EXPECT_EQ(flags, LVHT_NOWHERE);
    EXPECT_EQ(list->HitTest(CPoint(5, header + 1), &flags), 0);
    EXPECT_EQ(flags, LVHT_ONITEMLABEL);
}

TEST_F(CListCtrlTest, ScrollingMovesTheItems) {
    // Sixty rows are more than the 200 pixel high list can show, so it has to scroll.
    for (int i = 5; i < 60; ++i) {
        list->InsertItem(i, QStringLiteral("item %1").arg(i));
    }
    listtest::Settle();
    EXPECT_EQ(list->GetTopIndex(), 0);
    EXPECT_TRUE(list->EnsureVisible(40, false));
    const int top = list->GetTopIndex();
    EXPECT_GT(top, 0);
    // Row 40 must lie on the page: not above the top row, and before top + page. For a page of 10
    // rows the top must be from 31 to 40.
    EXPECT_LE(top, 40);
    EXPECT_GE(top + list->GetCountPerPage(), 41);
    CRect bounds;
    list->GetItemRect(top, &bounds, LVIR_BOUNDS);
    // Item rectangles follow the scrolling: the top row starts right under the header whatever its
    // index, and the hit test just below the header finds that same row.
    EXPECT_EQ(bounds.top, list->GetHeaderHeight());
    LVHITTESTINFO hit;
    hit.pt = CPoint(5, list->GetHeaderHeight() + 1);
    EXPECT_EQ(list->SubItemHitTest(&hit), top);
    EXPECT_TRUE(list->EnsureVisible(0, false));
    EXPECT_EQ(list->GetTopIndex(), 0);
}

// The row height is used by the rectangles, the hit test and the font rule alike. The test sets a
// height that differs from the font's and looks for it in each of them.
TEST_F(CListCtrlTest, FixedItemHeightPlacesRowsHitsAndScrollsUntilGivenBack) {
    const int ruled = list->GetItemHeight();
    const int header = list->GetHeaderHeight();
    list->SetItemHeight(14);
    listtest::Settle();
    EXPECT_EQ(list->GetItemHeight(), 14);
    CRect bounds;
    ASSERT_TRUE(list->GetItemRect(3, &bounds, LVIR_BOUNDS));
    // Row 3 starts 42 pixels below the header. The hit point further down is at 4 * 14 + 1 = 57,
    // the second pixel of row 4.
    EXPECT_EQ(bounds.top, header + 3 * 14);
    EXPECT_EQ(bounds.Height(), 14);
    EXPECT_EQ(list->HitTest(CPoint(5, header + 4 * 14 + 1)), 4);
    // A new font keeps the fixed height; 0 gives the font's rule back.
    CFont big;
    // A negative height asks for the size of the characters, here 30, which is larger than the
    // font the list started with. The rule must therefore give a taller row than before.
    ASSERT_TRUE(big.CreateFont(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                               "DejaVu Sans"));
    list->SetFont(&big);
    EXPECT_EQ(list->GetItemHeight(), 14);
    list->SetItemHeight(0);
    EXPECT_GT(list->GetItemHeight(), ruled);
    // The font's rule is the line height plus 4 pixels.
    EXPECT_EQ(list->GetItemHeight(), QFontMetrics(list->font()).height() + 4);
}

TEST_F(CListCtrlTest, SortingKeepsSelectionAndFocusWithTheItems) {
    // The state holds the new values and the mask names the bits to change, so both are set here
    // in one call.
    list->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The comparison gets the items' data, not their indexes. Returning -1 for the larger value
    // puts 104 first and 100 last.
    auto descending = [](LPARAM a, LPARAM b, LPARAM) -> int {
        return a > b ? -1 : (a < b ? 1 : 0);
    };
    ASSERT_TRUE(list->SortItems(descending, 0));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list->GetItemText(i, 0), QStringLiteral("item %1").arg(4 - i));
    }
    // "item 1" goes from row 1 to row 4 - 1 = 3, and both states must go with it instead of
    // staying on row 1.
    EXPECT_EQ(Selected(), std::set<int>{3});
    EXPECT_EQ(list->GetNextItem(-1, LVNI_FOCUSED), 3);
}

TEST_F(CListCtrlTest, SelectedRowColoursFollowFocusAndStyle) {
    // The probe below lies in column 2, which belongs to the highlighted area when whole rows are
    // selected.
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT);
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // A point of the row's background away from its text and the focus frame.
    CRect cell;
    list->GetSubItemRect(1, 2, LVIR_BOUNDS, cell);
    const CPoint probe(cell.right - 3, cell.top + 2);
    // The same spot one row further down is not selected and must keep the window colour in each
    // case, which shows that the highlight stays in its row.
    const CPoint other(cell.right - 3, cell.top + 2 + list->GetItemHeight());

    struct SCase {
        const char* what;
        bool focus;
        DWORD style;
        COLORREF background;
    };
    // Without the focus a selection looks like any other row, unless LVS_SHOWSELALWAYS is set,
    // which gives it the button-face colour.
    const SCase cases[] = {
        {"focused", true, 0, GetSysColor(COLOR_HIGHLIGHT)},
        {"unfocused", false, 0, GetSysColor(COLOR_WINDOW)},
        {"unfocused, shown always", false, LVS_SHOWSELALWAYS, GetSysColor(COLOR_BTNFACE)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The style is removed before the case's own value is added, so no case inherits it from
        // the one before.
        list->ModifyStyle(LVS_SHOWSELALWAYS, c.style);
        // The focus event is sent straight to the list, so the result does not depend on whether
        // the window system makes the test window active.
        QFocusEvent event(c.focus ? QEvent::FocusIn : QEvent::FocusOut);
        QApplication::sendEvent(list, &event);
        const QImage image = listtest::Render(*list);
        EXPECT_EQ(listtest::PixelAt(*list, image, probe), c.background);
        EXPECT_EQ(listtest::PixelAt(*list, image, other), GetSysColor(COLOR_WINDOW));
    }
}

namespace {

// Paints column 1 itself and answers tooltips with the cell's position.
class CPaintingList : public CListCtrl {
public:
    using CListCtrl::CListCtrl;
    // The draw stages in the order in which the list announced them.
    std::vector<DWORD> stages;

protected:
    // Each answer asks for the next finer step: the list announces rows because the first stage
    // asked for them, and cells because the row stage did. Dropping either return value would end
    // the cell painting.
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw) override {
        stages.push_back(draw->nmcd.dwDrawStage);
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
            return CDRF_NOTIFYITEMDRAW;
        }
        if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            return CDRF_NOTIFYSUBITEMDRAW;
        }
        // Here only the cell stage is left, the one in which iSubItem names a column.
        if (draw->iSubItem == 1) {
            draw->nmcd.hdc->FillSolidRect(draw->nmcd.rc, RGB(255, 0, 0));
            // Tells the list to leave this cell alone. With the default answer it would go on to
            // draw the cell itself over the red.
            return CDRF_SKIPDEFAULT;
        }
        return CDRF_DODEFAULT;
    }
    bool OnToolTipNeedText(NMHDR* header, LRESULT*) override {
        // The header is the first part of a larger TOOLTIPTEXT, which makes the cast possible. The
        // hook reads the mouse point from it and writes the text back into it.
        auto* request = reinterpret_cast<TOOLTIPTEXT*>(header);
        LVHITTESTINFO hit;
        hit.pt = request->pt;
        if (SubItemHitTest(&hit) < 0) {
            // Away from the cells there is no text to give, and false says so.
            return false;
        }
        request->text = QStringLiteral("cell %1,%2").arg(hit.iItem).arg(hit.iSubItem);
        return true;
    }
};

} // namespace

TEST(CListCtrlPainting, CustomDrawStepsPaintCells) {
    QWidget parent;
    auto* list = new CPaintingList(&parent);
    list->setGeometry(0, 0, 300, 150);
    list->InsertColumn(0, QStringLiteral("A"), LVCFMT_LEFT, 60);
    list->InsertColumn(1, QStringLiteral("B"), LVCFMT_LEFT, 60);
    list->InsertItem(0, QStringLiteral("x"));
    parent.show();
    listtest::Settle();
    // Showing the window may already have painted the list. Clearing here makes stages[0] the
    // start of the rendering below.
    list->stages.clear();
    const QImage image = listtest::Render(*list);
    // One row of two cells gives at least four stages: the list, the row and each of the two
    // cells.
    ASSERT_GE(list->stages.size(), 4u);
    EXPECT_EQ(list->stages[0], CDDS_PREPAINT);
    EXPECT_EQ(list->stages[1], CDDS_ITEMPREPAINT);
    EXPECT_EQ(list->stages[2], CDDS_ITEMPREPAINT | CDDS_SUBITEM);

    const CPoint red = CellCentre(*list, 0, 1);
    EXPECT_EQ(listtest::PixelAt(*list, image, red), RGB(255, 0, 0));
    // Column 0 keeps the default drawing: window background, text in the window-text colour.
    CRect cell;
    list->GetSubItemRect(0, 0, LVIR_LABEL, cell);
    // The probe sits near the label's upper right corner, away from the short "x" at the left.
    EXPECT_EQ(listtest::PixelAt(*list, image, CPoint(cell.right - 2, cell.top + 1)),
              GetSysColor(COLOR_WINDOW));
    // Where exactly the letter falls depends on the font, so the first 20 columns of pixels are
    // searched and a single one in the pure text colour is enough.
    bool textPixel = false;
    for (int x = cell.left; x < cell.left + 20; ++x) {
        for (int y = cell.top; y < cell.bottom; ++y) {
            textPixel |=
                listtest::PixelAt(*list, image, CPoint(x, y)) == GetSysColor(COLOR_WINDOWTEXT);
        }
    }
    EXPECT_TRUE(textPixel);

    // Tooltips come from the hook, cell by cell.
    const CPoint tip = CellCentre(*list, 0, 1);
    // The event takes the point twice, in the viewport's coordinates and on the screen.
    const QPoint at = listtest::ViewportPoint(*list, tip);
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("cell 0,1"));
    // The tooltip is shared by the whole application, so it is taken down before other tests run.
    QToolTip::hideText();
}

TEST(CListCtrlHeader, HeaderCanBeReplacedAndHidden) {
    QWidget parent;
    auto* list = new CListCtrl(&parent);
    list->setGeometry(0, 0, 300, 150);
    list->InsertColumn(0, QStringLiteral("A"), LVCFMT_CENTER, 70);
    // Made without a parent; SetHeaderCtrl puts it under the list, which then owns it as its Qt
    // parent.
    auto* header = new CHeaderCtrl;
    list->SetHeaderCtrl(header);
    EXPECT_EQ(list->GetHeaderCtrl(), header);
    EXPECT_EQ(header->parentWidget(), list);
    // The column was inserted while the old header was in place, so the new one must take over its
    // text, alignment and width.
    EXPECT_EQ(list->GetColumnCount(), 1);
    HDITEM item;
    // The mask chooses which fields GetItem fills in.
    item.mask = HDI_TEXT | HDI_FORMAT | HDI_WIDTH;
    ASSERT_TRUE(header->GetItem(0, &item));
    EXPECT_EQ(item.pszText, QStringLiteral("A"));
    // The format can hold other flags besides the alignment, so the comparison is limited to the
    // alignment bits.
    EXPECT_EQ(item.fmt & HDF_JUSTIFYMASK, HDF_CENTER);
    EXPECT_EQ(item.cxy, 70);
    EXPECT_FALSE(header->GetItem(1, &item));

    parent.show();
    listtest::Settle();
    EXPECT_GT(list->GetHeaderHeight(), 0);
    list->ModifyStyle(0, LVS_NOCOLUMNHEADER);
    listtest::Settle();
    // A hidden header takes no height, so the first row moves up to the top of the client area at
    // y 0.
    EXPECT_EQ(list->GetHeaderHeight(), 0);
    list->InsertItem(0, QStringLiteral("x"));
    CRect bounds;
    list->GetItemRect(0, &bounds, LVIR_BOUNDS);
    EXPECT_EQ(bounds.top, 0);
}

// Row 1 gets an image and both states, then changes places with row 3. Looking at both rows
// afterwards tells a swap from a copy.
TEST_F(CListCtrlTest, SwapsWholeRowsWithTheirStates) {
    list->SetItemImage(1, 7);
    list->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ASSERT_TRUE(list->SwapItems(1, 3));
    EXPECT_EQ(list->GetItemText(3, 0), QStringLiteral("item 1"));
    EXPECT_EQ(list->GetItemText(3, 2), QStringLiteral("b1"));
    EXPECT_EQ(list->GetItemData(3), 101u);
    EXPECT_EQ(list->GetItemImage(3), 7);
    EXPECT_EQ(list->GetItemState(3, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(list->GetItemText(1, 1), QStringLiteral("a3"));
    // Row 3 had no state, and that too is exchanged: row 1 must not keep its old selection or
    // focus.
    EXPECT_EQ(list->GetItemState(1, LVIS_SELECTED | LVIS_FOCUSED), 0u);
    EXPECT_EQ(Selected(), std::set<int>{3});
    // Row 5 is one past the last, so the swap is refused.
    EXPECT_FALSE(list->SwapItems(0, 5));
}

TEST_F(CListCtrlTest, ColumnOrderIsSetReadAndRefusedWhenNotAPermutation) {
    std::array<int, 3> order{};
    ASSERT_TRUE(list->GetColumnOrderArray(order.data(), 3));
    EXPECT_EQ(order, (std::array<int, 3>{0, 1, 2}));
    // The place in the array is the position on screen and the value is the column: {2, 0, 1}
    // draws column 2 first, then 0, then 1.
    const std::array<int, 3> wanted{2, 0, 1};
    ASSERT_TRUE(list->SetColumnOrderArray(3, wanted.data()));
    ASSERT_TRUE(list->GetColumnOrderArray(order.data(), 3));
    EXPECT_EQ(order, wanted);
    EXPECT_EQ(list->GetHeaderCtrl()->OrderToIndex(0), 2);
    // Column 2 is now drawn first.
    CRect first;
    // The column keeps its index 2 for texts and rectangles; only its place changes, here to the
    // left edge.
    list->GetSubItemRect(0, 2, LVIR_BOUNDS, first);
    EXPECT_EQ(first.left, 0);

    // Each array breaks the permutation in another way: numbers beyond the columns, a column named
    // twice, and a negative number.
    for (const std::array<int, 3> bad :
         {std::array<int, 3>{150, 150, 150}, std::array<int, 3>{0, 0, 1},
          std::array<int, 3>{0, 1, -1}}) {
        EXPECT_FALSE(list->SetColumnOrderArray(3, bad.data()));
    }
    // The count must equal the number of columns. None of the refused calls may have changed the
    // order, which is read back below.
    EXPECT_FALSE(list->SetColumnOrderArray(2, wanted.data()));
    ASSERT_TRUE(list->GetColumnOrderArray(order.data(), 3));
    EXPECT_EQ(order, wanted);

    // The user can drag headings only once the extended style is set.
    EXPECT_FALSE(list->GetHeaderCtrl()->sectionsMovable());
    list->SetExtendedStyle(LVS_EX_HEADERDRAGDROP);
    EXPECT_TRUE(list->GetHeaderCtrl()->sectionsMovable());
}

TEST_F(CListCtrlTest, KeyPressesAreToldToTheParent) {
    MessageLog log(&parent, {WM_NOTIFY});
    list->setFocus();
    // Delete is reported as well as Down, which the list uses itself, so a parent can act on keys
    // of either kind.
    QTest::keyClick(list, Qt::Key_Delete);
    QTest::keyClick(list, Qt::Key_Down);
    const auto keys = log.Notifications<NMLVKEYDOWN>(LVN_KEYDOWN);
    ASSERT_EQ(keys.size(), 2u);
    // wVKey carries Qt's key code here, so a handler has to compare it with the Qt::Key values.
    EXPECT_EQ(keys[0].wVKey, Qt::Key_Delete);
    EXPECT_EQ(keys[0].hdr.idFrom, 1201u);
    EXPECT_EQ(keys[1].wVKey, Qt::Key_Down);
}

TEST_F(CListCtrlTest, GridLinesEdgeEveryCell) {
    // Index -1 addresses every item. Clearing both states keeps highlight and focus frame out of
    // the compared pixels.
    list->SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    CRect cell;
    list->GetSubItemRect(1, 1, LVIR_BOUNDS, cell);
    // Right and bottom are exclusive, so the cell's last pixel is one less: with right at 160 it
    // is x 159. The grid line is drawn there, inside the cell.
    const CPoint bottomRight(cell.right - 1, cell.bottom - 1);
    const CPoint inside(cell.left + 1, cell.top + 1);
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    QImage before = listtest::Render(*list);
    EXPECT_EQ(listtest::PixelAt(*list, before, bottomRight), window);
    list->SetExtendedStyle(LVS_EX_GRIDLINES);
    QImage after = listtest::Render(*list);
    EXPECT_EQ(listtest::PixelAt(*list, after, bottomRight), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(listtest::PixelAt(*list, after, inside), window);
}

namespace {

// The dark pixels of a header section, its frame left out: the drawn heading.
int HeadingInk(CHeaderCtrl& header, int column) {
    const QImage image = header.grab().toImage().convertToFormat(QImage::Format_RGB32);
    CRect item;
    header.GetItemRect(column, &item);
    int ink = 0;
    // The margins of 3 pixels above and below and 2 at the sides keep the section's border out of
    // the count.
    for (int y = item.top + 3; y < item.bottom - 3; ++y) {
        for (int x = item.left + 2; x < item.right - 2; ++x) {
            ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return ink;
}

} // namespace

// Compares the heading at its fitted width with the same heading in a column 200 pixels wider. A
// shortened heading would gain or change letters with the extra room, and so change its count of
// dark pixels.
TEST(CListCtrlColumns, SizedWithItsHeadingAColumnShowsTheWholeHeading) {
    QWidget parent;
    parent.resize(600, 200);
    auto* list = new CListCtrl(&parent);
    list->setGeometry(0, 0, 600, 200);
    list->InsertColumn(0, QStringLiteral("Test name"), LVCFMT_LEFT, 30);
    list->InsertColumn(1, QStringLiteral("Best laptime"), LVCFMT_RIGHT, 30);
    list->InsertItem(0, QStringLiteral("A"));
    list->SetItemText(0, 1, QStringLiteral("1"));
    parent.show();
    listtest::Settle();
    for (const int column : {0, 1}) {
        SCOPED_TRACE(column);
        ASSERT_TRUE(list->SetColumnWidth(column, LVSCW_AUTOSIZE_USEHEADER));
        const int sized = list->GetColumnWidth(column);
        listtest::Settle();
        const int inkSized = HeadingInk(*list->GetHeaderCtrl(), column);
        ASSERT_TRUE(list->SetColumnWidth(column, sized + 200));
        listtest::Settle();
        // Two blank headings would be equal as well, so there must be some ink.
        EXPECT_GT(inkSized, 0);
        EXPECT_EQ(inkSized, HeadingInk(*list->GetHeaderCtrl(), column));
    }
}

// Sizing a column to its content also marks it for RefitContentSizedColumns, and a plain width
// takes the mark away. Column 0 keeps the mark, column 1 loses it and column 2 never had it.
TEST(CListCtrlColumns, ColumnsSizedToTheirContentFollowNewTextsUntilGivenAWidth) {
    QWidget parent;
    auto* list = new CListCtrl(&parent);
    list->InsertColumn(0, QStringLiteral("Lap cause"), LVCFMT_RIGHT, 150);
    list->InsertColumn(1, QStringLiteral("Idx"), LVCFMT_RIGHT, 150);
    list->InsertColumn(2, QStringLiteral("Lap time"), LVCFMT_RIGHT, 150);
    list->InsertItem(0, QStringLiteral("(Lap marker)"));
    list->SetItemText(0, 1, QStringLiteral("1"));
    for (const int column : {0, 1}) {
        ASSERT_TRUE(list->SetColumnWidth(column, LVSCW_AUTOSIZE_USEHEADER));
    }
    const int markerWidth = list->GetColumnWidth(0);
    const int idxWidth = list->GetColumnWidth(1);
    // The user narrows column 1; column 2 never was sized to its content.
    ASSERT_TRUE(list->SetColumnWidth(1, idxWidth - 5));

    const QString merged = QStringLiteral("(Computed merging two laps)");
    list->SetItemText(0, 0, merged);
    list->SetItemText(0, 1, QStringLiteral("10000"));
    list->SetItemText(0, 2, QStringLiteral("01.30.000"));
    list->RefitContentSizedColumns();
    EXPECT_GT(list->GetColumnWidth(0), markerWidth);
    // The text's own width is a lower bound; the column may add a margin.
    EXPECT_GE(list->GetColumnWidth(0), list->fontMetrics().horizontalAdvance(merged));
    // "10000" is longer than the "1" the column was fitted to, yet the width the user chose stays.
    EXPECT_EQ(list->GetColumnWidth(1), idxWidth - 5);
    EXPECT_EQ(list->GetColumnWidth(2), 150);
    // Shorter texts again: the column narrows with them.
    list->SetItemText(0, 0, QStringLiteral("(Lap marker)"));
    list->RefitContentSizedColumns();
    EXPECT_EQ(list->GetColumnWidth(0), markerWidth);
}

TEST(CListCtrlColumns, SizedToContentEmptyListKeepsItsHeaderReadable) {
    QWidget parent;
    auto* list = new CListCtrl(&parent);
    list->InsertColumn(0, QStringLiteral("Championship"), LVCFMT_LEFT, 150);
    // The bare width of the heading text, without margins, serves as the limit on both sides: the
    // empty list must reach it and the list with the short row "A" must stay below it.
    const int header = list->fontMetrics().horizontalAdvance(QStringLiteral("Championship"));
    ASSERT_TRUE(list->SetColumnWidth(0, LVSCW_AUTOSIZE));
    EXPECT_GE(list->GetColumnWidth(0), header);
    // With rows, the content alone decides, as it always did.
    list->InsertItem(0, QStringLiteral("A"));
    ASSERT_TRUE(list->SetColumnWidth(0, LVSCW_AUTOSIZE));
    EXPECT_LT(list->GetColumnWidth(0), header);
}
