// The per-window pixels that paint and client contexts share.

#include "platform/ui/WindowSurface.h"

#include "platform/ui/CClientDC.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace platform {

namespace {

const char kName[] = "analysis.windowSurface";

} // namespace

CWindowSurface::CWindowSurface(QWidget* window) : QObject(window) {
    setObjectName(QLatin1String(kName));
    window->installEventFilter(this);
}

CWindowSurface* CWindowSurface::Of(QWidget* window, bool create) {
    if (window == nullptr) {
        return nullptr;
    }
    if (auto* s =
            window->findChild<CWindowSurface*>(QLatin1String(kName), Qt::FindDirectChildrenOnly)) {
        return s;
    }
    return create ? new CWindowSurface(window) : nullptr;
}

CWindowSurface::~CWindowSurface() {
    // The window goes away while contexts still draw into it: they stop drawing.
    const std::vector<CClientDC*> left = std::move(clients);
    clients.clear();
    for (CClientDC* dc : left) {
        dc->DetachFromWindow();
    }
}

QWidget* CWindowSurface::Window() const {
    return static_cast<QWidget*>(parent());
}

QImage& CWindowSurface::Image() {
    const QSize size = Window()->size().expandedTo(QSize(1, 1));
    // Never replace the pixels under a context that still draws into them.
    if (m_image.size() != size && (clients.empty() || m_image.isNull())) {
        QImage grown(size, QImage::Format_RGB32);
        grown.fill(Window()->palette().color(Window()->backgroundRole()));
        if (!m_image.isNull()) {
            QPainter p(&grown);
            p.drawImage(0, 0, m_image);
        }
        const int dpm = static_cast<int>(Window()->logicalDpiX() / 0.0254 + 0.5);
        grown.setDotsPerMeterX(dpm);
        grown.setDotsPerMeterY(static_cast<int>(Window()->logicalDpiY() / 0.0254 + 0.5));
        m_image = std::move(grown);
        painted = false;
        presentOnly = QRegion();
    }
    return m_image;
}

void CWindowSurface::Present(const QRegion& region) {
    QPainter p(Window());
    for (const QRect& r : region) {
        p.drawImage(r, m_image, r);
    }
}

void CWindowSurface::EnsureContent() {
    Image();
    if (painted) {
        return;
    }
    // Render the window once; a window painting through a paint context fills the surface
    // itself while doing so.
    const QPixmap shot = Window()->grab();
    if (!painted && !shot.isNull()) {
        QImage content = shot.toImage().convertToFormat(QImage::Format_RGB32);
        if (content.size() != m_image.size()) {
            content = content.scaled(m_image.size());
        }
        QPainter p(&m_image);
        p.drawImage(0, 0, content);
    }
    painted = true;
}

bool CWindowSurface::eventFilter(QObject* watched, QEvent* event) {
    if (watched != parent() || event->type() != QEvent::Paint) {
        return false;
    }
    const QRegion region = static_cast<QPaintEvent*>(event)->region();
    // What was drawn outside painting is shown without repainting the window.
    if (presentOnly.isEmpty() || !region.subtracted(presentOnly).isEmpty() ||
        invalid.intersects(region)) {
        return false;
    }
    Image();
    Present(region);
    presentOnly -= region;
    return true;
}

} // namespace platform
