/*
 * Puts the tree control through real Qt events and checks it twice: by what its methods answer and
 * by the pixels of its grabbed picture. Keys and wheel turns go in as events. The selected item,
 * the first visible item and the scroll bar's value must then agree with each other and with the
 * image drawn in the top row. Clicks are also followed on to the parent window, which hears them
 * as notifications. The last test covers the popup menu, where a hook answers in place of a user.
 */
#include "platform/ui/CPopupMenu.h"
#include "platform/ui/CTreeCtrl.h"

#include "platform/gdi/CImageList.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

TEST(CTreeCtrl, RootItemsWithTextsImagesAndData) {
    QWidget parent;
    // The Qt parent owns the tree and deletes it, so the tests never do.
    auto* tree = new CTreeCtrl(&parent);
    tree->setGeometry(0, 0, 150, 100);
    EXPECT_EQ(tree->GetRootItem(), TVI_NONE);
    // After the text come the image index and the item's data. The second item has 12 for both and
    // this one has 12 and 3. The items stay in the order of insertion.
    const HTREEITEM a = tree->InsertItem(QStringLiteral("Kart"), 12, 3);
    const HTREEITEM b = tree->InsertItem(QStringLiteral("F3"), 12, 12);
    EXPECT_EQ(tree->GetRootItem(), a);
    EXPECT_EQ(tree->GetNextSiblingItem(a), b);
    EXPECT_EQ(tree->GetNextSiblingItem(b), TVI_NONE);
    EXPECT_EQ(tree->GetItemText(b), QStringLiteral("F3"));
    EXPECT_EQ(tree->GetItemData(b), 12);
    EXPECT_TRUE(tree->SetItemImage(b, 13));
    EXPECT_EQ(tree->GetItemImage(b), 13);
    // Only two items exist, so 5 names none: setting its image is refused and reading it gives -1,
    // which cannot be mistaken for an image index.
    EXPECT_FALSE(tree->SetItemImage(5, 1));
    EXPECT_EQ(tree->GetItemImage(5), -1);

    // Rows are stacked from y = 0 without gaps. With a height of 20, y = 10 hits the first item, y
    // = 30 the second, and y = 41 lies below both.
    const int h = tree->GetItemHeight();
    EXPECT_EQ(tree->HitTest(CPoint(10, h / 2)), a);
    EXPECT_EQ(tree->HitTest(CPoint(10, h + h / 2)), b);
    EXPECT_EQ(tree->HitTest(CPoint(10, 2 * h + 1)), TVI_NONE);
    EXPECT_EQ(tree->HitTest(CPoint(-1, 1)), TVI_NONE);

    tree->DeleteAllItems();
    EXPECT_EQ(tree->GetCount(), 0);
}

TEST(CTreeCtrl, DrawsImagesAndTellsTheParentOfClicks) {
    QWidget parent;
    SetDlgCtrlID(&parent, 1);
    auto* tree = new CTreeCtrl(&parent);
    SetDlgCtrlID(tree, 1256);
    tree->setGeometry(0, 0, 150, 100);
    // Two images of 16 by 16 side by side: the left one stays white, the right one becomes red.
    QImage strip(32, 16, QImage::Format_RGB32);
    strip.fill(Qt::white);
    for (int y = 0; y < 16; ++y) {
        for (int x = 16; x < 32; ++x) {
            strip.setPixel(x, y, qRgb(255, 0, 0));
        }
    }
    CImageList images;
    images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 0);
    // White is the mask colour, so image 0 is wholly transparent and image 1 keeps its red. The
    // item below uses image 1, which makes red in its row proof that the right image was drawn.
    images.Add(strip, RGB(255, 255, 255));
    tree->SetImageList(&images);
    tree->InsertItem(QStringLiteral("x"), 1, 0);
    parent.show();
    const QImage shot = tree->grab().toImage();
    EXPECT_EQ(shot.pixel(10, tree->GetItemHeight() / 2), qRgb(255, 0, 0));

    std::vector<NMHDR> heard;
    // The handler copies each header, so the codes can be compared after the messages are over.
    SetMessageHandler(&parent, WM_NOTIFY, [&](const CWindowMessageEvent& message) {
        if (const NMHDR* header = message.Payload<NMHDR>()) {
            heard.push_back(*header);
        }
        return LRESULT{0};
    });
    // The right click comes first. The last click point checked below must therefore be that of
    // the left click, (30, 6), and not (20, 5).
    QTest::mouseClick(tree, Qt::RightButton, {}, QPoint(20, 5));
    QTest::mouseClick(tree, Qt::LeftButton, {}, QPoint(30, 6));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].code, NM_RCLICK);
    EXPECT_EQ(heard[1].code, NM_CLICK);
    EXPECT_EQ(heard[1].idFrom, 1256u);
    EXPECT_EQ(tree->GetLastClickPoint(), CPoint(30, 6));
}

// Images 0 and 1 of a strip: red and blue squares.
void AddRedAndBlue(CImageList& images) {
    QImage strip(32, 16, QImage::Format_RGB32);
    strip.fill(Qt::white);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            strip.setPixel(x, y, x < 16 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
        }
    }
    images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 0);
    // No pixel of the strip stays white, so the mask hides nothing and both squares are solid
    // colour.
    images.Add(strip, RGB(255, 255, 255));
}

// The pixel delta is left empty, so the turn is carried by the angle delta alone. The event is
// sent, not posted: the tree has handled it when this returns.
void Wheel(QWidget* widget, int degreesTimesEight) {
    const QPointF at(10, 10);
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, degreesTimesEight),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// 21 items in room for 13 rows: item i has image i % 2, so the rows can be told apart on screen.
class CTreeCtrlScrolling : public ::testing::Test {
protected:
    void SetUp() override {
        tree = new CTreeCtrl(&parent);
        AddRedAndBlue(images);
        tree->SetImageList(&images);
        rowHeight = tree->GetItemHeight();
        // The extra half row must not count as a visible one. The visible count stays 13, and the
        // last page starts at item 8.
        tree->setGeometry(0, 0, 180, 13 * rowHeight + rowHeight / 2);
        for (int i = 0; i < 21; ++i) {
            tree->InsertItem(QStringLiteral("Type %1").arg(i), i % 2, i);
        }
        parent.resize(200, 400);
        parent.show();
    }
    // The item whose image the row shows: 0 for red, 1 for blue, -1 for neither.
    int ImageShownInRow(int row) {
        const QImage shot = tree->grab().toImage();
        // x = 10 falls inside the item's image and y in the middle of the row, away from the text
        // and the row's edges.
        const QRgb pixel = shot.pixel(10, row * rowHeight + rowHeight / 2);
        return pixel == qRgb(255, 0, 0) ? 0 : pixel == qRgb(0, 0, 255) ? 1 : -1;
    }
    void Key(Qt::Key key) { QTest::keyClick(tree, key); }

    QWidget parent;
    CTreeCtrl* tree = nullptr;
    CImageList images;
    int rowHeight = 0;
};

TEST_F(CTreeCtrlScrolling, ItemsThatDoNotFitAreReachedThroughTheScrollBar) {
    EXPECT_EQ(tree->GetVisibleCount(), 13);
    QScrollBar* bar = tree->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // The bar's value is the first visible item, so its maximum is the item that heads the last
    // full page: 21 - 13 = 8.
    EXPECT_EQ(bar->maximum(), 21 - 13);
    // The scroll bar takes the right edge: no row is hit there.
    EXPECT_EQ(tree->HitTest(CPoint(tree->width() - 2, rowHeight / 2)), TVI_NONE);
    CRect row;
    // Item 20 is below the rows shown, so it has no rectangle until the tree is scrolled.
    EXPECT_FALSE(tree->GetItemRect(20, &row, false));

    bar->setValue(bar->maximum());
    EXPECT_EQ(tree->GetFirstVisibleItem(), 8);
    // Row 12 now shows item 8 + 12 = 20. Rows are still counted from the top of the window, so the
    // rectangle below starts at 12 rows and not at 20.
    EXPECT_EQ(tree->HitTest(CPoint(30, 12 * rowHeight + 2)), 20);
    ASSERT_TRUE(tree->GetItemRect(20, &row, false));
    EXPECT_EQ(row.top, 12 * rowHeight);
    // Item 8 (red) is drawn in the top row, item 9 (blue) under it.
    EXPECT_EQ(ImageShownInRow(0), 0);
    EXPECT_EQ(ImageShownInRow(1), 1);

    // A click on a scrolled row selects the item drawn there.
    QTest::mouseClick(tree, Qt::LeftButton, {}, QPoint(40, 12 * rowHeight + rowHeight / 2));
    EXPECT_EQ(tree->GetSelectedItem(), 20);
}

// Each case goes on from the position the one before left. From 3, two halves of -60 add up to a
// notch and give 6. Then -600 is five notches or 15 rows, and 21 is cut to 8. One notch up gives
// 5, and ten more stop at 0.
TEST_F(CTreeCtrlScrolling, TheWheelScrollsThreeRowsANotchWithinTheItems) {
    struct SCase {
        const char* what;
        int delta; // eighths of a degree; 120 is one notch, negative is towards the user
        int firstVisible;
    };
    // clang-format off
    const SCase cases[] = {
        {"one notch down", -120, 3},
        {"half a notch is kept", -60, 3},
        {"the other half", -60, 6},
        {"past the end stops at the last page", -600, 8},
        {"one notch up", 120, 5},
        {"past the top stops at the first item", 1200, 0},
    };
    // clang-format on
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Wheel(tree, c.delta);
        EXPECT_EQ(tree->GetFirstVisibleItem(), c.firstVisible);
        EXPECT_EQ(tree->GetScrollBar()->value(), c.firstVisible);
        EXPECT_EQ(ImageShownInRow(0), c.firstVisible % 2);
    }
}

// The keys build on each other, starting with nothing selected, so the first Down selects item 0.
// A page is 13 - 1 = 12 rows: PageDown goes from 0 to 12, then 24 is cut to 20, and PageUp goes to
// 8. The view moves only when the selected item would leave it, which is why PageUp to 8 keeps the
// first visible item at 8.
TEST_F(CTreeCtrlScrolling, KeysMoveTheSelectionAndKeepItInView) {
    struct SCase {
        Qt::Key key;
        int selected;
        int firstVisible;
    };
    // A page is the rows shown less one, as on the desktop.
    // clang-format off
    const SCase cases[] = {
        {Qt::Key_Down, 0, 0},      {Qt::Key_Down, 1, 0},  {Qt::Key_End, 20, 8},
        {Qt::Key_Up, 19, 8},       {Qt::Key_Home, 0, 0},  {Qt::Key_PageDown, 12, 0},
        {Qt::Key_PageDown, 20, 8}, {Qt::Key_PageUp, 8, 8}, {Qt::Key_PageUp, 0, 0},
        {Qt::Key_Up, 0, 0},
    };
    // clang-format on
    tree->setFocus();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.selected);
        Key(c.key);
        EXPECT_EQ(tree->GetSelectedItem(), c.selected);
        EXPECT_EQ(tree->GetFirstVisibleItem(), c.firstVisible);
        CRect row;
        ASSERT_TRUE(tree->GetItemRect(c.selected, &row, false));
        // Having a rectangle could still mean a row cut off at the bottom; this demands that the
        // selected row is shown whole.
        EXPECT_LE(row.bottom, tree->height());
    }
    // Selecting an item from code scrolls it into view the same way.
    ASSERT_TRUE(tree->SelectItem(15));
    // The tree scrolls just far enough to make item 15 the last full row: 15 - 12 = 3.
    EXPECT_EQ(tree->GetFirstVisibleItem(), 3);
    // The handles run from 0 to 20, so 21 is one past the end. The refusal leaves the earlier
    // selection alone.
    EXPECT_FALSE(tree->SelectItem(21));
    EXPECT_EQ(tree->GetSelectedItem(), 15);
}

TEST_F(CTreeCtrlScrolling, ItemsThatFitNeedNoScrollBar) {
    tree->DeleteAllItems();
    EXPECT_EQ(tree->GetSelectedItem(), TVI_NONE);
    EXPECT_FALSE(tree->GetScrollBar()->isVisible());
    // Exactly 13 items fill the 13 full rows, the largest number that needs no bar.
    for (int i = 0; i < 13; ++i) {
        tree->InsertItem(QStringLiteral("Item %1").arg(i), 1, i);
    }
    EXPECT_FALSE(tree->GetScrollBar()->isVisible());
    Wheel(tree, -120);
    EXPECT_EQ(tree->GetFirstVisibleItem(), 0);
    // Grown by one item, the tree scrolls again; shrunk to fit, the bar goes.
    tree->InsertItem(QStringLiteral("Item 13"), 1, 13);
    EXPECT_TRUE(tree->GetScrollBar()->isVisible());
    tree->resize(tree->width(), 14 * rowHeight);
    EXPECT_FALSE(tree->GetScrollBar()->isVisible());
    // With the bar gone, the right edge belongs to the rows again, and the same point that hit
    // nothing beside a bar now hits item 0.
    EXPECT_EQ(tree->HitTest(CPoint(tree->width() - 2, rowHeight / 2)), 0);
}

TEST(CPopupMenu, EntriesAreRemovedByIdAndTheAnswerComesFromTheHook) {
    CPopupMenu menu({{32899, "Open test"}, {32904, "Test properties"}, {32913, "Export test"}});
    EXPECT_TRUE(menu.RemoveMenu(32904));
    // The entry is already gone, so the second removal reports false and leaves the other entries
    // as they are.
    EXPECT_FALSE(menu.RemoveMenu(32904));
    EXPECT_EQ(menu.GetCommandIds(), (std::vector<int>{32899, 32913}));
    EXPECT_EQ(menu.GetMenuText(32913), "Export test");
    EXPECT_EQ(menu.GetMenuText(1), "");

    std::vector<int> seen;
    CPopupMenu::SetAnswerHookForTests([&](const CPopupMenu& shown) {
        seen = shown.GetCommandIds();
        return 32913;
    });
    EXPECT_EQ(menu.TrackPopupMenu(CPoint(5, 5), nullptr), 32913);
    // The hook is static and its lambda refers to a local of this test. Left in place, it would
    // answer later menus through a dead reference.
    CPopupMenu::SetAnswerHookForTests({});
    EXPECT_EQ(seen, (std::vector<int>{32899, 32913}));
}

} // namespace
