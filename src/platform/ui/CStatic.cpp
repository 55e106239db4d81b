/*
 * Keeps the text and style bits of a static control and paints it in two layers: the frame in
 * window coordinates, then background and text shifted and clipped to the client area. The frame
 * width is worked out from the style bits at each use, so painting, client size and click
 * coordinates change together. Create and TakeOverControl fill the same fields and end with
 * OnStyleChanged, where a subclass can react to the finished state.
 */
#include "platform/ui/CStatic.h"

#include "platform/gdi/SystemLook.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/WindowFont.h"
#include "platform/ui/WindowRelations.h"

#include <QMouseEvent>
#include <QPaintEvent>

#include <algorithm>

CStatic::CStatic(QWidget* parent) : QWidget(parent) {
    // The static paints its whole window, frame included.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CStatic::~CStatic() = default;

bool CStatic::Create(std::string_view text, UINT style, const CRect& rect, QWidget* parent,
                     UINT id) {
    if (parent == nullptr) {
        return false;
    }
    if (parentWidget() != parent) {
        setParent(parent);
    }
    m_text = std::string(text);
    m_style = style;
    // The frame code does not look at SS_SUNKEN, so the bit is translated here into the extended
    // style it reads.
    if ((style & SS_SUNKEN) != 0) {
        m_exStyle |= WS_EX_STATICEDGE;
    }
    SetDlgCtrlID(this, static_cast<int>(id));
    setGeometry(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height()));
    setEnabled((style & WS_DISABLED) == 0);
    setVisible((style & WS_VISIBLE) != 0);
    OnStyleChanged();
    return true;
}

void CStatic::ModifyStyle(UINT remove, UINT add, bool frameChanged) {
    // Removal comes before adding, so a bit named in both arguments ends up set.
    m_style = (m_style & ~remove) | add;
    OnStyleChanged();
    if (frameChanged) {
        update();
    }
}

void CStatic::ModifyStyleEx(UINT remove, UINT add, bool frameChanged) {
    m_exStyle = (m_exStyle & ~remove) | add;
    OnStyleChanged();
    if (frameChanged) {
        update();
    }
}

void CStatic::SetWindowText(std::string_view text) {
    m_text = std::string(text);
    update();
}

int CStatic::FrameWidth() const {
    // The widths are not added up: a client edge wins over a static edge or border. DrawFrame
    // tests in the same order and must stay in step.
    if ((m_exStyle & WS_EX_CLIENTEDGE) != 0) {
        return 2;
    }
    if ((m_exStyle & WS_EX_STATICEDGE) != 0 || (m_style & WS_BORDER) != 0) {
        return 1;
    }
    return 0;
}

CRect CStatic::GetClientRect() const {
    const int f = FrameWidth();
    // A window of 100 by 20 with a client edge has a client area of 96 by 16; one smaller than its
    // frame gets 0, not a negative size.
    return CRect(0, 0, std::max(0, width() - 2 * f), std::max(0, height() - 2 * f));
}

CPoint CStatic::ClientOrigin() const {
    const int f = FrameWidth();
    return CPoint(f, f);
}

bool CStatic::TakeOverControl(QWidget* parent, int id) {
    if (parent == nullptr) {
        return false;
    }
    auto* old = qobject_cast<CStatic*>(GetDlgItem(parent, id));
    // Finding itself must fail too, or the delete below would destroy this object.
    if (old == nullptr || old == this) {
        return false;
    }
    if (parentWidget() != parent) {
        setParent(parent);
    }
    m_text = old->m_text;
    m_style = old->m_style;
    m_exStyle = old->m_exStyle;
    // The old control gives up its id first, so the id does not belong to two children at once.
    SetDlgCtrlID(old, 0);
    SetDlgCtrlID(this, id);
    setGeometry(old->geometry());
    if (const CFont* font = platform::GetWindowFont(old)) {
        platform::SetWindowFont(this, font, false);
    }
    setEnabled(old->isEnabled());
    // The old control must still exist here, as it marks the place in the z-order.
    stackUnder(old);
    // isHidden tells whether the control itself was hidden; isVisible would also be false while
    // the parent is not shown yet.
    setVisible(!old->isHidden());
    // Everything needed has been copied by now. Pointers to the old control are dead after this.
    delete old;
    OnStyleChanged();
    return true;
}

void CStatic::DrawFrame(CDC& dc) {
    const int f = FrameWidth();
    if (f == 0) {
        return;
    }
    CRect r(0, 0, width(), height());
    if ((m_exStyle & WS_EX_CLIENTEDGE) != 0) {
        dc.DrawEdge(&r, EDGE_SUNKEN, BF_RECT);
    } else if ((m_exStyle & WS_EX_STATICEDGE) != 0) {
        dc.DrawEdge(&r, BDR_SUNKENOUTER, BF_RECT);
    } else {
        CBrush frame(GetSysColor(COLOR_WINDOWFRAME));
        dc.FrameRect(r, &frame);
    }
}

void CStatic::paintEvent(QPaintEvent* event) {
    CPaintDC dc(this, event);
    DrawFrame(dc);
    const CPoint origin = ClientOrigin();
    const CRect client = GetClientRect();
    // The origin moves before clipping because the client rectangle starts at (0, 0).
    dc.SetViewportOrg(origin);
    dc.IntersectClipRect(client);
    // The result is not used here: OnPaint follows either way.
    OnEraseBkgnd(dc);
    OnPaint(dc);
}

bool CStatic::OnEraseBkgnd(CDC& dc) {
    dc.FillSolidRect(GetClientRect(), GetSysColor(COLOR_BTNFACE));
    return true;
}

void CStatic::OnPaint(CDC& dc) {
    const UINT type = m_style & SS_TYPEMASK;
    // Picture and placeholder styles draw no text.
    if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_SIMPLE &&
        type != SS_LEFTNOWORDWRAP) {
        return;
    }
    UINT format = DT_LEFT | DT_WORDBREAK;
    if (type == SS_CENTER) {
        format = DT_CENTER | DT_WORDBREAK;
    } else if (type == SS_RIGHT) {
        format = DT_RIGHT | DT_WORDBREAK;
    } else if (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE) {
        format = DT_LEFT;
    }
    if ((m_style & SS_NOPREFIX) != 0) {
        format |= DT_NOPREFIX;
    }
    // Vertical centring works on a single line only, so this style overrides the word breaking
    // chosen above.
    if ((m_style & SS_CENTERIMAGE) != 0) {
        format |= DT_VCENTER | DT_SINGLELINE;
    }
    if (m_text.find('\t') != std::string::npos) {
        format |= DT_EXPANDTABS;
    }
    CRect r = GetClientRect();
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour =
        dc.SetTextColor(GetSysColor(isEnabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    dc.DrawText(m_text, &r, format);
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
}

void CStatic::OnLButtonDown(CPoint) {
    if (QWidget* receiver = platform::GetParentOrOwner(this)) {
        SendCommand(receiver, GetDlgCtrlID(this), STN_CLICKED, this);
    }
}

void CStatic::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && (m_style & SS_NOTIFY) != 0) {
        const QPoint p = event->position().toPoint();
        const CPoint origin = ClientOrigin();
        // With a frame of 2 pixels, window point (5, 5) becomes client point (3, 3).
        OnLButtonDown(CPoint(p.x() - origin.x, p.y() - origin.y));
        return;
    }
    // Without SS_NOTIFY the base class ignores the press, so it can travel on to the parent.
    QWidget::mousePressEvent(event);
}
