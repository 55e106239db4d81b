#include "platform/ui/DialogPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform {

QWidget* ShownOwnerWindow(const QWidget& dialog) {
    QWidget* owner = dialog.parentWidget() != nullptr ? dialog.parentWidget()->window() : nullptr;
    if (owner == nullptr || !owner->isVisible() || owner->isMinimized()) {
        return nullptr;
    }
    return owner;
}

void CentreOnPrimaryScreen(QWidget& dialog) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    QRect frame = dialog.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    dialog.move(frame.topLeft());
}

void PlaceOwnerlessDialog(QWidget& dialog, bool codePlaced) {
    // A dialog embedded in another window (a settings page) is no window of its own.
    if (!dialog.isWindow() || codePlaced || ShownOwnerWindow(dialog) != nullptr) {
        return;
    }
    CentreOnPrimaryScreen(dialog);
}

} // namespace platform
