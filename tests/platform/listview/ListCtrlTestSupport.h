#pragma once
// Helpers of the list tests: clicks and pixels in the list's client coordinates.

#include "platform/listview/CListCtrl.h"

#include <QApplication>
#include <QImage>
#include <QTest>

namespace listtest {

inline void Settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

// A client point as the viewport's own coordinates (where mouse events arrive).
inline QPoint ViewportPoint(const CListCtrl& list, CPoint client) {
    return list.viewport()->mapFrom(&list, list.ClientToWidget(client));
}

inline void Click(CListCtrl& list, CPoint client, Qt::KeyboardModifiers modifiers = {},
                  Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(list.viewport(), button, modifiers, ViewportPoint(list, client));
}

// The middle of a cell, in client coordinates.
inline CPoint CellCentre(const CListCtrl& list, int item, int subItem) {
    CRect rect;
    list.GetSubItemRect(item, subItem, LVIR_BOUNDS, rect);
    if (subItem == 0 && list.GetColumnCount() > 1) {
        CRect next;
        list.GetSubItemRect(item, 1, LVIR_BOUNDS, next);
        rect.right = next.left;
    }
    return rect.CenterPoint();
}

// What the list shows, as an image of the list widget.
inline QImage Render(CListCtrl& list) {
    return list.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The colour of a client pixel in an image of the list widget.
inline COLORREF PixelAt(const CListCtrl& list, const QImage& image, CPoint client) {
    const QPoint p = list.ClientToWidget(client);
    const QRgb rgb = image.pixel(p);
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

} // namespace listtest
