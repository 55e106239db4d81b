#include "platform/ui/CPopupMenu.h"
#include "platform/ui/CTreeCtrl.h"

#include "platform/gdi/CImageList.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

namespace {

TEST(CTreeCtrl, RootItemsWithTextsImagesAndData) {
    QWidget parent;
    auto* tree = new CTreeCtrl(&parent);
    tree->setGeometry(0, 0, 150, 100);
    EXPECT_EQ(tree->GetRootItem(), TVI_NONE);
    const HTREEITEM a = tree->InsertItem(QStringLiteral("Kart"), 12, 3);
    const HTREEITEM b = tree->InsertItem(QStringLiteral("F3"), 12, 12);
    EXPECT_EQ(tree->GetRootItem(), a);
    EXPECT_EQ(tree->GetNextSiblingItem(a), b);
    EXPECT_EQ(tree->GetNextSiblingItem(b), TVI_NONE);
    EXPECT_EQ(tree->GetItemText(b), QStringLiteral("F3"));
    EXPECT_EQ(tree->GetItemData(b), 12);
    EXPECT_TRUE(tree->SetItemImage(b, 13));
    EXPECT_EQ(tree->GetItemImage(b), 13);
    EXPECT_FALSE(tree->SetItemImage(5, 1));
    EXPECT_EQ(tree->GetItemImage(5), -1);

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
    QImage strip(32, 16, QImage::Format_RGB32);
    strip.fill(Qt::white);
    for (int y = 0; y < 16; ++y) {
        for (int x = 16; x < 32; ++x) {
            strip.setPixel(x, y, qRgb(255, 0, 0));
        }
    }
    CImageList images;
    images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 0);
    images.Add(strip, RGB(255, 255, 255));
    tree->SetImageList(&images);
    tree->InsertItem(QStringLiteral("x"), 1, 0);
    parent.show();
    const QImage shot = tree->grab().toImage();
    EXPECT_EQ(shot.pixel(10, tree->GetItemHeight() / 2), qRgb(255, 0, 0));

    std::vector<NMHDR> heard;
    SetMessageHandler(&parent, WM_NOTIFY, [&](const CWindowMessageEvent& message) {
        if (const NMHDR* header = message.Payload<NMHDR>())
            heard.push_back(*header);
        return LRESULT{0};
    });
    QTest::mouseClick(tree, Qt::RightButton, {}, QPoint(20, 5));
    QTest::mouseClick(tree, Qt::LeftButton, {}, QPoint(30, 6));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].code, NM_RCLICK);
    EXPECT_EQ(heard[1].code, NM_CLICK);
    EXPECT_EQ(heard[1].idFrom, 1256u);
    EXPECT_EQ(tree->GetLastClickPoint(), CPoint(30, 6));
}

TEST(CPopupMenu, EntriesAreRemovedByIdAndTheAnswerComesFromTheHook) {
    CPopupMenu menu({{32899, "Open test"}, {32904, "Test properties"}, {32913, "Export test"}});
    EXPECT_TRUE(menu.RemoveMenu(32904));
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
    CPopupMenu::SetAnswerHookForTests({});
    EXPECT_EQ(seen, (std::vector<int>{32899, 32913}));
}

} // namespace
