#include "platform/ui/MouseWheel.h"

#include <QWheelEvent>

namespace platform {

int CWheelNotches::Add(QPoint angleDelta) {
    const int delta = angleDelta.y();
    if (delta == 0) {
        return 0;
    }
    if ((delta > 0) != (m_pending > 0) && m_pending != 0) {
        m_pending = 0;
    }
    m_pending += delta;
    const int notches = m_pending / WHEEL_DELTA;
    m_pending -= notches * WHEEL_DELTA;
    return notches * WHEEL_DELTA;
}

UINT WheelKeyFlags(const QWheelEvent& event) {
    WPARAM flags = 0;
    const Qt::MouseButtons buttons = event.buttons();
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    flags |= (buttons & Qt::LeftButton) ? MK_LBUTTON : 0;
    flags |= (buttons & Qt::RightButton) ? MK_RBUTTON : 0;
    flags |= (buttons & Qt::MiddleButton) ? MK_MBUTTON : 0;
    flags |= (modifiers & Qt::ShiftModifier) ? MK_SHIFT : 0;
    flags |= (modifiers & Qt::ControlModifier) ? MK_CONTROL : 0;
    return static_cast<UINT>(flags);
}

} // namespace platform
