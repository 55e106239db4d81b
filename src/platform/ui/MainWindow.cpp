// The application's main window, registered at start-up.

#include "platform/ui/MainWindow.h"

#include <QPointer>
#include <QWidget>

namespace platform {

namespace {

QPointer<QWidget>& Slot() {
    static QPointer<QWidget> window;
    return window;
}

} // namespace

void SetMainWindow(QWidget* window) {
    Slot() = window;
}

QWidget* GetMainWindow() {
    return Slot().data();
}

} // namespace platform
