// The bevelled owner-drawn button: states, insets, 3D regions, text, icon and focus.

#include "controls/XButton_RQB.h"

#include "controls/AdjustLuminance.h"
#include "platform/gdi/SystemLook.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CPaintDC.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

XButton_RQB::XButton_RQB(QWidget* parent)
    : QPushButton(parent), m_normalText(GetSysColor(COLOR_BTNTEXT)),
      m_pressedText(GetSysColor(COLOR_BTNTEXT)), m_currentText(GetSysColor(COLOR_BTNTEXT)),
      m_backgroundColour(GetSysColor(COLOR_BTNFACE)), m_currentFace(GetSysColor(COLOR_BTNFACE)),
      m_normalFace(GetSysColor(COLOR_BTNFACE)), m_pressedFace(GetSysColor(COLOR_BTNFACE)),
      m_pressedBase(GetSysColor(COLOR_BTNFACE)) {
    // Mouse moves without a button held drive the hover tracking.
    setMouseTracking(true);
}

XButton_RQB::~XButton_RQB() = default;

void XButton_RQB::Redraw() {
    update();
}

void XButton_RQB::Show(bool show) {
    setVisible(show);
}

void XButton_RQB::MakeOwnerDrawn() {
    m_ownerDrawn = true;
    Redraw();
}

void XButton_RQB::SetBackgroundColor(COLORREF colour) {
    m_backgroundColour = colour;
}

void XButton_RQB::EnablePressedHighlight() {
    m_pressedHighlight = 1;
}

void XButton_RQB::SetFaceColors(COLORREF normal, COLORREF pressedBase, int highlight) {
    m_normalFace = normal;
    m_pressedBase = pressedBase;
    m_pressedHighlight = highlight;
    m_pressedFace = highlight ? AdjustLuminance(pressedBase, 20) : pressedBase;
}

void XButton_RQB::SetTextColor(COLORREF colour) {
    SetTextColors(colour, colour);
}

void XButton_RQB::SetTextColors(COLORREF normal, COLORREF pressed) {
    m_normalText = normal;
    m_pressedText = pressed;
}

void XButton_RQB::SetTextFont(std::string_view faceName, int bold) {
    m_faceName = CutFaceName(faceName);
    m_bold = bold;
    m_fontDirty = 1;
}

void XButton_RQB::SetBold(int bold) {
    m_bold = bold;
}

void XButton_RQB::SetPressedColor(COLORREF colour) {
    m_pressedFace = colour;
    m_pressedBase = colour;
    m_pressedHighlight = 0;
}

void XButton_RQB::SetNormalColor(COLORREF colour) {
    m_normalFace = colour;
}

void XButton_RQB::ApplyDisabledState() {
    m_edgeStyle = EDGE_RAISED;
    m_currentFace = GetSysColor(COLOR_BTNFACE);
    m_currentText = GetSysColor(COLOR_GRAYTEXT);
}

void XButton_RQB::ApplyNormalState() {
    m_pressedLook = 0;
    m_edgeStyle = EDGE_RAISED;
    m_currentFace = m_normalFace;
    m_currentText = m_normalText;
}

void XButton_RQB::ApplyPressedState() {
    m_pressedLook = 1;
    m_edgeStyle = EDGE_SUNKEN;
    m_currentFace = m_pressedFace;
    m_currentText = m_pressedText;
}

void XButton_RQB::SetHovered(int hovered) {
    m_hovered = hovered;
}

void XButton_RQB::SetFaceColor(COLORREF colour) {
    SetFaceColors(colour, colour, 0);
}

void XButton_RQB::SetIconResource(UINT resourceId) {
    SetIconHandle(platform::LoadIconResource(resourceId));
}

void XButton_RQB::SetIconHandle(const HICON& icon) {
    SetIcon(1, icon, 32, 1);
}

void XButton_RQB::SetIcon(int enabled, const HICON& icon, int size, int centred) {
    m_iconEnabled = enabled;
    m_icon = icon;
    m_iconSize = size;
    m_iconCentred = centred;
}

void XButton_RQB::SetFillInterior(int fill) {
    m_fillInterior = fill;
}
void XButton_RQB::SetHideOnFocusLoss(int hide) {
    m_hideOnFocusLoss = hide;
}
void XButton_RQB::SetRound3D(int round) {
    m_round3D = round;
}
void XButton_RQB::SetHoverTracking(int tracking) {
    m_hoverTracking = tracking;
}
void XButton_RQB::SetIconEnabled(int enabled) {
    m_iconEnabled = enabled;
}
void XButton_RQB::SetCornerWidth(int width) {
    m_cornerWidth = width;
}
void XButton_RQB::SetCornerHeight(int height) {
    m_cornerHeight = height;
}
void XButton_RQB::SetBorderWidth(int width) {
    m_borderWidth = width;
}
void XButton_RQB::SetBevelWidth(int width) {
    m_bevelWidth = width;
}

void XButton_RQB::SetLinkedState(int enabled, int* variable, int value) {
    m_linkedEnabled = enabled;
    m_linkedVariable = variable;
    m_linkedValue = value;
}

void XButton_RQB::SetState(bool pushed) {
    if (m_pushedState == pushed) {
        return;
    }
    m_pushedState = pushed;
    Redraw();
}

void XButton_RQB::SetBitmap(const CBitmap* bitmap) {
    m_bitmap = bitmap != nullptr ? bitmap->Data() : nullptr;
    if (!m_ownerDrawn) {
        // The plain button shows it as its icon.
        const QImage image = HasBitmap() ? m_bitmap->image : QImage();
        setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
        setIconSize(image.size());
    }
    Redraw();
}

void XButton_RQB::SetToolTipText(std::string_view text) {
    setToolTip(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

std::string XButton_RQB::GetToolTipText() const {
    return toolTip().toStdString();
}

void XButton_RQB::ResetFaceColor() {
    SetFaceColor(GetSysColor(COLOR_BTNFACE));
}

bool XButton_RQB::IsPointInside(CPoint screenPoint) const {
    const QPoint local = mapFromGlobal(QPoint(screenPoint.x, screenPoint.y));
    return rect().contains(local);
}

void XButton_RQB::ApplyFont(CDC* dc) {
    CFont* current = dc->GetCurrentFont();
    LOGFONT lf;
    if (current == nullptr || !current->GetLogFont(&lf)) {
        return;
    }
    if (lf.lfCharSet == SHIFTJIS_CHARSET) {
        return;
    }
    if (!m_faceName.empty()) {
        lf.lfFaceName = m_faceName;
    }
    lf.lfWeight = m_bold ? FW_BOLD : FW_NORMAL;
    m_drawFont.DeleteObject();
    if (m_drawFont.CreateFontIndirect(&lf)) {
        dc->SelectObject(&m_drawFont);
    }
}

void XButton_RQB::FillRoundRect(CDC* dc, const CRect& rect, COLORREF colour) {
    CRgn region;
    region.CreateRoundRectRgn(rect.left, rect.top, rect.right, rect.bottom, 5, 5);
    CBrush brush(colour);
    dc->FillRgn(&region, &brush);
}

void XButton_RQB::PaintRound3D(CDC* dc, const CRect& rect, COLORREF face, int raised, int, int cw,
                               int ch, int bevelWidth, int borderWidth) {
    const int bevel = std::min({bevelWidth, cw, ch});
    const int border = std::min(borderWidth, bevel);

    CBrush faceBrush(face);
    CBrush outline(AdjustLuminance(face, -100));
    CBrush light80(AdjustLuminance(face, 80));
    CBrush light60(AdjustLuminance(face, 60));
    CBrush dark60(AdjustLuminance(face, -60));
    CBrush dark80(AdjustLuminance(face, -80));
    CBrush dark20(AdjustLuminance(face, -20));

    CRgn outer;
    outer.CreateRoundRectRgn(rect.left, rect.top, rect.right + 1, rect.bottom + 1,
                             2 * cw + 2 * border + 1, 2 * ch + 2 * border + 1);
    const CRect in = raised ? CRect(rect.left + border + 1, rect.top + border + 1,
                                    rect.right - border, rect.bottom - border)
                            : CRect(rect.left + border, rect.top + border, rect.right - border - 1,
                                    rect.bottom - border - 1);
    const int ew = 2 * cw + 1;
    const int eh = 2 * ch + 1;
    CRgn topLeft, topRight, bottomLeft, bottomRight;
    topLeft.CreateEllipticRgn(in.left, in.top, in.left + ew, in.top + eh);
    topRight.CreateEllipticRgn(in.right - ew, in.top, in.right, in.top + eh);
    bottomLeft.CreateEllipticRgn(in.left, in.bottom - eh, in.left + ew, in.bottom);
    bottomRight.CreateEllipticRgn(in.right - ew, in.bottom - eh, in.right, in.bottom);
    CRgn top, bottom, left, right;
    top.CreateRectRgn(in.left + cw, in.top, in.right - cw, in.top + ch);
    bottom.CreateRectRgn(in.left + cw, in.bottom - ch, in.right - cw, in.bottom);
    left.CreateRectRgn(in.left, in.top + ch, in.left + cw, in.bottom - ch);
    right.CreateRectRgn(in.right - cw, in.top + ch, in.right, in.bottom - ch);
    CRgn faceRegion;
    faceRegion.CreateRoundRectRgn(in.left + bevel, in.top + bevel, in.right - bevel,
                                  in.bottom - bevel, 2 * cw - 2 * bevel, 2 * ch - 2 * bevel);

    dc->FillRgn(&outer, &outline);
    dc->FillRgn(&topLeft, raised ? &light80 : &dark80);
    dc->FillRgn(&topRight, &dark20);
    dc->FillRgn(&bottomLeft, &dark20);
    dc->FillRgn(&bottomRight, raised ? &dark80 : &light80);
    dc->FillRgn(&top, raised ? &light60 : &dark60);
    dc->FillRgn(&left, raised ? &light60 : &dark60);
    dc->FillRgn(&bottom, raised ? &dark60 : &light60);
    dc->FillRgn(&right, raised ? &dark60 : &light60);
    dc->FillRgn(&faceRegion, &faceBrush);
    dc->FrameRgn(&outer, &outline, 1, 1);
}

XButton_RQB::DrawState XButton_RQB::ApplyDrawState(const DRAWITEMSTRUCT* item) {
    ApplyNormalState();
    if (item->itemState & ODS_DISABLED) {
        if (m_pushedState) {
            // Pushed and disabled: the chosen one of a group of buttons keeps its pressed face.
            ApplyPressedState();
            m_currentText = GetSysColor(COLOR_GRAYTEXT);
            return DrawState::Pressed;
        }
        ApplyDisabledState();
        return DrawState::Disabled;
    }
    const bool linked = m_linkedEnabled && m_linkedVariable != nullptr &&
                        ((*m_linkedVariable != 0) != (m_linkedValue != 0));
    if ((item->itemState & ODS_SELECTED) || linked || m_pushedState) {
        if (m_pressedHighlight) {
            m_pressedFace = AdjustLuminance(m_pressedBase, 20);
        }
        ApplyPressedState();
        return DrawState::Pressed;
    }
    return DrawState::Normal;
}

CRect XButton_RQB::TextRect(const CRect& item, DrawState state) const {
    const int base = m_bevelWidth + m_borderWidth;
    const int dx = (m_cornerWidth - m_bevelWidth) / 2;
    const int dy = (m_cornerHeight - m_bevelWidth) / 2;
    switch (state) {
    case DrawState::Disabled:
        return CRect(item.left + dx + base, item.top + dy + base, item.right - dx - base,
                     item.bottom - dy - base);
    case DrawState::Pressed:
        // The text moves one pixel right and down.
        return CRect(item.left + dx + base + 1, item.top + dy + base + 1, item.right - dx - base,
                     item.bottom - dy - base);
    case DrawState::Normal:
    default:
        return CRect(item.left + dx + base, item.top + dy + base, item.right - dx - base - 1,
                     item.bottom - dy - base - 1);
    }
}

void XButton_RQB::DrawContent(CDC* dc, CRect textRect, bool enabled, bool transparent) {
    m_windowText = text().toStdString();
    if (enabled && (m_fontDirty || m_bold)) {
        ApplyFont(dc);
        m_fontDirty = 0;
    }
    if (m_iconEnabled && m_icon) {
        int y = textRect.top;
        if (m_iconCentred) {
            y += (textRect.Height() - m_iconSize) / 2;
        }
        dc->DrawIconEx(textRect.left, y, m_icon, m_iconSize, m_iconSize);
        textRect.left += m_iconSize;
    } else if (HasBitmap()) {
        const QSize size = m_bitmap->image.size();
        const int x = textRect.left + (textRect.Width() - size.width()) / 2;
        const int y = textRect.top + (textRect.Height() - size.height()) / 2;
        dc->DrawImage(CRect(x, y, x + size.width(), y + size.height()), m_bitmap->image);
    }
    CRect measured = textRect;
    dc->DrawText(m_windowText, &measured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
    if (measured.Height() < textRect.Height()) {
        textRect.top += (textRect.Height() - measured.Height()) / 2;
    }
    const int oldMode = dc->SetBkMode(transparent ? TRANSPARENT : dc->GetBkMode());
    const COLORREF oldColour = dc->SetTextColor(m_currentText);
    dc->DrawText(m_windowText, &textRect, DT_CENTER | DT_WORDBREAK);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
    if (m_focused) {
        CRect focus = textRect;
        focus.DeflateRect(2, 2);
        dc->DrawFocusRect(focus);
    }
}

void XButton_RQB::DrawItem(const DRAWITEMSTRUCT* item) {
    if (item == nullptr || item->hDC == nullptr) {
        return;
    }
    CDC* dc = item->hDC;
    const CRect rect = item->rcItem;
    const DrawState state = ApplyDrawState(item);
    const bool enabled = state != DrawState::Disabled;
    const bool pressed = state == DrawState::Pressed;

    CFont* oldFont = dc->GetCurrentFont();
    dc->FillSolidRect(rect, m_backgroundColour);
    if (m_round3D) {
        PaintRound3D(dc, rect, m_currentFace, !pressed, enabled, m_cornerWidth, m_cornerHeight,
                     m_bevelWidth, m_borderWidth);
    } else {
        dc->FillSolidRect(rect, m_currentFace);
    }
    const CRect textRect = TextRect(rect, state);
    if (m_fillInterior && !m_round3D) {
        CRect interior = textRect;
        interior.DeflateRect(1, 1);
        dc->FillSolidRect(interior, GetSysColor(COLOR_BTNFACE));
    }
    if (!m_round3D) {
        CRect edge = rect;
        dc->DrawEdge(&edge, m_edgeStyle, BF_RECT);
    }
    // The text goes on a transparent background, so that the face shows behind it.
    DrawContent(dc, textRect, enabled, true);
    dc->SelectObject(oldFont);
}

bool XButton_RQB::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto* message = static_cast<CWindowMessageEvent*>(event);
        switch (message->message) {
        case BM_SETSTATE:
            SetState(message->wParam != 0);
            break;
        case BM_GETSTATE:
            message->result = GetState();
            break;
        case BM_SETIMAGE: {
            const CBitmap* const* bitmap = message->Payload<const CBitmap*>();
            SetBitmap(bitmap != nullptr ? *bitmap : nullptr);
            break;
        }
        default:
            return QPushButton::event(event);
        }
        message->handled = true;
        return true;
    }
    return QPushButton::event(event);
}

void XButton_RQB::PaintPlain(QPaintEvent* event) {
    if (!m_pushedState) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.state |= QStyle::State_Sunken;
    option.state &= ~QStyle::State_Raised;
    painter.drawControl(QStyle::CE_PushButton, option);
}

void XButton_RQB::paintEvent(QPaintEvent* event) {
    if (!m_ownerDrawn) {
        PaintPlain(event);
        return;
    }
    CPaintDC dc(this, event);
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(this));
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = (isDown() ? ODS_SELECTED : 0) | (isEnabled() ? 0 : ODS_DISABLED) |
                     (hasFocus() ? ODS_FOCUS : 0);
    item.hDC = &dc;
    item.rcItem = CRect(0, 0, width(), height());
    DrawItem(&item);
}

void XButton_RQB::focusInEvent(QFocusEvent* event) {
    QPushButton::focusInEvent(event);
    if (m_hoverTracking && !m_hovered) {
        SetHovered(1);
    }
    m_focused = 1;
    Invalidate(this, true);
    UpdateWindow(this);
}

void XButton_RQB::focusOutEvent(QFocusEvent* event) {
    QPushButton::focusOutEvent(event);
    m_focused = 0;
    if (m_hoverTracking) {
        SetHovered(0);
    }
    if (m_hideOnFocusLoss) {
        hide();
    }
    Invalidate(this, true);
}

void XButton_RQB::mouseMoveEvent(QMouseEvent* event) {
    QPushButton::mouseMoveEvent(event);
    const QPoint global = event->globalPosition().toPoint();
    if (m_hoverTracking && IsPointInside(CPoint(global.x(), global.y()))) {
        setFocus(Qt::MouseFocusReason);
    }
}
