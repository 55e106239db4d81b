#pragma once
// The device context of a window's paint event: it draws into the window's surface, clipped to
// the region being painted (erased first with the window's background unless the window paints
// opaquely or the region was invalidated without erasing), and shows it when destroyed. It
// starts with the window's font.

#include "platform/gdi/CDC.h"

class QPaintEvent;
class QWidget;

class CPaintDC : public CDC {
public:
    // Only inside the window's paintEvent, with its event.
    CPaintDC(QWidget* window, const QPaintEvent* event);
    ~CPaintDC() override;

    // The bounds of the region being painted.
    const CRect& PaintRect() const { return m_paintRect; }

private:
    QWidget* m_window;
    QRegion m_region;
    CRect m_paintRect;
};
