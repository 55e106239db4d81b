// The owner-drawn tab control: glyphs, padding, hot tracking, pages and its two messages, seen
// through the pixels it shows and the messages its parent receives.

#include "controls/CXTabCtrl.h"

#include "ShownPixels.h"
#include "platform/gdi/CImageDC.h"
#include "platform/gdi/SystemLook.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using controltest::Settle;
using controltest::Shown;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);

// A dialog that records the tab control's two messages in order.
class CRecordingParent : public QWidget {
public:
    // One handler serves both ids: CambiaTabMessage is stored as "changed", the other as "close".
    // The tab index is taken from wParam, and lParam must be 0 for both.
    CRecordingParent() {
        resize(320, 200);
        for (UINT id : {CXTabCtrl::CambiaTabMessage(), CXTabCtrl::CloseTabMessage()}) {
            SetMessageHandler(this, id, [this](const CWindowMessageEvent& m) {
                received.emplace_back(m.message == CXTabCtrl::CambiaTabMessage() ? "changed"
                                                                                 : "close",
                                      static_cast<int>(m.wParam));
                EXPECT_EQ(m.lParam, 0);
                return LRESULT(0);
            });
        }
    }
    std::vector<std::pair<std::string, int>> received;
};

QPoint Centre(const CRect& r) {
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Pixels of the colour where a tab's glyph is drawn (inside the tab's edges).
int GlyphArea(const Shown& shown, const CRect& tab, COLORREF colour) {
    // The strip runs from 15 to 3 pixels before the right edge, the glyph's 12 columns. It starts
    // 2 rows below the top so that the tab's edge lines are not counted.
    return shown.Count(tab.right - 15, tab.top + 2, tab.right - 3, tab.bottom, colour);
}

// A point inside the glyph's 12 pixels at the right of the tab.
QPoint OnGlyph(const CRect& r) {
    return QPoint(r.right - 6, (r.top + r.bottom) / 2);
}

// Each test calls MakeTabs itself, because one of them has to hook the parent's messages before
// the tabs exist. Until then tabs is null, and ItemRect and Text must not be called.
class XTabCtrlTest : public ::testing::Test {
protected:
    // Tabs "Alpha" (fixed), "Beta" and "Gamma" (closable) in a shown dialog.
    void MakeTabs(bool glyphs = true) {
        tabs = new CXTabCtrl(glyphs, 96, 0, &parent);
        ASSERT_TRUE(tabs->CreateWithDialogFont(WS_CHILD | WS_VISIBLE, CRect(10, 10, 310, 190),
                                               &parent, 1489));
        tabs->InsertTab(0, "Alpha", false);
        tabs->InsertTab(1, "Beta", true);
        tabs->InsertTab(2, "Gamma", true);
        parent.show();
        Settle();
    }
    // The helper returns a value, so it uses EXPECT_TRUE: the ASSERT forms need a void function.
    // After a failure the test goes on with the rectangle as constructed.
    CRect ItemRect(int index) const {
        CRect r;
        EXPECT_TRUE(tabs->GetItemRect(index, &r));
        return r;
    }
    // The text comes back as the control stores it, including the padding of a closable tab: tab 2
    // gives "Gamma" followed by four blanks.
    std::string Text(int index) const {
        TCITEM item;
        item.mask = TCIF_TEXT;
        EXPECT_TRUE(tabs->GetItem(index, &item));
        return item.pszText;
    }

    CRecordingParent parent;
    CXTabCtrl* tabs = nullptr;
};

TEST_F(XTabCtrlTest, GlyphClickOnUnselectedTabSelectsItThenAsksToClose) {
    MakeTabs();
    ASSERT_EQ(tabs->GetCurSel(), 0);
    const QPoint glyph = OnGlyph(ItemRect(2));
    QTest::mouseMove(tabs, glyph);
    EXPECT_EQ(tabs->GetHotGlyphTab(), 2);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, glyph);
    Settle(); // the close message is posted
    // ASSERT stops the test here when a message is lacking, so the indexing below cannot read past
    // the end of the list.
    ASSERT_EQ(parent.received.size(), 2u);
    EXPECT_EQ(parent.received[0], std::make_pair(std::string("changed"), 2));
    EXPECT_EQ(parent.received[1], std::make_pair(std::string("close"), 2));
    EXPECT_EQ(tabs->GetCurSel(), 2);
    EXPECT_EQ(tabs->GetItemCount(), 3); // closing is the receiver's business
}

TEST_F(XTabCtrlTest, ProgrammaticSelectionSendsNoNotificationWhileAClickDoes) {
    std::vector<UINT> notified;
    // Installed before MakeTabs, so a notification sent while the tabs are created and inserted
    // would also land in the list and fail the check that it is empty.
    SetMessageHandler(&parent, WM_NOTIFY, [&](const CWindowMessageEvent& m) {
        const NMHDR* header = m.Payload<NMHDR>();
        // A message without an NMHDR is noted as 0, so it still makes the list differ from what is
        // expected.
        notified.push_back(header != nullptr ? header->code : 0);
        // For TCN_SELCHANGING a result of 0 lets the selection change go on; a non-zero one would
        // forbid it.
        return LRESULT(0);
    });
    MakeTabs();
    // SetCurSel returns the tab that was selected before: 0 at first, then the 2 set by this call.
    EXPECT_EQ(tabs->SetCurSel(2), 0);
    EXPECT_EQ(tabs->SetCurSel(1), 2);
    Settle();
    EXPECT_EQ(tabs->GetCurSel(), 1);
    EXPECT_TRUE(parent.received.empty());
    EXPECT_TRUE(notified.empty());

    QTest::mouseClick(tabs, Qt::LeftButton, {}, Centre(ItemRect(2)));
    Settle();
    ASSERT_EQ(parent.received.size(), 1u);
    EXPECT_EQ(parent.received[0], std::make_pair(std::string("changed"), 2));
    EXPECT_EQ(notified, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
}

TEST_F(XTabCtrlTest, ClickOnTextOrOnFixedTabSendsNoClose) {
    MakeTabs();
    // This click has to come first. It moves the selection to tab 1, so that the later click on
    // tab 0 is a real change and is reported as "changed" 0.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, Centre(ItemRect(1)));
    QTest::mouseMove(tabs, OnGlyph(ItemRect(0)));
    // Tab 0 is fixed, so the spot where a glyph would be acts like the rest of the tab: it selects
    // and asks for no closing.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, OnGlyph(ItemRect(0)));
    Settle();
    const std::vector<std::pair<std::string, int>> expected{{"changed", 1}, {"changed", 0}};
    EXPECT_EQ(parent.received, expected);
}

TEST_F(XTabCtrlTest, OnlyClosableTabsWithGlyphsGetPaddingAndGlyph) {
    for (const bool glyphs : {true, false}) {
        SCOPED_TRACE(glyphs ? "glyphs on" : "glyphs off");
        CRecordingParent dialog;
        // Declared after the dialog, so the control is destroyed first and leaves the dialog's
        // children. In the other order the dialog would delete an object on the stack.
        CXTabCtrl control(glyphs, 96, 0, &dialog);
        ASSERT_TRUE(
            control.CreateWithDialogFont(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 100), &dialog, 1));
        control.InsertTab(0, "Fixed", false);
        control.InsertTab(1, "Open", true);
        dialog.show();
        Settle();
        for (int i = 0; i < 2; ++i) {
            const bool withGlyph = glyphs && i == 1;
            TCITEM item;
            item.mask = TCIF_TEXT;
            ASSERT_TRUE(control.GetItem(i, &item));
            const std::string name = i == 0 ? "Fixed" : "Open";
            // The padding is part of the stored text: with glyphs on, "Open" reads back with four
            // blanks added, while "Fixed" stays as given.
            EXPECT_EQ(item.pszText, withGlyph ? name + "    " : name);
            CRect r;
            ASSERT_TRUE(control.GetItemRect(i, &r));
            // The grey outline of a cold glyph lies inside the tab's right edge.
            const Shown shown(control);
            const int greys = GlyphArea(shown, r, kGrey);
            if (withGlyph) {
                EXPECT_GT(greys, 10);
            } else {
                EXPECT_EQ(greys, 0);
            }
        }
    }
}

TEST_F(XTabCtrlTest, HotGlyphTurnsRedAndBlackWithRedTextAndMovingOffRestoresIt) {
    MakeTabs();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, Centre(ItemRect(1)));
    Settle();
    const CRect r = ItemRect(1);
    // This lambda runs Settle before it takes the pixels and glyphColours does not, so after a
    // mouse move reds must be called first, or glyphColours may see the picture from before the
    // repaint. The area stops at right - 15 to keep the glyph's own red out of the text count.
    auto reds = [&] {
        Settle();
        return Shown(*tabs).CountReddish(r.left, r.top, r.right - 15, r.bottom);
    };
    auto glyphColours = [&](COLORREF colour) { return GlyphArea(Shown(*tabs), r, colour); };
    EXPECT_EQ(reds(), 0);
    EXPECT_GT(glyphColours(kGrey), 10);

    QTest::mouseMove(tabs, OnGlyph(r));
    EXPECT_GT(reds(), 20); // the text
    EXPECT_GT(glyphColours(kBlack), 10);
    EXPECT_GT(glyphColours(kRed), 5);
    EXPECT_EQ(glyphColours(kGrey), 0);

    // The centre is still on the same tab, so it is leaving the glyph, not leaving the tab, that
    // ends the hot state.
    QTest::mouseMove(tabs, Centre(r));
    EXPECT_EQ(reds(), 0);
    EXPECT_GT(glyphColours(kGrey), 10);
    EXPECT_GT(glyphColours(kLightGrey), 5);
}

TEST_F(XTabCtrlTest, HotGlyphOfAnUnselectedTabLeavesItsTextBlack) {
    MakeTabs();
    const CRect r = ItemRect(2);
    QTest::mouseMove(tabs, OnGlyph(r));
    Settle();
    const Shown shown(*tabs);
    EXPECT_EQ(shown.CountReddish(r.left, r.top, r.right - 15, r.bottom), 0);
    EXPECT_GT(GlyphArea(shown, r, kRed), 5);
}

TEST(XTabCtrlGlyph, PolylinesPutTheirPixelsWhereThePointsSay) {
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The origin (2, 1) is away from the image's corner, so drawing that ignored the offset
        // would miss the points. The block ends the DC before the pixels are read.
        CImageDC dc(image);
        CXTabCtrl::DrawCloseGlyph(&dc, 2, 1, true);
    }
    // Takes glyph coordinates and adds the same offset: (10, 7) reads image pixel (12, 8). The
    // channels are repacked because QRgb and COLORREF hold red and blue in opposite places.
    auto at = [&](int x, int y) {
        const QRgb p = image.pixel(x + 2, y + 1);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    };
    for (const CPoint p : {CPoint(1, 1), CPoint(3, 1), CPoint(8, 1), CPoint(10, 1), CPoint(10, 2),
                           CPoint(1, 6), CPoint(1, 7), CPoint(10, 7)}) {
        SCOPED_TRACE(testing::Message() << "outline " << p.x << "," << p.y);
        EXPECT_EQ(at(p.x, p.y), kBlack);
    }
    for (const CPoint p :
         {CPoint(2, 2), CPoint(9, 2), CPoint(5, 4), CPoint(6, 4), CPoint(9, 6), CPoint(2, 6)}) {
        SCOPED_TRACE(testing::Message() << "inner " << p.x << "," << p.y);
        EXPECT_EQ(at(p.x, p.y), kRed);
    }
    // The corners of the glyph's box and its centre top stay untouched.
    for (const CPoint p : {CPoint(0, 0), CPoint(11, 0), CPoint(5, 1), CPoint(0, 8)}) {
        EXPECT_EQ(at(p.x, p.y), RGB(255, 255, 255));
    }
}

TEST(XTabCtrlPages, AddTabPlacesOwnedPagesAndSwitchesThem) {
    struct SCase {
        int dpi;
        int pageTop;
    };
    // At 120 dpi the page starts 3 rows lower than at 96 and is 3 rows shorter, since its bottom
    // stays at 177: 177 - 21 = 156 against 177 - 24 = 153.
    for (const SCase c : {SCase{96, 21}, SCase{120, 24}}) {
        SCOPED_TRACE(c.dpi);
        CRecordingParent dialog;
        CXTabCtrl control(true, c.dpi, 0, &dialog);
        ASSERT_TRUE(control.CreateWithDialogFont(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 180),
                                                 &dialog, 2085));
        // The pages start without a parent and AddTab hands them to the control. A QPointer turns
        // null when its widget is deleted, which is how the last checks see that the control
        // destroyed its pages.
        QPointer<QWidget> first = new QWidget;
        QPointer<QWidget> second = new QWidget;
        EXPECT_EQ(control.AddTab(first, "General", 0, true), 0);
        EXPECT_EQ(control.AddTab(second, "Test", 0, true), 1);
        dialog.show();
        Settle();
        EXPECT_EQ(first->parentWidget(), &control);
        EXPECT_EQ(first->geometry(), QRect(1, c.pageTop, 296, 177 - c.pageTop));
        EXPECT_TRUE(first->isVisible());
        EXPECT_FALSE(second->isVisible());
        TCITEM item;
        item.mask = TCIF_PARAM;
        ASSERT_TRUE(control.GetItem(1, &item));
        // AddTab keeps the page's pointer in the tab's lParam, so that field is not free for other
        // data on such tabs.
        EXPECT_EQ(item.lParam, reinterpret_cast<LPARAM>(second.data()));

        CRect r;
        ASSERT_TRUE(control.GetItemRect(1, &r));
        QTest::mouseClick(&control, Qt::LeftButton, {}, Centre(r));
        Settle();
        EXPECT_FALSE(first->isVisible());
        EXPECT_TRUE(second->isVisible());
        EXPECT_EQ(second->geometry(), QRect(1, c.pageTop, 296, 177 - c.pageTop));
        const std::vector<std::pair<std::string, int>> expected{{"changed", 1}};
        EXPECT_EQ(dialog.received, expected);

        // A resize moves the shown page with the control.
        control.resize(200, 150);
        // There is no Settle before this check, so the page has to be moved within the resize call
        // itself.
        EXPECT_EQ(second->geometry(), QRect(1, c.pageTop, 196, 147 - c.pageTop));

        EXPECT_TRUE(control.DeleteTab(0));
        EXPECT_TRUE(first.isNull());
        control.DeleteAllTabs();
        EXPECT_TRUE(second.isNull());
        EXPECT_EQ(control.GetItemCount(), 0);
    }
}

TEST_F(XTabCtrlTest, InsertItemWithFlagKeepsTheFlagWithItsTab) {
    MakeTabs();
    TCITEM item;
    item.mask = TCIF_TEXT;
    item.pszText = "First";
    // Inserting at 0 pushes the other tabs up by one and their flags must go along: false, true,
    // true end up at 1 to 3.
    EXPECT_EQ(tabs->InsertItemWithFlag(0, item, true), 0);
    const std::vector<bool> closable{true, false, true, true};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tabs->IsTabClosable(i), closable[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(Text(0), "First    ");
    EXPECT_EQ(Text(1), "Alpha");

    item.pszText = "Renamed";
    // SetItemPadded takes no flag and goes by the tab's own, so the same text stays bare on fixed
    // tab 1 and gains four blanks on closable tab 2.
    EXPECT_TRUE(tabs->SetItemPadded(1, item));
    EXPECT_TRUE(tabs->SetItemPadded(2, item));
    EXPECT_EQ(Text(1), "Renamed");
    EXPECT_EQ(Text(2), "Renamed    ");
}

TEST_F(XTabCtrlTest, DisabledTabCannotBeSelected) {
    MakeTabs();
    ASSERT_TRUE(tabs->EnableTab(2, false));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, Centre(ItemRect(2)));
    Settle();
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_TRUE(parent.received.empty());
    ASSERT_TRUE(tabs->EnableTab(2, true));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, Centre(ItemRect(2)));
    EXPECT_EQ(tabs->GetCurSel(), 2);
    // Needs no Settle: the "changed" message arrives during the click, unlike the close message,
    // which is posted.
    ASSERT_EQ(parent.received.size(), 1u);
}

TEST_F(XTabCtrlTest, IndexesOutOfRangeAreIgnored) {
    MakeTabs();
    TCITEM item;
    item.mask = TCIF_TEXT;
    item.pszText = "x";
    // With three tabs, index 3 would still append, so 4 is the first one refused. For calls on
    // existing tabs, 3 is already out of range.
    EXPECT_EQ(tabs->InsertTab(4, "Far", true), -1);
    EXPECT_EQ(tabs->InsertTab(-1, "Before", true), -1);
    EXPECT_EQ(tabs->InsertItemWithFlag(9, item, false), -1);
    EXPECT_FALSE(tabs->SetItemPadded(3, item));
    EXPECT_FALSE(tabs->DeleteTab(3));
    EXPECT_FALSE(tabs->DeleteTab(-1));
    EXPECT_FALSE(tabs->EnableTab(7, false));
    EXPECT_EQ(tabs->GetItemCount(), 3);
    EXPECT_EQ(Text(2), "Gamma    ");
}

TEST(XTabCtrlAlone, WithoutParentOrOwnerNothingIsSent) {
    // The control has no one to notify, yet the move and the click must still run through and
    // change the selection.
    CXTabCtrl control(0);
    control.resize(200, 60);
    control.InsertTab(0, "One", true);
    control.InsertTab(1, "Two", true);
    control.show();
    Settle();
    CRect r;
    ASSERT_TRUE(control.GetItemRect(1, &r));
    QTest::mouseMove(&control, OnGlyph(r));
    QTest::mouseClick(&control, Qt::LeftButton, {}, OnGlyph(r));
    Settle();
    EXPECT_EQ(control.GetCurSel(), 1);
}

} // namespace
