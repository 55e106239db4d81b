#pragma once
// The application's main window, as windows that must be owned by it (the colour dialog) or
// talk to it (the logo) find it. The application sets it at start-up; it is forgotten when the
// window is destroyed.

class QWidget;

namespace platform {

void SetMainWindow(QWidget* window);
// Null before the application set one, or once it is gone.
QWidget* GetMainWindow();

} // namespace platform
