#pragma once
// The mouse wheel in whole notches, as the framework's wheel messages give it: Qt's angle deltas
// (eighths of a degree, 120 a notch) come in fractions of a notch from touchpads and high-
// resolution wheels, and with a zero vertical part for a sideways swipe. Windows gather the
// vertical parts and hand on whole notches only.

#include "platform/gdi/WindowMessages.h"

#include <QPoint>

class QWheelEvent;

namespace platform {

class CWheelNotches {
public:
    // The delta to hand on for one event: a multiple of WHEEL_DELTA (positive away from the
    // user), 0 while less than a notch has gathered. A turn the other way drops what was left.
    [[nodiscard]] int Add(QPoint angleDelta);
    void Reset() { m_pending = 0; }

private:
    int m_pending = 0;
};

// The key and button flags (MK_*) of a wheel message for the event.
[[nodiscard]] UINT WheelKeyFlags(const QWheelEvent& event);

} // namespace platform
