/*
 * Draws a strip of tabs, tracks which tab and close glyph the mouse is over, and switches child
 * page windows with the selection. Two flag arrays run parallel to the tabs, so tabs must be
 * inserted and deleted through this class's own methods or the indexes drift apart. A selection
 * change takes two steps: the first records the old tab, the second undoes the change or swaps
 * pages and tells the parent. A click acts on the glyph tab stored by the last mouse tracking.
 */
#include "controls/CXTabCtrl.h"

#include "platform/gdi/CImageList.h"
#include "platform/gdi/SystemLook.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/WindowEnvironment.h"
#include "platform/ui/WindowRelations.h"

#include <QResizeEvent>

#include <algorithm>

namespace {

constexpr const char* kPadding = "    ";
// A tab's text as the control fetches it for drawing.
constexpr std::size_t kMaxDrawnCharacters = 63;
// The glyph lies in the rightmost pixels of a tab.
constexpr int kGlyphHotWidth = 12;
// Counted from the inset right edge in DrawItem; the outline spans x 1 to 10, so it covers 12 to 3
// pixels left of that edge.
constexpr int kGlyphOffset = 13;

// Ends on its first point, because Polyline does not close a figure by itself.
constexpr CPoint kGlyphOutline[] = {{1, 1}, {3, 1},  {5, 3},  {6, 3}, {8, 1}, {10, 1}, {10, 2},
                                    {8, 4}, {10, 6}, {10, 7}, {8, 7}, {6, 5}, {5, 5},  {3, 7},
                                    {1, 7}, {1, 6},  {3, 4},  {1, 2}, {1, 1}};
// Must not have more points than the outline, since DrawCloseGlyph reuses the buffer sized for
// that one (15 against 19).
constexpr CPoint kGlyphInner[] = {{2, 2}, {3, 2}, {5, 4}, {6, 4}, {8, 2}, {9, 2}, {7, 4}, {9, 6},
                                  {8, 6}, {6, 4}, {5, 4}, {3, 6}, {2, 6}, {4, 4}, {2, 2}};

// The first count characters of a UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t count) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Continuation bytes have the form 10xxxxxx and are not counted, so a cut does not split a
        // character. For the bytes 61 C3 A9 and count 1, C3 starts the second character and the
        // result is the single byte 61.
        if ((byte & 0xC0) != 0x80) {
            if (characters == count) {
                return text.substr(0, i);
            }
            ++characters;
        }
    }
    return text;
}

} // namespace

CXTabCtrl::CXTabCtrl(bool closeGlyphs, int dotsPerInch, std::uint8_t charSet, QWidget* parent)
    : CTabCtrl(parent), m_closeGlyphs(closeGlyphs), m_charSet(charSet),
      m_pageTop(dotsPerInch > 96 ? 24 : 21), m_backgroundColor(GetSysColor(COLOR_BTNFACE)) {
    // The style a subclassed control gets; creation adds it again.
    ModifyStyle(0, TCS_OWNERDRAWFIXED);
}

CXTabCtrl::CXTabCtrl(std::uint8_t charSet, QWidget* parent)
    : CTabCtrl(parent), m_closeGlyphs(true), m_charSet(charSet), m_pageTop(24),
      m_backgroundColor(GetSysColor(COLOR_BTNFACE)) {
    ModifyStyle(0, TCS_OWNERDRAWFIXED);
}

CXTabCtrl::~CXTabCtrl() {
    m_closable.clear();
    m_enabled.clear();
}

UINT CXTabCtrl::CambiaTabMessage() {
    static const UINT id = RegisterWindowMessage(kXTabCtrlCambiaTabMessage);
    return id;
}

UINT CXTabCtrl::CloseTabMessage() {
    static const UINT id = RegisterWindowMessage(kXTabCtrlCloseTabMessage);
    return id;
}

void CXTabCtrl::PreCreateWindow(UINT& style) {
    style |= TCS_OWNERDRAWFIXED | WS_CHILD | WS_VISIBLE;
}

CXTabCtrl* CXTabCtrl::CreateDialogStrip(QWidget* parent, int id, const CRect& rect) {
    auto* strip = new CXTabCtrl(false, platform::WindowEnvironment().GetDisplayDpi(), 0, parent);
    (void)strip->CreateWithDialogFont(WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent,
                                      static_cast<UINT>(id));
    strip->setObjectName(QString::number(id));
    return strip;
}

bool CXTabCtrl::CreateWithDialogFont(UINT style, const CRect& rect, QWidget* parent, UINT id) {
    const bool created = Create(style, rect, parent, id);
    if (!created) {
        return false;
    }
    m_font.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, m_charSet, 0, 0, DEFAULT_QUALITY, 0,
                      "MS Shell Dlg 2");
    SetFont(&m_font, true);
    return created;
}

void CXTabCtrl::SetBackgroundColor(COLORREF colour) {
    m_backgroundColor = colour;
    update();
}

// Pads on every call, so callers pass the bare text: "Log" becomes 7 characters, and passing that
// result back in would make 11.
std::string CXTabCtrl::PadTabText(std::string_view text, bool closable) const {
    std::string padded(text);
    if (m_closeGlyphs && closable) {
        padded += kPadding;
    }
    return padded;
}

int CXTabCtrl::InsertTab(int index, std::string_view text, bool closable) {
    if (index < 0 || index > GetItemCount()) {
        return -1;
    }
    TCITEM item;
    item.mask = TCIF_TEXT;
    item.pszText = std::string(text);
    return InsertItemWithFlag(index, item, closable);
}

int CXTabCtrl::InsertItemWithFlag(int index, const TCITEM& item, bool closable) {
    if (index < 0 || index > GetItemCount()) {
        return -1;
    }
    TCITEM padded = item;
    if (padded.mask & TCIF_TEXT) {
        padded.pszText = PadTabText(item.pszText, closable);
    }
    const int at = InsertItem(index, padded);
    if (at < 0) {
        return -1;
    }
    // Flags go in only after the control accepted the tab, and at the index it answered, which
    // keeps both arrays as long as the tab count.
    m_closable.insert(m_closable.begin() + at, closable);
    m_enabled.insert(m_enabled.begin() + at, true);
    return at;
}

int CXTabCtrl::AddTab(QWidget* page, std::string_view text, int image, bool closable) {
    TCITEM item;
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = std::string(text);
    item.iImage = image;
    if (page != nullptr) {
        item.mask |= TCIF_PARAM;
        item.lParam = reinterpret_cast<LPARAM>(page);
        if (page->parentWidget() != this) {
            // GetPage accepts only direct children, so a page left under another parent would be
            // neither shown nor deleted with its tab.
            page->setParent(this);
        }
    }
    const int index = InsertItemWithFlag(GetItemCount(), item, closable);
    if (index < 0 || page == nullptr) {
        return index;
    }
    const CRect r = GetPageRect();
    page->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
    page->setVisible(index == 0);
    return index;
}

bool CXTabCtrl::SetItemPadded(int index, const TCITEM& item) {
    if (index < 0 || index >= GetItemCount()) {
        return false;
    }
    TCITEM padded = item;
    if (padded.mask & TCIF_TEXT) {
        padded.pszText = PadTabText(item.pszText, m_closable[static_cast<size_t>(index)]);
    }
    return SetItem(index, padded);
}

bool CXTabCtrl::IsOwnPage(LPARAM param) const {
    if (param == 0) {
        return false;
    }
    // Only a window among the control's children counts; the parameter is compared, never
    // followed.
    for (const QObject* child : children()) {
        // AddTab stored a QWidget address; it equals the QObject address compared here because
        // QObject is QWidget's first base.
        if (reinterpret_cast<LPARAM>(child) == param && child->isWidgetType()) {
            return true;
        }
    }
    return false;
}

QWidget* CXTabCtrl::GetPage(int index) const {
    TCITEM item;
    item.mask = TCIF_PARAM;
    if (!GetItem(index, &item) || !IsOwnPage(item.lParam)) {
        return nullptr;
    }
    return reinterpret_cast<QWidget*>(item.lParam);
}

bool CXTabCtrl::DeleteTab(int index) {
    if (index < 0 || index >= GetItemCount()) {
        return false;
    }
    m_closable.erase(m_closable.begin() + index);
    m_enabled.erase(m_enabled.begin() + index);
    // Looked up before DeleteItem, after which the index would mean the next tab. The page is
    // destroyed at once, so do not call this from one of that page's own event handlers.
    delete GetPage(index);
    // Tabs after the index move down by one. Deleting tab 1 resets a hover on tab 3, while a hover
    // on tab 0 still fits and stays.
    if (m_hoverTab >= index) {
        m_hoverTab = m_previousHoverTab = -1;
    }
    if (m_hotGlyphTab >= index) {
        m_hotGlyphTab = m_previousHotGlyphTab = -1;
    }
    return DeleteItem(index);
}

void CXTabCtrl::DeleteAllTabs() {
    for (int i = GetItemCount() - 1; i >= 0; --i) {
        delete GetPage(i);
    }
    m_closable.clear();
    m_enabled.clear();
    m_hoverTab = m_previousHoverTab = m_hotGlyphTab = m_previousHotGlyphTab = -1;
    DeleteAllItems();
}

bool CXTabCtrl::EnableTab(int index, bool enabled) {
    if (index < 0 || index >= GetItemCount()) {
        return false;
    }
    // The selection is not touched: disabling the current tab leaves it selected and its page as
    // it was.
    m_enabled[static_cast<size_t>(index)] = enabled;
    InvalidateTab(index);
    return true;
}

bool CXTabCtrl::IsTabEnabled(int index) const {
    return index >= 0 && index < GetItemCount() && m_enabled[static_cast<size_t>(index)];
}

bool CXTabCtrl::IsTabClosable(int index) const {
    return index >= 0 && index < GetItemCount() && m_closable[static_cast<size_t>(index)];
}

CRect CXTabCtrl::GetPageRect() const {
    // A 200 by 100 control with page top 24 gives (1, 24, 197, 97), a page of 196 by 73. Very
    // small controls give negative sizes, which the callers clamp to 0.
    return CRect(1, m_pageTop, width() - 3, height() - 3);
}

void CXTabCtrl::ShowPage(int index) {
    QWidget* page = GetPage(index);
    if (page == nullptr) {
        return;
    }
    const CRect r = GetPageRect();
    // Placed again on every show, because resizeEvent moves only the selected page and hidden ones
    // keep their old size.
    page->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
    page->show();
    page->update();
}

void CXTabCtrl::resizeEvent(QResizeEvent* event) {
    CTabCtrl::resizeEvent(event);
    if (QWidget* page = GetPage(GetCurSel())) {
        const CRect r = GetPageRect();
        page->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
        page->update();
    }
}

void CXTabCtrl::SendToParent(UINT message, WPARAM wParam, LPARAM lParam, bool post) {
    if (post) {
        platform::PostToParentOrOwner(this, message, wParam, lParam);
    } else {
        platform::SendToParentOrOwner(this, message, wParam, lParam);
    }
}

bool CXTabCtrl::HandleSelectionChanged() {
    const int selected = GetCurSel();
    if (selected >= 0 && !IsTabEnabled(selected)) {
        // The control has already moved by now, so the change is undone rather than prevented.
        // Going from tab 0 to disabled tab 2 sets 0 again; the pages were not touched and no
        // message is sent.
        SetCurSel(m_previousSelection);
        return false;
    }
    if (m_previousSelection != selected) {
        if (QWidget* previous = GetPage(m_previousSelection)) {
            previous->hide();
        }
    }
    ShowPage(selected);
    SendToParent(CambiaTabMessage(), static_cast<WPARAM>(selected), 0, false);
    return true;
}

void CXTabCtrl::HandleClick() {
    // The hot tab may be -1 or not closable; IsTabClosable turns both down. The message is posted,
    // so a receiver that deletes the tab does not do so inside this click's handling.
    if (m_closeGlyphs && IsTabClosable(m_hotGlyphTab)) {
        SendToParent(CloseTabMessage(), static_cast<WPARAM>(m_hotGlyphTab), 0, true);
    }
}

bool CXTabCtrl::OnReflectNotify(UINT code, LRESULT* result) {
    (void)result;
    // GetCurSel still gives the old tab at this stage, and HandleSelectionChanged relies on the
    // value stored here.
    if (code == TCN_SELCHANGING) {
        m_previousSelection = GetCurSel();
        return false;
    }
    if (code == TCN_SELCHANGE) {
        // A refused (disabled) tab is not news for the parent.
        return !HandleSelectionChanged();
    }
    if (code == NM_CLICK) {
        HandleClick();
        return true;
    }
    return false;
}

void CXTabCtrl::InvalidateTab(int index) {
    CRect r;
    if (!GetItemRect(index, &r)) {
        return;
    }
    // The selected tab is drawn a little larger.
    r.InflateRect(2, 2);
    InvalidateRect(this, &r, true);
}

void CXTabCtrl::OnTrackMouse(CPoint point, bool inside) {
    int hover = -1;
    int glyph = -1;
    if (inside) {
        TCHITTESTINFO info;
        info.pt = point;
        const int hit = HitTest(&info);
        CRect r;
        if (hit >= 0 && GetItemRect(hit, &r)) {
            if (r.PtInRect(point)) {
                hover = hit;
            }
            // The zone is half open: in a tab from x 0 to 100 the glyph is hot from 88 to 99. Tabs
            // that cannot be closed are recorded too; drawing and clicking check that flag
            // themselves.
            if (point.x >= r.right - kGlyphHotWidth && point.x < r.right && point.y >= r.top &&
                point.y < r.bottom) {
                glyph = hit;
            }
        }
    }
    m_hoverTab = hover;
    m_hotGlyphTab = glyph;
    // Repaints only when something changed, not on every mouse move. When the mouse leaves, both
    // are -1 and the old tabs are drawn unlit.
    if (m_hoverTab != m_previousHoverTab || m_hotGlyphTab != m_previousHotGlyphTab) {
        if (m_hoverTab != -1) {
            InvalidateTab(m_hoverTab);
        }
        if (m_previousHoverTab != -1) {
            InvalidateTab(m_previousHoverTab);
        }
        // A glyph lit up on a tab the pointer is no longer over is cleared too.
        if (m_previousHotGlyphTab != -1) {
            InvalidateTab(m_previousHotGlyphTab);
        }
        m_previousHoverTab = m_hoverTab;
        m_previousHotGlyphTab = m_hotGlyphTab;
    }
}

void CXTabCtrl::DrawCloseGlyph(CDC* dc, int x, int y, bool hot) {
    if (dc == nullptr) {
        return;
    }
    CPen outline(PS_SOLID, 1, hot ? RGB(0, 0, 0) : RGB(128, 128, 128));
    CPen inner(PS_SOLID, 1, hot ? RGB(255, 0, 0) : RGB(192, 192, 192));
    CPoint points[std::size(kGlyphOutline)];
    for (size_t i = 0; i < std::size(kGlyphOutline); ++i) {
        points[i] = CPoint(x + kGlyphOutline[i].x, y + kGlyphOutline[i].y);
    }
    CPen* old = dc->SelectObject(&outline);
    dc->Polyline(points, static_cast<int>(std::size(kGlyphOutline)));
    for (size_t i = 0; i < std::size(kGlyphInner); ++i) {
        points[i] = CPoint(x + kGlyphInner[i].x, y + kGlyphInner[i].y);
    }
    dc->SelectObject(&inner);
    dc->Polyline(points, static_cast<int>(std::size(kGlyphInner)));
    // The pens are locals, so the old pen must be back before they are destroyed.
    dc->SelectObject(old);
}

void CXTabCtrl::DrawItem(DRAWITEMSTRUCT* drawItem) {
    const int index = static_cast<int>(drawItem->itemID);
    CDC* dc = drawItem->hDC;
    // An item id of all ones means no item and turns negative in the cast.
    if (dc == nullptr || static_cast<int>(drawItem->itemID) < 0) {
        return;
    }
    const int edge = GetSystemMetrics(SM_CYEDGE);
    CRect r = drawItem->rcItem;
    r.left += edge;
    r.top += edge;
    r.right -= edge;

    TCITEM item;
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    if (!GetItem(index, &item)) {
        return;
    }
    const std::string text = FirstCharacters(item.pszText, kMaxDrawnCharacters);

    const int saved = dc->SaveDC();
    dc->SetBkMode(TRANSPARENT);
    dc->FillSolidRect(r, m_backgroundColor);

    CImageList* images = GetImageList();
    if (images != nullptr && item.iImage >= 0) {
        r.left += dc->GetTextExtent(" ").cx;
        images->Draw(dc, item.iImage, CPoint(r.left, r.top), ILD_TRANSPARENT);
        // The text is later centred in what remains to the right of the image.
        r.left += images->GetImageSize().cx;
    }
    const bool closable = IsTabClosable(index);
    const bool hotGlyph = index == m_hotGlyphTab;
    if (m_closeGlyphs && closable) {
        DrawCloseGlyph(dc, r.right - kGlyphOffset, r.top, hotGlyph);
    }

    COLORREF colour = GetSysColor(COLOR_BTNTEXT);
    // Tested before the disabled case, so a selected closable tab with a hot glyph gets red text
    // even when disabled. On other tabs the glyph lights up but the text does not turn red.
    if (index == GetCurSel() && m_closeGlyphs && hotGlyph && closable) {
        colour = RGB(255, 0, 0);
    } else if (!IsTabEnabled(index)) {
        colour = GetSysColor(COLOR_GRAYTEXT);
    }
    dc->SetTextColor(colour);

    // Undoes the top inset for the text only; the bottom was not inset. With an edge of 2 and a
    // tab from 0 to 20 the text centres on 10 instead of 11.
    r.top -= edge;
    dc->DrawText(text, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    dc->RestoreDC(saved);
}
