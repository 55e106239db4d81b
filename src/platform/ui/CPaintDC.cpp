// The paint context of a window's paint event (the framework's BeginPaint/EndPaint).

#include "platform/ui/CPaintDC.h"

#include "platform/ui/WindowFont.h"
#include "platform/ui/WindowSurface.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

CPaintDC::CPaintDC(QWidget* window, const QPaintEvent* event) : m_window(window) {
    platform::CWindowSurface* surface = platform::CWindowSurface::Of(window, true);
    if (surface == nullptr) {
        return;
    }
    QImage& image = surface->Image();
    // Without an event the whole window counts as the painted region.
    m_region = event != nullptr ? event->region() : QRegion(window->rect());
    m_region &= QRegion(image.rect());
    const QRect b = m_region.boundingRect();
    // QRect's right and bottom are the last pixels inside, CRect's edges lie one past them: 10
    // pixels from 0 have right() 9 and give 10. An empty region gives 0, 0, 0, 0.
    m_paintRect = CRect(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
    if (!window->testAttribute(Qt::WA_OpaquePaintEvent) &&
        !window->testAttribute(Qt::WA_NoSystemBackground)) {
        const QRegion erase = m_region.subtracted(surface->noErase);
        // This painter ends with the block, before BeginImage takes the same image.
        QPainter p(&image);
        for (const QRect& r : erase) {
            p.fillRect(r, window->palette().color(window->backgroundRole()));
        }
    }
    // The region is being dealt with now, so all three pending records drop it.
    surface->noErase -= m_region;
    surface->invalid -= m_region;
    surface->presentOnly -= m_region;
    BeginImage(&image, Target::Image, window->logicalDpiX(), window->logicalDpiY(), m_region);
    SetInitialFont(platform::WindowFontOrDefault(window));
}

CPaintDC::~CPaintDC() {
    platform::CWindowSurface* surface = platform::CWindowSurface::Of(m_window, false);
    DeleteDC();
    if (surface == nullptr) {
        return;
    }
    // Only a paint covering the entire image sets the flag; a partial one leaves it unchanged.
    if (m_region.contains(QRect(QPoint(0, 0), surface->Image().size()))) {
        surface->painted = true;
    }
    surface->Present(m_region);
}
