/*
 * Draws a plot in two layers: a cached image that DrawCache fills, and an overlay drawn afresh
 * over a copy of it. The cache is built on demand by whichever of paintEvent, RenderInto or
 * BlitInto first finds it missing, and DiscardCache forces that by emptying it. Left-button moves
 * and releases go on to the document as a cursor drag, while right presses go to the derived
 * window.
 */
#include "vehicle/ui/CVehiclePlotWindow.h"

#include "app/core/IAnalysisViewDocument.h"
#include "platform/gdi/CImageDC.h"
#include "platform/gdi/CMemDC.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/MousePoint.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>

#include <algorithm>

CVehiclePlotWindow::CVehiclePlotWindow(QWidget* parent) : QWidget(parent) {
    // The cache covers the client: nothing is erased before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CVehiclePlotWindow::~CVehiclePlotWindow() = default;

void CVehiclePlotWindow::SetCursorShape(std::optional<QCursor> shape) {
    m_cursorShape = std::move(shape);
    if (m_cursorShape) {
        setCursor(*m_cursorShape);
    } else {
        unsetCursor();
    }
}

void CVehiclePlotWindow::DiscardCache() {
    m_cache = QImage();
    Invalidate(this, true);
}

void CVehiclePlotWindow::BuildCache() {
    // A QImage with a zero side is null, which the callers would take for a missing cache, so each
    // side is at least one pixel.
    const int w = std::max(width(), 1);
    const int h = std::max(height(), 1);
    m_cache = QImage(w, h, QImage::Format_RGB32);
    ++m_cacheBuilds;
    CImageDC dc(m_cache);
    const CRect client(0, 0, w, h);
    dc.FillSolidRect(client, ScreenBackground());
    DrawCache(dc, client);
}

void CVehiclePlotWindow::BlitInto(QImage& image) {
    if (m_cache.isNull()) {
        BuildCache();
    }
    CImageDC dc(image);
    (void)dc.DrawImage(CRect(0, 0, m_cache.width(), m_cache.height()), m_cache);
}

void CVehiclePlotWindow::RenderInto(QImage& image) {
    if (m_cache.isNull()) {
        BuildCache();
    }
    CImageDC dc(image);
    (void)dc.DrawImage(CRect(0, 0, m_cache.width(), m_cache.height()), m_cache);
    DrawOverlay(dc, CRect(0, 0, image.width(), image.height()));
}

void CVehiclePlotWindow::paintEvent(QPaintEvent* event) {
    // The size is compared as well, so that a cache made for another client size is not painted.
    if (m_cache.isNull() || m_cache.size() != size()) {
        BuildCache();
    }
    CPaintDC paint(this, event);
    const CRect client(0, 0, width(), height());
    CMemDC memory(&paint, &client);
    (void)memory->DrawImage(client, m_cache);
    DrawOverlay(*memory.GetDC(), client);
}

void CVehiclePlotWindow::OnLButtonDown(CPoint /*point*/) {}

void CVehiclePlotWindow::OnLButtonUp(CPoint point) {
    if (m_document != nullptr) {
        m_document->EndCursorDrag(point.x, point.y);
    }
}

void CVehiclePlotWindow::OnMouseMove(CPoint point) {
    if (m_document != nullptr) {
        m_document->DragCursorTo(point.x, point.y);
    }
}

void CVehiclePlotWindow::mousePressEvent(QMouseEvent* event) {
    const CPoint point = platform::PointOf(*event);
    if (event->button() == Qt::RightButton) {
        CRect client(0, 0, width(), height());
        client.NormalizeRect();
        // Only the right button is tested against the client; a left press is passed on wherever
        // it is.
        if (client.PtInRect(point)) {
            OnRButtonDown(point);
        }
    } else if (event->button() == Qt::LeftButton) {
        OnLButtonDown(point);
    }
    event->accept();
}

void CVehiclePlotWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        OnLButtonUp(platform::PointOf(*event));
    }
    event->accept();
}

void CVehiclePlotWindow::mouseMoveEvent(QMouseEvent* event) {
    // A move event names no button of its own, so the held ones are asked. Qt keeps sending moves
    // here while the button is down, so the point may lie outside the client.
    if ((event->buttons() & Qt::LeftButton) != 0) {
        OnMouseMove(platform::PointOf(*event));
    }
    event->accept();
}

void CVehiclePlotWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The old drawing is dropped, not scaled: the next paint draws it for the new size.
    DiscardCache();
}
