#pragma once
// The progress window on Qt: a small frameless window over the main window with the four text
// fields (object names "1950", "1951", "1954", "1955") and a bar ("progressBar"). It lives on
// the user-interface thread; the work it reports on repaints it through Repaint.

#include "platform/ProgressWindow.h"

#include <QPointer>

#include <memory>

class QLabel;
class QProgressBar;
class QWidget;

namespace platform {

class QtProgressWindow : public IProgressWindow {
public:
    // The window is a child of mainWindow, which deletes it when it goes first.
    explicit QtProgressWindow(QWidget* mainWindow);
    ~QtProgressWindow() override;
    QtProgressWindow(const QtProgressWindow&) = delete;
    QtProgressWindow& operator=(const QtProgressWindow&) = delete;

    void ProgressSetText(const std::string& text, ProgressTextField field) override;
    void Hide(int flag) override;
    // Shows the window and returns once it is painted on the screen, waiting at most 500 ms for
    // the window system to expose it.
    void ProgressShow() override;
    void ProgressHide(int flag) override;
    // Sets the bar and paints the whole window at once, then lets Qt work: events other than
    // user input and sockets run.
    void Repaint(double fraction) override;

    // The window itself; null once its main window deleted it.
    [[nodiscard]] QWidget* Widget() const { return m_window.data(); }

private:
    [[nodiscard]] QLabel* Field(ProgressTextField field) const;

    QPointer<QWidget> m_window;
    QProgressBar* m_bar = nullptr;
    bool m_ended = false;
};

// The progress window over the main window; none without one.
[[nodiscard]] std::unique_ptr<IProgressWindow> StartProgressWindow(QWidget* mainWindow);

} // namespace platform
