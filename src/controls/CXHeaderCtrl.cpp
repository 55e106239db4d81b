/*
 * Paints a list header completely by itself: the face colour, then the items in display order with
 * grooves between them, then a raised frame. OnPaint goes to Paint directly or through a memory
 * buffer, and Paint passes each item to DrawItem when it is owner-drawn, otherwise to
 * DrawItemContents. GetItemContentWidth measures the same parts that DrawItemContents lays out, so
 * the two must be changed together. System colours and the image size are kept in members and
 * refreshed by OnSysColorChange and SetImageList.
 */
#include "controls/CXHeaderCtrl.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CImageList.h"
#include "platform/gdi/CMemDC.h"
#include "platform/gdi/SystemLook.h"
#include "platform/ui/WindowFont.h"

#include <algorithm>

namespace {

// Titles longer than this are cut before drawing.
constexpr int kMaxTitleCharacters = 80;
// A COLORREF holds blue in its high byte (0x00BBGGRR), so this value is not red.
constexpr COLORREF kTitleColour = 0xFF0000; // blue
// The larger height of the vertical titles' font.
constexpr int kVerticalTitleHeight = 12;

} // namespace

CXHeaderCtrl::CXHeaderCtrl(QWidget* parent) : CHeaderCtrl(parent) {
    // The painting covers the whole header: nothing is erased first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    ReadColours();
}

void CXHeaderCtrl::ReadColours() {
    m_btnHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    m_btnShadow = GetSysColor(COLOR_BTNSHADOW);
    m_btnFace = GetSysColor(COLOR_BTNFACE);
    m_btnText = GetSysColor(COLOR_BTNTEXT);
}

void CXHeaderCtrl::OnSysColorChange() {
    // Read first, so a redraw started by the base class already uses the new colours.
    ReadColours();
    CHeaderCtrl::OnSysColorChange();
}

void CXHeaderCtrl::SetVerticalText(bool on) {
    m_verticalText = on;
    viewport()->update();
}

void CXHeaderCtrl::SetLayoutFlag(bool on) {
    m_layoutFlag = on;
    emit geometriesChanged(); // the list lays its header out again
}

CImageList* CXHeaderCtrl::SetImageList(CImageList* imageList) {
    // A null or empty list leaves the old size in place, which is why drawing and measuring test
    // the list itself before using the size.
    if (imageList != nullptr && imageList->GetImageCount() > 0) {
        const CSize size = imageList->GetImageSize();
        m_imageWidth = size.cx;
        m_imageHeight = size.cy;
    }
    return CHeaderCtrl::SetImageList(imageList);
}

bool CXHeaderCtrl::Layout(HDLAYOUT* layout) {
    if (m_layoutFlag && layout != nullptr && layout->prc != nullptr) {
        // Changes the caller's rectangle before the base class computes from it: with a border of
        // 1, a right edge of 200 becomes 202.
        layout->prc->right += 2 * GetSystemMetrics(SM_CXBORDER);
    }
    return CHeaderCtrl::Layout(layout);
}

// Answers 0 for an item that cannot be read. With a spacing of 4, an image 16 wide and a title 50
// wide, the result is 8 + 20 + 50 = 78.
int CXHeaderCtrl::GetItemContentWidth(int index) const {
    HDITEM item;
    item.mask = HDI_TEXT | HDI_FORMAT | HDI_BITMAP | HDI_IMAGE;
    if (!GetItem(index, &item)) {
        return 0;
    }
    if (item.fmt & HDF_OWNERDRAW) {
        return CHeaderCtrl::GetItemContentWidth(index);
    }
    int width = 2 * m_spacing;
    // A vertical title is drawn without image or bitmap, so only the font height counts.
    if (m_verticalText) {
        return width + kVerticalTitleHeight;
    }
    // The same parts as DrawItemContents lays out, measured as it draws them.
    const CImageList* images = GetImageList();
    // Index 0 means no image, here and in DrawItemContents.
    if (item.iImage != 0 && images != nullptr && images->GetSafeHandle() != nullptr &&
        m_imageWidth > 0) {
        width += m_imageWidth + m_spacing;
    }
    if (!item.hbm.isNull()) {
        width += item.hbm.width() + m_spacing;
    }
    // Cut as in Paint, so the width measured is that of the title drawn.
    item.pszText.truncate(kMaxTitleCharacters);
    if (!item.pszText.isEmpty()) {
        CDC measure;
        CFont font = platform::WindowFontOrDefault(this);
        measure.SelectObject(&font);
        width += measure.GetTextExtent(item.pszText).cx;
    }
    return width;
}

void CXHeaderCtrl::OnPaint(CDC* dc) {
    if (!m_doubleBuffer) {
        Paint(dc);
        return;
    }
    CRect clip;
    dc->GetClipBox(&clip);
    // The buffer is made for the clip box only, not for the whole header.
    CMemDC buffer(dc, &clip);
    Paint(buffer.GetDC());
}

void CXHeaderCtrl::Paint(CDC* dc) {
    if (dc == nullptr) {
        return;
    }
    CRect clip;
    dc->GetClipBox(&clip);
    // Needed because the viewport is marked opaque: Qt erases nothing, and old pixels would show
    // between the items.
    dc->FillSolidRect(clip, m_btnFace);
    CFont font = platform::WindowFontOrDefault(this);
    dc->SelectObject(&font);
    dc->SetTextColor(m_btnText);
    dc->SetBkColor(m_btnFace);
    CPen highlightPen(PS_SOLID, 1, m_btnHighlight);
    CPen shadowPen(PS_SOLID, 1, m_btnShadow);

    const int count = GetItemCount();
    int totalWidth = 0;
    for (int order = 0; order < count; ++order) {
        // Display position and item index differ once columns have been moved; the grooves must
        // follow the screen order.
        const int index = OrderToIndex(order);
        HDITEM item;
        item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_BITMAP | HDI_IMAGE;
        if (!GetItem(index, &item)) {
            continue;
        }
        item.pszText.truncate(kMaxTitleCharacters);
        totalWidth += item.cxy;
        CRect rect;
        GetItemRect(index, &rect);
        if (item.fmt & HDF_OWNERDRAW) {
            DRAWITEMSTRUCT drawItem;
            drawItem.CtlType = ODT_HEADER;
            drawItem.CtlID = static_cast<UINT>(GetDlgCtrlID(this));
            drawItem.itemID = static_cast<UINT>(index);
            drawItem.itemAction = ODA_DRAWENTIRE;
            drawItem.hDC = dc;
            drawItem.rcItem = rect;
            DrawItem(&drawItem);
        } else {
            DrawItemContents(dc, index, item, rect);
        }
        // The last item gets no groove, as the frame closes it. For a right edge of 100 the dark
        // line is at 99 and the light one at 100, just outside the item's own rectangle.
        if (order < count - 1) {
            CPen* previous = dc->SelectObject(&shadowPen);
            dc->MoveTo(rect.right - 1, rect.top + 2);
            dc->LineTo(rect.right - 1, rect.bottom - 2);
            dc->SelectObject(&highlightPen);
            dc->MoveTo(rect.right, rect.top + 2);
            dc->LineTo(rect.right, rect.bottom - 2);
            // The pens are local, so the earlier pen goes back before they are destroyed.
            if (previous != nullptr) {
                dc->SelectObject(previous);
            }
        }
    }
    if (totalWidth > 0) {
        // Spans the sum of the item widths, not the whole viewport: 60, 80 and 40 give a frame 180
        // wide. Drawn last, it lies over the items.
        dc->Draw3dRect(CRect(0, 0, totalWidth, viewport()->height()), m_btnHighlight, m_btnShadow);
    }
}

// The rectangle is a copy that shrinks as parts are placed, while Paint still needs its own for
// the groove. The image takes the left, the bitmap the right, and the title is centred in the
// rest. For 0 to 100 with spacing 4, an image of 16 and a bitmap of 10 leave 24 to 82.
void CXHeaderCtrl::DrawItemContents(CDC* dc, int, const HDITEM& item, CRect rect) {
    rect.DeflateRect(m_spacing, 0);
    if (m_verticalText) {
        if (!item.pszText.isEmpty()) {
            DrawVerticalTitle(dc, item.pszText, rect);
        }
        return;
    }
    CImageList* images = GetImageList();
    if (item.iImage != 0 && images != nullptr && images->GetSafeHandle() != nullptr) {
        const int width = std::min(m_imageWidth, rect.Width());
        if (width > 0) {
            const int top = rect.top + (rect.Height() - m_imageHeight) / 2;
            // Saving and restoring the state undoes the clip, which would otherwise cut off
            // everything drawn afterwards.
            const int saved = dc->SaveDC();
            dc->IntersectClipRect(rect.left, rect.top, rect.left + width, rect.bottom);
            // The list's own background colour is put back after drawing, so other uses of the
            // list are not affected.
            const COLORREF previous = images->SetBkColor(dc->GetBkColor());
            images->Draw(dc, item.iImage, CPoint(rect.left, top), ILD_NORMAL);
            images->SetBkColor(previous);
            dc->RestoreDC(saved);
            rect.left += m_imageWidth + m_spacing;
        }
    }
    // A bitmap wider than the space left is skipped, whereas the image above is clipped.
    if (!item.hbm.isNull() && item.hbm.width() <= rect.Width()) {
        const int width = item.hbm.width();
        const int height = item.hbm.height();
        const int left = rect.right - width;
        const int top = rect.top + (rect.Height() - height) / 2;
        dc->DrawImage(CRect(left, top, left + width, top + height), item.hbm);
        rect.right -= width + m_spacing;
    }
    if (!item.pszText.isEmpty()) {
        dc->SetTextColor(kTitleColour);
        dc->DrawText(item.pszText, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        dc->SetTextColor(m_btnText);
    }
}

void CXHeaderCtrl::DrawVerticalTitle(CDC* dc, const QString& title, const CRect& rect) {
    LOGFONT logFont;
    CFont* current = dc->GetCurrentFont();
    if (current != nullptr) {
        current->GetLogFont(&logFont);
    }
    logFont.lfFaceName = "Arial";
    logFont.lfWeight = FW_THIN;
    // Tenths of a degree, counter-clockwise: 900 turns the text to run upwards.
    logFont.lfEscapement = 900;
    logFont.lfOrientation = 900;
    logFont.lfHeight = kVerticalTitleHeight;
    CFont vertical;
    vertical.CreateFontIndirect(&logFont);
    CFont* previous = dc->SelectObject(&vertical);
    CSize extent = dc->GetTextExtent(title);
    // The text runs upwards, so its length is compared with the height of the cell. A title that
    // does not fit is measured again in the smaller font, and there is no third size.
    if (extent.cx >= rect.Height()) {
        logFont.lfHeight = 8;
        vertical.CreateFontIndirect(&logFont);
        dc->SelectObject(&vertical);
        extent = dc->GetTextExtent(title);
    }
    // Reading upwards: the text starts at the bottom and its top faces left.
    const CPoint centre = rect.CenterPoint();
    dc->SetTextColor(kTitleColour);
    dc->SetBkMode(TRANSPARENT);
    // With the centre at (50, 40) and a text 60 long and 12 high, drawing starts at (44, 70) and
    // rises to 10.
    dc->TextOut(centre.x - extent.cy / 2, centre.y + extent.cx / 2, title);
    dc->SetTextColor(m_btnText);
    // The vertical font is local and must leave the device context before it is destroyed.
    if (previous != nullptr) {
        dc->SelectObject(previous);
    }
}
