/*
 * Shows a clickable picture inside a dock bar that belongs to someone else. Create ties the logo
 * to the bar area, and RepositionInDockBar later asks that area for its current rectangles to
 * place, show or hide the logo. Painting depends only on m_picture, and a left click becomes a
 * registered message to the main window.
 */
#include "controls/CLogo.h"

#include "controls/ILogoBarArea.h"
#include "platform/gdi/SystemLook.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/WindowStyles.h"

#include <QMouseEvent>
#include <QPaintEvent>

CLogo::CLogo() {
    // Qt no longer clears the background with this attribute, so paintEvent has to fill the whole
    // widget in each of its branches.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CLogo::~CLogo() {
    if (m_picture) {
        m_picture->Release();
    }
}

UINT CLogo::LogoClickMessage() {
    static const UINT id = RegisterWindowMessage(kLogoClickMessage);
    return id;
}

bool CLogo::Create(ILogoBarArea* area, UINT id, UINT style, CSize size) {
    QWidget* dockBar = area != nullptr ? area->GetDockBarWindow() : nullptr;
    if (dockBar == nullptr) {
        return false;
    }
    m_area = area;
    setParent(dockBar);
    SetDlgCtrlID(this, static_cast<int>(id));
    setMouseTracking(true);
    resize(size.cx, size.cy);
    // This has to follow setParent, which hides the widget.
    setVisible((style & WS_VISIBLE) != 0);
    return true;
}

void CLogo::SetPictureFile(std::string_view path) {
    if (m_picture) {
        m_picture->Release();
    }
    // The object stays even if loading fails, so paintEvent then shows the button face colour, not
    // the black used before a file was ever set.
    m_picture = std::make_unique<COlePictureFile>();
    (void)m_picture->LoadFromFile(path);
    update();
}

ILogoBarArea* CLogo::GetDockBar() const {
    if (m_area == nullptr || m_area->GetDockBarWindow() != parentWidget()) {
        return nullptr;
    }
    return m_area;
}

void CLogo::RepositionInDockBar() {
    ILogoBarArea* bar = GetDockBar();
    if (bar == nullptr) {
        return;
    }
    const CRect client = bar->GetDockBarClientRect();
    // With a right edge of 800, a 2 pixel border and a width of 100, the logo starts at 698.
    const QPoint place(client.right - GetSystemMetrics(SM_CXEDGE) - width(), client.top);
    if (pos() != place) {
        move(place);
    }

    CRect bars;
    for (const CRect& r : bar->GetControlBarRects()) {
        // The union is one bounding rectangle, so a gap between two bars counts as covered too.
        // Without bars it stays empty and the logo is shown.
        bars.UnionRect(bars, r);
    }
    const CRect mine(x(), y(), x() + width(), y() + height());
    CRect overlap;
    setVisible(!overlap.IntersectRect(bars, mine));
}

void CLogo::paintEvent(QPaintEvent* event) {
    CPaintDC dc(this, event);
    const CRect client(0, 0, width(), height());
    m_lastPainted = client;
    if (!m_picture) {
        dc.FillSolidRect(client, RGB(0, 0, 0));
        return;
    }
    // The window's background where the picture does not reach (or could not be read).
    dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
    m_picture->Draw(&dc, client.left, client.top, client.right, client.bottom);
}

void CLogo::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::NoButton) {
        setCursor(Qt::PointingHandCursor);
    }
    QWidget::mouseMoveEvent(event);
}

void CLogo::leaveEvent(QEvent* event) {
    setCursor(Qt::ArrowCursor);
    QWidget::leaveEvent(event);
}

void CLogo::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Nothing is sent before the application has a main window.
        SendMessage(platform::GetMainWindow(), LogoClickMessage(), 0, 0);
        // Leaving without the base class keeps the click accepted, so Qt does not pass it on to
        // the parent.
        return;
    }
    QWidget::mousePressEvent(event);
}
