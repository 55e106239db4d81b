#pragma once
// Where a mouse event happened, as the framework's mouse messages give it: the point in the
// widget's client area, in whole pixels.

#include "platform/Rect.h"

#include <QMouseEvent>

namespace platform {

[[nodiscard]] inline CPoint PointOf(const QMouseEvent& event) {
    const QPoint p = event.position().toPoint();
    return CPoint(p.x(), p.y());
}

} // namespace platform
