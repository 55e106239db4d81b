#pragma once
// A push button that repeats its click while it is held down: one click on a short press; held,
// a click after 200 ms and then one every 100 ms while the mouse stays over it, and none on the
// release. Each click reaches the parent as WM_COMMAND (BN_CLICKED) and then as the registered
// "WM_XBUTTON_CLICCATO-" message with the control id.

#include "platform/gdi/WindowMessages.h"

#include <QPushButton>

class CXButton : public QPushButton {
    Q_OBJECT
public:
    explicit CXButton(QWidget* parent = nullptr);

    [[nodiscard]] int GetRepeatCount() const { return m_repeatCount; }
    [[nodiscard]] bool IsPressed() const { return m_pressed != 0; }
    // The id of the repeat timer.
    static constexpr UINT kRepeatTimer = 1;
    // The registered message sent after each WM_COMMAND.
    static UINT ClickMessage();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void OnTimer(UINT id);

private:
    void SendClick();

    int m_repeatCount = 0;
    int m_pressed = 0;
};
