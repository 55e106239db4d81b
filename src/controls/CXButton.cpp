#include "controls/CXButton.h"

#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/WindowTimers.h"

#include <QMouseEvent>

namespace {
constexpr UINT kFirstDelayMs = 200;
constexpr UINT kRepeatDelayMs = 100;
} // namespace

CXButton::CXButton(QWidget* parent) : QPushButton(parent) {
    // A click from the keyboard is a plain command, as for any push button.
    connect(this, &QPushButton::clicked, this,
            [this] { SendCommand(parentWidget(), GetDlgCtrlID(this), BN_CLICKED, this); });
}

UINT CXButton::ClickMessage() {
    static const UINT id = RegisterWindowMessage(gdi::kMsgRepeatButtonClicked);
    return id;
}

void CXButton::SendClick() {
    QWidget* parent = parentWidget();
    const int id = GetDlgCtrlID(this);
    SendCommand(parent, id, BN_CLICKED, this);
    SendMessage(parent, ClickMessage(), static_cast<WPARAM>(id), 0);
}

bool CXButton::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto* message = static_cast<CWindowMessageEvent*>(event);
        if (message->message == WM_TIMER) {
            OnTimer(static_cast<UINT>(message->wParam));
            message->handled = true;
            return true;
        }
    }
    return QPushButton::event(event);
}

void CXButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    SetTimer(this, kRepeatTimer, kFirstDelayMs);
    m_repeatCount = 0;
    m_pressed = 1;
    QPushButton::mousePressEvent(event);
}

void CXButton::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void CXButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QPushButton::mouseReleaseEvent(event);
        return;
    }
    KillTimer(this, kRepeatTimer);
    // The button's own release would click once more: it is left out.
    setDown(false);
    if (m_pressed != 0) {
        m_pressed = 0;
        if (m_repeatCount == 0) {
            SendClick();
        }
    }
    event->accept();
}

void CXButton::OnTimer(UINT id) {
    // While the mouse is off the button it shows itself up again, and ticks do nothing.
    if (id != kRepeatTimer || !isDown()) {
        return;
    }
    KillTimer(this, kRepeatTimer);
    SendClick();
    ++m_repeatCount;
    SetTimer(this, kRepeatTimer, kRepeatDelayMs);
}
