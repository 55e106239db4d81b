#pragma once
// Drives a modal dialog from inside its own event loop: the action runs once a dialog of the
// type is the active modal window, as a user would meet it. A dialog that never comes leaves
// the action unrun (any other modal window is closed), and the test fails on what the action
// should have seen.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace testsupport {

template <typename Dialog> void WhenModal(std::function<void(Dialog&)> action) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, action, tries] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->isVisible() && dialog->isActiveWindow()) {
            timer->stop();
            timer->deleteLater();
            action(*dialog);
        } else if (++*tries > 400) {
            timer->stop();
            timer->deleteLater();
            // Never left hanging: a modal window that is not the one awaited is closed.
            if (QWidget* other = QApplication::activeModalWidget()) {
                other->close();
            }
        }
    });
    timer->start();
}

} // namespace testsupport
