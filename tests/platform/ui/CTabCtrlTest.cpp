// The tab strip: items, the selection and its notifications, rows wrapped onto several lines
// with the selected row next to the display area, hit tests, the display area and the
// owner-draw hook.

#include "platform/ui/CTabCtrl.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Handling one event can post others, such as layout and paint requests after a show, so several
// rounds are run.
void Settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

// A parent that records the notifications and may refuse selection changes.
class CNotified : public QWidget {
public:
    CNotified() {
        resize(400, 200);
        // The answer of the handler matters only for TCN_SELCHANGING, where a nonzero value
        // refuses the change. The other notifications get 0. One without a header is recorded as
        // code 0, so it would still upset the expected sequence.
        SetMessageHandler(this, WM_NOTIFY, [this](const CWindowMessageEvent& m) {
            const NMHDR* header = m.Payload<NMHDR>();
            codes.push_back(header != nullptr ? header->code : 0);
            return LRESULT(header != nullptr && header->code == TCN_SELCHANGING && refuse);
        });
    }
    std::vector<UINT> codes;
    bool refuse = false;
};

// Counts the owner-drawn items and where they were drawn.
class COwnerDrawnTabs : public CTabCtrl {
public:
    using CTabCtrl::CTabCtrl;
    // Holds copies, because the pointer given to DrawItem need not stay valid after the call.
    // Nothing is painted.
    std::vector<DRAWITEMSTRUCT> drawn;

protected:
    void DrawItem(DRAWITEMSTRUCT* drawItem) override { drawn.push_back(*drawItem); }
};

QPoint Centre(const CTabCtrl& tabs, int index) {
    CRect r;
    // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function returning
    // void.
    EXPECT_TRUE(tabs.GetItemRect(index, &r));
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

TEST(TabStrip, ItemsKeepTextImageAndParameterAndTheSelectionMoves) {
    CTabCtrl tabs;
    EXPECT_EQ(tabs.GetCurSel(), -1);
    TCITEM item;
    // The mask says which fields count. The image is left out, so the item reads back with image
    // -1.
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = "Second";
    item.lParam = 42;
    EXPECT_EQ(tabs.InsertItem(0, item), 0);
    EXPECT_EQ(tabs.GetCurSel(), 0); // the first item is selected
    // Inserting before the selected item moves its index from 0 to 1, and the selection follows
    // the item, not the index.
    EXPECT_EQ(tabs.InsertItem(0, "First", 3), 0);
    EXPECT_EQ(tabs.GetCurSel(), 1); // the selection stays on its item
    // An index beyond the end appends, so 10 becomes 2 with two items present. A negative index is
    // refused and adds nothing.
    EXPECT_EQ(tabs.InsertItem(10, "Third"), 2);
    EXPECT_EQ(tabs.InsertItem(-1, "None"), -1);

    TCITEM read;
    read.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
    ASSERT_TRUE(tabs.GetItem(1, &read));
    EXPECT_EQ(read.pszText, "Second");
    EXPECT_EQ(read.iImage, -1);
    EXPECT_EQ(read.lParam, 42);
    ASSERT_TRUE(tabs.GetItem(0, &read));
    EXPECT_EQ(read.iImage, 3);
    EXPECT_FALSE(tabs.GetItem(3, &read));

    TCITEM rename;
    rename.mask = TCIF_TEXT;
    rename.pszText = "Renamed";
    ASSERT_TRUE(tabs.SetItem(1, rename));
    ASSERT_TRUE(tabs.GetItem(1, &read));
    EXPECT_EQ(read.pszText, "Renamed");
    EXPECT_EQ(read.lParam, 42); // fields outside the mask stay

    // SetCurSel returns the previous selection. An index out of range returns -1 and leaves the
    // selection where it was.
    EXPECT_EQ(tabs.SetCurSel(2), 1);
    EXPECT_EQ(tabs.SetCurSel(3), -1);
    EXPECT_EQ(tabs.GetCurSel(), 2);
    // Deleting an item before the selected one shifts the selection from 2 to 1, so it stays on
    // "Third".
    EXPECT_TRUE(tabs.DeleteItem(0));
    EXPECT_EQ(tabs.GetCurSel(), 1);
    // No neighbour takes over when the selected item is deleted. One item remains, so index 1 is
    // then out of range for the next call.
    EXPECT_TRUE(tabs.DeleteItem(1));
    EXPECT_EQ(tabs.GetCurSel(), -1); // the selected item is gone
    EXPECT_FALSE(tabs.DeleteItem(1));
    EXPECT_TRUE(tabs.DeleteAllItems());
    EXPECT_EQ(tabs.GetItemCount(), 0);
}

// The parent is asked before the change and told after it, and the click is reported last. A
// refusal drops only TCN_SELCHANGE: the click still happened, so NM_CLICK is sent.
TEST(TabStrip, ClickSendsChangingChangedAndClickAndARefusalKeepsTheSelection) {
    CNotified parent;
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 100), &parent, 7));
    tabs.InsertItem(0, "One");
    tabs.InsertItem(1, "Two");
    parent.show();
    // Pending events are handled before the tab positions are used for the mouse.
    Settle();
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, Centre(tabs, 1));
    EXPECT_EQ(parent.codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK}));
    EXPECT_EQ(tabs.GetCurSel(), 1);

    parent.codes.clear();
    parent.refuse = true;
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, Centre(tabs, 0));
    EXPECT_EQ(parent.codes, (std::vector<UINT>{TCN_SELCHANGING, NM_CLICK}));
    EXPECT_EQ(tabs.GetCurSel(), 1);

    // The keyboard moves the selection as a click does.
    parent.codes.clear();
    parent.refuse = false;
    tabs.setFocus();
    // Left goes from tab 1 to tab 0. The same two selection messages are sent as for a click, but
    // no NM_CLICK.
    QTest::keyClick(&tabs, Qt::Key_Left);
    EXPECT_EQ(parent.codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
    EXPECT_EQ(tabs.GetCurSel(), 0);
}

// Code can restore or clear a selection without triggering the parent's change handling, which
// would otherwise react to its own call.
TEST(TabStrip, ProgrammaticSelectionIsSilentWhileTheUsersChoiceNotifies) {
    CNotified parent;
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 100), &parent, 7));
    tabs.InsertItem(0, "1 - Run 3");
    tabs.InsertItem(1, "2 - Run 4");
    parent.show();
    Settle();
    EXPECT_EQ(tabs.SetCurSel(1), 0);
    // -1 clears the selection and returns the old index 1. The next call then returns -1, as
    // nothing was selected.
    EXPECT_EQ(tabs.SetCurSel(-1), 1);
    EXPECT_EQ(tabs.SetCurSel(0), -1);
    // Events are run first so that a notification posted for later would be caught as well.
    Settle();
    EXPECT_TRUE(parent.codes.empty());
    EXPECT_EQ(tabs.GetCurSel(), 0);

    QTest::mouseClick(&tabs, Qt::LeftButton, {}, Centre(tabs, 1));
    EXPECT_EQ(parent.codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK}));
}

// Runs the same checks with the tabs above and below the display area, where the row next to the
// display is the lowest or the highest one.
TEST(TabStrip, MultiLineRowsFillTheWidthWithTheSelectedRowNextToTheDisplay) {
    for (const bool bottom : {false, true}) {
        SCOPED_TRACE(bottom ? "bottom" : "top");
        CNotified parent;
        CTabCtrl tabs;
        const UINT style = WS_CHILD | WS_VISIBLE | TCS_MULTILINE | (bottom ? TCS_BOTTOM : 0);
        ASSERT_TRUE(tabs.Create(style, CRect(0, 0, 200, 160), &parent, 1));
        for (int i = 0; i < 8; ++i) {
            tabs.InsertItem(i, "Tab number " + std::to_string(i));
        }
        // The checks below are about wrapped rows, so the test stops here if the eight labels
        // happened to fit on one line.
        ASSERT_GT(tabs.GetRowCount(), 1);

        CRect display(0, 0, 200, 160);
        // With false, AdjustRect turns the window rectangle into the display area. With true it
        // does the reverse, and the round trip at the end must give back exactly 200 x 160.
        tabs.AdjustRect(false, &display);
        // With more than one row, the first and the last tab lie in different rows, so at least
        // one of the two selections has to bring another row next to the display.
        for (const int selected : {0, 7}) {
            tabs.SetCurSel(selected);
            CRect chosen;
            ASSERT_TRUE(tabs.GetItemRect(selected, &chosen));
            // The selected row touches the display area's frame.
            if (bottom) {
                // The two pixels are the frame between the tabs and the display area. It lies
                // below the display here and above it in the other branch.
                EXPECT_EQ(chosen.top, display.bottom + 2);
            } else {
                EXPECT_EQ(chosen.bottom, display.top - 2);
            }
        }
        // Every row is stretched to the same right edge.
        int rowsAtRight = 0;
        for (int i = 0; i < tabs.GetItemCount(); ++i) {
            CRect r;
            ASSERT_TRUE(tabs.GetItemRect(i, &r));
            // Tabs keep 2 pixels clear at either side of the 200 wide strip, hence the limits 2
            // and 198.
            EXPECT_GE(r.left, 2);
            EXPECT_LE(r.right, 198);
            // Only the last tab of a row can end at 198, so the number of such tabs must equal the
            // number of rows. A row left unstretched would make it smaller.
            rowsAtRight += r.right == 198 ? 1 : 0;
            // Hit tests find each tab at its centre.
            TCHITTESTINFO hit;
            hit.pt = CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            EXPECT_EQ(tabs.HitTest(&hit), i);
            EXPECT_EQ(hit.flags, TCHT_ONITEM);
        }
        EXPECT_EQ(rowsAtRight, tabs.GetRowCount());
        TCHITTESTINFO nowhere;
        // The middle of the display area is away from every tab, so the hit test has to report no
        // item.
        nowhere.pt = CPoint(100, (display.top + display.bottom) / 2);
        EXPECT_EQ(tabs.HitTest(&nowhere), -1);
        EXPECT_EQ(nowhere.flags, TCHT_NOWHERE);

        CRect back = display;
        tabs.AdjustRect(true, &back);
        EXPECT_EQ(back, CRect(0, 0, 200, 160));
    }
}

// Without TCS_MULTILINE the tabs never wrap, even with five long labels in a strip 100 pixels
// wide.
TEST(TabStrip, SingleLineKeepsOneRow) {
    CTabCtrl tabs;
    tabs.resize(100, 60);
    for (int i = 0; i < 5; ++i) {
        tabs.InsertItem(i, "Long tab " + std::to_string(i));
    }
    EXPECT_EQ(tabs.GetRowCount(), 1);
}

TEST(TabStrip, OwnerDrawHookDrawsEveryTabWithTheSelectedOneLarger) {
    CNotified parent;
    COwnerDrawnTabs tabs;
    ASSERT_TRUE(
        tabs.Create(WS_CHILD | WS_VISIBLE | TCS_OWNERDRAWFIXED, CRect(0, 0, 300, 80), &parent, 5));
    tabs.InsertItem(0, "One");
    tabs.InsertItem(1, "Two");
    tabs.SetCurSel(1);
    parent.show();
    Settle();
    // The strip may be painted more than once while events are handled, so the count is a lower
    // limit and only the latest entry is examined.
    ASSERT_GE(tabs.drawn.size(), 2u);
    const DRAWITEMSTRUCT& last = tabs.drawn.back();
    EXPECT_EQ(last.itemID, 1u); // the selected tab is drawn last, over its neighbours
    EXPECT_EQ(last.itemState, ODS_SELECTED);
    EXPECT_EQ(last.CtlID, 5u);
    CRect r;
    ASSERT_TRUE(tabs.GetItemRect(1, &r));
    // The selected tab is drawn 2 pixels larger to the left, top and right but not at the bottom,
    // where it meets the display area. GetItemRect still returns the plain size.
    r.InflateRect(2, 2, 2, 0);
    EXPECT_EQ(last.rcItem, r);
}

TEST(TabStrip, HotTrackingFollowsTheMouse) {
    CNotified parent;
    CTabCtrl tabs;
    ASSERT_TRUE(
        tabs.Create(WS_CHILD | WS_VISIBLE | TCS_HOTTRACK, CRect(0, 0, 300, 80), &parent, 1));
    tabs.InsertItem(0, "One");
    tabs.InsertItem(1, "Two");
    parent.show();
    Settle();
    QTest::mouseMove(&tabs, Centre(tabs, 1));
    EXPECT_EQ(tabs.GetHotItem(), 1);
    // This point is below the tabs but still inside the 80 pixel high control, so the hot item
    // must be cleared by a move within the window, not only by leaving it.
    QTest::mouseMove(&tabs, QPoint(150, 70));
    EXPECT_EQ(tabs.GetHotItem(), -1);
}

} // namespace
