#pragma once
// What a window shows on the screen, for pixel checks of controls in a shown top-level window.

#include "platform/ColorRef.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QScreen>
#include <QWidget>

namespace controltest {

// Runs what is queued, closed windows' deletion included.
inline void Settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The pixels of a window (a child is cut out of its top-level window's image).
class Shown {
public:
    explicit Shown(QWidget& w) : m_widget(&w) {
        QWidget* top = w.window();
        m_image = top->screen()->grabWindow(top->winId()).toImage();
        m_offset = w.mapTo(top, QPoint(0, 0));
    }
    // In the window's client coordinates.
    COLORREF At(int x, int y) const {
        const QRgb p = m_image.pixel(x + m_offset.x(), y + m_offset.y());
        return RGB(qRed(p), qGreen(p), qBlue(p));
    }
    // How many pixels of the rectangle (client coordinates, right and bottom excluded) have the
    // colour.
    int Count(int left, int top, int right, int bottom, COLORREF colour) const {
        int n = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                n += At(x, y) == colour ? 1 : 0;
            }
        }
        return n;
    }

    // Pixels that are mostly red: text drawn in red, smoothed edges included.
    int CountReddish(int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                const COLORREF c = At(x, y);
                n += GetRValue(c) > 160 && GetGValue(c) < 100 && GetBValue(c) < 100 ? 1 : 0;
            }
        }
        return n;
    }

private:
    QWidget* m_widget;
    QImage m_image;
    QPoint m_offset;
};

} // namespace controltest
