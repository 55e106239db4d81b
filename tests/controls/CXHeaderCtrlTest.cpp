// The extended lists' header as it paints (images, titles, separators) and lays itself out, and
// the list that hands its right clicks to its parent.

#include "controls/CXHeaderCtrl.h"
#include "controls/CXListCtrl.h"
#include "controls/CXListCtrl_RClick.h"

#include "platform/gdi/CImageList.h"
#include "platform/gdi/SystemLook.h"
#include "platform/listview/ListCtrlTestSupport.h"
#include "platform/ui/WindowFont.h"
#include "support/MessageLog.h"

#include <gtest/gtest.h>

#include <QWidget>

using testsupport::MessageLog;

namespace {

// Image 0 of the fixture's list is red and image 1 green, so a pixel's colour tells which image
// was drawn.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// QRgb and COLORREF keep red and blue in opposite places, so the channels are taken apart and
// packed again before a comparison.
COLORREF PixelAt(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// Title pixels: blue, or blue blended into the button face.
bool IsTitle(COLORREF c) {
    // A grey has equal channels and gives 0, while pure blue gives 255. The margin of 60 still
    // accepts half-blended edge pixels: blue over a face of 240 is about (120, 120, 247), a
    // difference of 127.
    return GetBValue(c) - GetRValue(c) > 60;
}

// Looks for an exact match; right and bottom are exclusive, as usual for a CRect.
bool Shows(const QImage& image, const CRect& r, COLORREF colour) {
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            if (PixelAt(image, x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

QImage Solid(COLORREF colour) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    return image;
}

class CXHeaderCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent.resize(400, 200);
        list = new CXListCtrl(0, &parent);
        list->setGeometry(0, 0, 360, 150);
        // The columns take up x = 0 to 279 of a list 360 wide, which leaves an empty stretch of
        // header on the right. The title of the third is far too long for its 80 pixels.
        list->InsertColumn(0, QStringLiteral("First"), LVCFMT_LEFT, 100);
        list->InsertColumn(1, QStringLiteral("Second"), LVCFMT_LEFT, 100);
        list->InsertColumn(2, QString(40, QLatin1Char('W')), LVCFMT_LEFT, 80);
        images.Create(16, 16, ILC_COLOR32, 2, 0);
        images.Add(Solid(kRed));
        images.Add(Solid(kGreen));
        header()->SetImageList(&images);
        parent.show();
        listtest::Settle();
    }
    CXHeaderCtrl* header() { return list->GetXHeaderCtrl(); }
    // Each call paints the header afresh, so it shows the state at that moment. RGB32 has no
    // transparency, so pixels compare exactly with system colours.
    QImage Render() { return header()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QWidget parent;
    CXListCtrl* list = nullptr;
    CImageList images;
};

} // namespace

TEST_F(CXHeaderCtrlTest, ImageIndexZeroShowsNoImage) {
    EXPECT_EQ(header()->GetImageSize(), CSize(16, 16));
    EXPECT_EQ(header()->GetSpacing(), 6);
    // Only column 1 is given an image. Column 0 keeps index 0, and although the list has a red
    // image there, none may appear.
    ASSERT_TRUE(list->SetHeaderCheckState(1, 1));
    const QImage image = Render();
    CRect first, second;
    header()->GetItemRect(0, &first);
    header()->GetItemRect(1, &second);
    EXPECT_FALSE(Shows(image, first, kRed));
    EXPECT_FALSE(Shows(image, first, kGreen));
    // Image 1 at the left edge after the spacing, vertically centred.
    const int top = (second.Height() - 16) / 2;
    EXPECT_EQ(PixelAt(image, second.left + 6, top + 8), kGreen);
    EXPECT_EQ(PixelAt(image, second.left + 6 + 15, top + 8), kGreen);
    // The image covers 16 pixels from left + 6 to left + 21, so left + 22 is the first one outside
    // it.
    EXPECT_NE(PixelAt(image, second.left + 6 + 16, top + 8), kGreen);
    EXPECT_FALSE(Shows(image, second, kRed));
}

TEST_F(CXHeaderCtrlTest, LongTitleEndsInAnEllipsis) {
    const QImage image = Render();
    CRect item;
    header()->GetItemRect(2, &item);
    // The blue title's extent within the item.
    int left = item.right, right = item.left - 1, top = item.bottom, bottom = item.top - 1;
    // The box starts inside out and grows with each blue pixel; if none is found, right stays
    // below left and the assertion after the loop stops the test.
    for (int y = item.top; y < item.bottom; ++y) {
        for (int x = item.left; x < item.right; ++x) {
            if (!IsTitle(PixelAt(image, x, y))) {
                continue;
            }
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, left);
    // The title has to keep the header's spacing of 6 pixels free at both ends, even when it is
    // cut.
    EXPECT_GE(left, item.left + 6);
    EXPECT_LT(right, item.right - 6);
    // The last pixels are dots on the base line, not the full height of a W.
    int dotTop = item.bottom;
    // Finds the highest blue pixel in the last three columns of the title. A W would reach the top
    // there, while dots begin in the lower half.
    for (int x = right - 2; x <= right; ++x) {
        for (int y = top; y <= bottom; ++y) {
            if (IsTitle(PixelAt(image, x, y))) {
                dotTop = std::min(dotTop, y);
            }
        }
    }
    EXPECT_GT(dotTop, top + (bottom - top) / 2);
    // Short titles are whole and centred: "First" has blue on both sides of the item centre.
    CRect firstItem;
    header()->GetItemRect(0, &firstItem);
    const int centre = firstItem.CenterPoint().x;
    bool leftOfCentre = false;
    for (int y = firstItem.top; y < firstItem.bottom; ++y) {
        // A strip from 12 to 5 pixels left of the centre; a title placed against the right edge
        // would leave it empty.
        for (int x = centre - 12; x < centre - 4; ++x) {
            leftOfCentre |= IsTitle(PixelAt(image, x, y));
        }
    }
    EXPECT_TRUE(leftOfCentre);
}

TEST_F(CXHeaderCtrlTest, AColumnSizedToItsHeadingShowsTheWholeTitle) {
    // Rows narrower than the titles; column 1 shows a header image before its title.
    list->InsertItem(0, QStringLiteral("A"));
    ASSERT_TRUE(list->SetHeaderCheckState(1, 2));
    // Counts the title pixels of one column in a fresh rendering. A title cut short gives another
    // count than the whole one, so two widths can be compared without knowing the glyphs.
    const auto titleInk = [this](int column) {
        const QImage image = Render();
        CRect item;
        header()->GetItemRect(column, &item);
        int ink = 0;
        for (int y = item.top; y < item.bottom; ++y) {
            for (int x = item.left; x < item.right; ++x) {
                ink += IsTitle(PixelAt(image, x, y)) ? 1 : 0;
            }
        }
        return ink;
    };
    for (const int column : {0, 1}) {
        SCOPED_TRACE(column);
        HDITEM title;
        // The mask limits the change to the text, so the column's width and its other settings
        // stay.
        title.mask = HDI_TEXT;
        title.pszText =
            column == 0 ? QStringLiteral("Test name") : QStringLiteral("Number of laps");
        ASSERT_TRUE(header()->SetItem(column, &title));
        ASSERT_TRUE(list->SetColumnWidth(column, LVSCW_AUTOSIZE_USEHEADER));
        // Kept so that the width can be widened for comparison and put back afterwards.
        const int sized = list->GetColumnWidth(column);
        listtest::Settle();
        const int inkSized = titleInk(column);
        // Given ample room, the title draws the same pixels: it was whole, not cut short.
        ASSERT_TRUE(list->SetColumnWidth(column, sized + 40));
        // The header has to take up the new width before it is rendered again.
        listtest::Settle();
        // Without this, two empty renderings would compare as equal and pass.
        EXPECT_GT(inkSized, 0);
        EXPECT_EQ(inkSized, titleInk(column));
        ASSERT_TRUE(list->SetColumnWidth(column, sized));
        // And the column's width is the title's own width in the header's font with the
        // spacing either side (and the image with its spacing).
        CDC measure;
        // Measuring needs the font the header really uses; another font would give another text
        // width.
        CFont font = platform::WindowFontOrDefault(header());
        measure.SelectObject(&font);
        const int text = measure.GetTextExtent(title.pszText).cx;
        // Beside the text there must be 2 * 6 = 12 pixels of spacing, and in column 1 another 16 +
        // 6 = 22 for the image. The width may be larger, but not smaller.
        EXPECT_GE(sized, text + 2 * 6 + (column == 1 ? 16 + 6 : 0));
    }
}

TEST_F(CXHeaderCtrlTest, SeparatorsAndFrame) {
    const QImage image = Render();
    CRect first;
    header()->GetItemRect(0, &first);
    const int mid = first.Height() / 2;
    // A separator is two pixels wide and straddles the border: shadow in the last column of one
    // item, highlight in the first column of the next.
    EXPECT_EQ(PixelAt(image, first.right - 1, mid), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(PixelAt(image, first.right, mid), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(PixelAt(image, first.right - 1, 1), GetSysColor(COLOR_BTNFACE)); // from top+2 only
    EXPECT_EQ(PixelAt(image, 0, mid), GetSysColor(COLOR_BTNHIGHLIGHT));
    // 279 is the last pixel of the items, 100 + 100 + 80 - 1. Further right, at 290, there is only
    // the plain face.
    EXPECT_EQ(PixelAt(image, 279, mid), GetSysColor(COLOR_BTNSHADOW)); // right of all items
    EXPECT_EQ(PixelAt(image, 290, mid), GetSysColor(COLOR_BTNFACE));
}

TEST_F(CXHeaderCtrlTest, VerticalTitlesReadUpwardsWithoutImages) {
    // Gives column 1 the green image first, so that its absence below is due to the vertical text
    // and not to a missing index.
    ASSERT_TRUE(list->SetHeaderCheckState(1, 1));
    header()->SetVerticalText(true);
    const QImage image = Render();
    CRect second;
    header()->GetItemRect(1, &second);
    EXPECT_FALSE(Shows(image, second, kGreen));
    // The title stands upright: its blue pixels are taller than they are wide.
    int left = second.right, right = second.left - 1, top = second.bottom, bottom = second.top - 1;
    for (int y = second.top; y < second.bottom; ++y) {
        for (int x = second.left; x < second.right; ++x) {
            if (!IsTitle(PixelAt(image, x, y))) {
                continue;
            }
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, left);
    // Lying text would be wider than tall, so the shape of the box alone shows that the title was
    // turned.
    EXPECT_GT(bottom - top, right - left);
    // Compares the middle of the box with the middle of the item; less than 4 pixels allows for
    // rounding and uneven glyph edges.
    EXPECT_LT(std::abs((left + right) / 2 - second.CenterPoint().x), 4);
}

TEST_F(CXHeaderCtrlTest, LayoutFlagWidensTheHeader) {
    // Measured before the flag is set, as the base for both checks: one border is added on each
    // side, and clearing the flag has to take them off again.
    const int normal = header()->width();
    header()->SetLayoutFlag(true);
    listtest::Settle();
    EXPECT_EQ(header()->width(), normal + 2 * GetSystemMetrics(SM_CXBORDER));
    header()->SetLayoutFlag(false);
    listtest::Settle();
    EXPECT_EQ(header()->width(), normal);
}

TEST(CXListCtrl_RClick, RightClickReachesTheParentInItsCoordinates) {
    QWidget parent;
    parent.resize(400, 300);
    // With false the list passes on WM_RBUTTONDOWN itself, converted to the parent's client
    // coordinates; the next test passes true and gets the registered message.
    auto* list = new CXListCtrl_RClick(false, &parent);
    list->resize(200, 150);
    list->InsertColumn(0, QStringLiteral("A"), LVCFMT_LEFT, 100);
    list->InsertItem(0, QStringLiteral("x"));
    // The list's client area starts at (100, 50) of the parent's.
    list->move(QPoint(100, 50) - list->ClientToWidget(CPoint(0, 0)));
    parent.show();
    listtest::Settle();
    // Attached after the window is shown, and only for this one message.
    MessageLog log(&parent, {WM_RBUTTONDOWN});

    SendMessage(list, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].wParam, MK_RBUTTON);
    // The click at (5, 5) is moved by the list's place at (100, 50) and arrives as (105, 55).
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(log.Entries()[0].lParam)), 105u);
    EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(log.Entries()[0].lParam)), 55u);

    // A real click on the item, and the list's own handling does not run.
    log.Clear();
    const CPoint on = listtest::CellCentre(*list, 0, 0);
    listtest::Click(*list, on, Qt::ShiftModifier, Qt::RightButton);
    // Exactly one entry, so the real click is handed on once. Its Shift key must also arrive, as
    // MK_SHIFT in wParam.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].wParam, MK_RBUTTON | MK_SHIFT);
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(log.Entries()[0].lParam)),
              static_cast<unsigned>(100 + on.x));
    // A right click handled by the list would have selected the item, so a clear state shows that
    // it went to the parent instead.
    EXPECT_EQ(list->GetItemState(0, LVIS_SELECTED), 0u);
}

TEST(CXListCtrl_RClick, RegisteredMessageCarriesTheClientPoint) {
    QWidget parent;
    auto* list = new CXListCtrl_RClick(true, &parent);
    list->resize(200, 150);
    CPoint received;
    SetMessageHandler(&parent, WM_XLISTCTRL_RBUTTONDOWN, [&](const CWindowMessageEvent& event) {
        // lParam is the address of the sender's point, so the value is copied while the message is
        // being handled.
        received = *reinterpret_cast<const CPoint*>(event.lParam);
        EXPECT_EQ(*event.Payload<CPoint>(), received);
        EXPECT_EQ(event.wParam, MK_RBUTTON | MK_CONTROL);
        // Typed as LRESULT because the lambda names no return type, and a plain 0 would make it
        // int.
        return LRESULT{0};
    });
    SendMessage(list, WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, MAKELPARAM(7, 9));
    // SendMessage returns only after the handler has run, so the point can be checked at once.
    EXPECT_EQ(received, CPoint(7, 9));

    // Without a parent nothing is sent anywhere.
    CXListCtrl_RClick alone(true);
    // There is nothing to compare here: the check is that the call returns normally with no parent
    // to send to.
    SendMessage(&alone, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(7, 9));
}
