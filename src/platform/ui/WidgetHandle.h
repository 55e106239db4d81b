#pragma once
// The widget behind a window handle of the window-free code, and back. The handle owns
// nothing: the widget must outlive the call it was handed to.

#include "platform/WindowHandle.h"

#include <cstdint>

class QWidget;

namespace platform {

[[nodiscard]] inline WindowHandle HandleOf(QWidget* widget) {
    return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(widget));
}

[[nodiscard]] inline QWidget* WidgetOf(WindowHandle handle) {
    return reinterpret_cast<QWidget*>(static_cast<std::uintptr_t>(handle));
}

} // namespace platform
