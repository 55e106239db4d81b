#include "platform/ui/QtProgressWindow.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QString>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <array>
#include <cmath>

namespace platform {

namespace {

constexpr int kBarSteps = 1000;
// How long the window is waited for at its show; a window manager maps it within milliseconds.
constexpr int kExposeWaitMs = 500;
constexpr std::array kFields = {ProgressTextField::Caption, ProgressTextField::Title,
                                ProgressTextField::Detail, ProgressTextField::Status};

QString FieldName(ProgressTextField field) {
    return QString::number(static_cast<int>(field));
}

// Paint events and timers run; clicks and keys wait until the work is done, so nothing the
// user does can reach the document half way through.
void LetQtPaint() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers);
}

// Qt drops the paints of a window that the window system has not exposed yet (under a window
// manager, some milliseconds after the show), and the work that follows blocks the event loop:
// left to itself the window would stay empty until the work's next report, for seconds when the
// work reports rarely.
void WaitUntilExposed(QWidget& window) {
    QWindow* handle = window.windowHandle();
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(kExposeWaitMs); // wakes the wait below at the latest
    while (handle != nullptr && !handle->isExposed() && deadline.isActive()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::ExcludeSocketNotifiers |
                                        QEventLoop::WaitForMoreEvents);
    }
}

} // namespace

QtProgressWindow::QtProgressWindow(QWidget* mainWindow) {
    auto* frame = new QFrame(mainWindow, Qt::Tool | Qt::FramelessWindowHint);
    frame->setObjectName(QStringLiteral("progressWindow"));
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    auto* layout = new QVBoxLayout(frame);
    for (const ProgressTextField field : kFields) {
        auto* label = new QLabel(frame);
        label->setObjectName(FieldName(field));
        label->setAlignment(Qt::AlignCenter);
        if (field == ProgressTextField::Title) {
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
        }
        layout->addWidget(label);
        if (field == ProgressTextField::Detail) {
            m_bar = new QProgressBar(frame);
            m_bar->setObjectName(QStringLiteral("progressBar"));
            m_bar->setTextVisible(false);
            m_bar->setRange(0, 0); // busy until the work reports a fraction
            layout->addWidget(m_bar);
        }
    }
    frame->setFixedWidth(360);
    m_window = frame;
}

QtProgressWindow::~QtProgressWindow() {
    delete m_window.data();
}

QLabel* QtProgressWindow::Field(ProgressTextField field) const {
    return m_window ? m_window->findChild<QLabel*>(FieldName(field)) : nullptr;
}

void QtProgressWindow::ProgressSetText(const std::string& text, ProgressTextField field) {
    if (QLabel* label = Field(field); label != nullptr && !m_ended) {
        label->setText(QString::fromStdString(text));
    }
}

void QtProgressWindow::Hide(int) {
    if (m_window) {
        m_window->hide();
    }
}

void QtProgressWindow::ProgressShow() {
    if (!m_window || m_ended) {
        return;
    }
    m_window->adjustSize();
    if (QWidget* owner = m_window->parentWidget(); owner != nullptr) {
        const QRect area = owner->frameGeometry();
        m_window->move(area.center() - m_window->rect().center());
    }
    m_window->show();
    m_window->raise();
    WaitUntilExposed(*m_window);
    // Painted and handed to the window system now: the work starts right after this call.
    m_window->repaint();
    LetQtPaint();
}

void QtProgressWindow::ProgressHide(int) {
    m_ended = true;
    if (m_window) {
        m_window->hide();
    }
}

void QtProgressWindow::Repaint(double fraction) {
    if (!m_window || m_ended) {
        return;
    }
    if (fraction >= 0.0 && fraction <= 1.0) {
        // A bar whose shown percentage changes paints itself at once; the window's paint below
        // paints it again, so the bar's own paint is held back (its update joins the window's).
        m_bar->setUpdatesEnabled(false);
        m_bar->setRange(0, kBarSteps);
        m_bar->setValue(static_cast<int>(std::lround(fraction * kBarSteps)));
        m_bar->setUpdatesEnabled(true);
    }
    // A queued update would wait for the event loop; the whole window is painted at once, so
    // that each report reaches the screen, whatever the window system asked for since the last.
    m_window->repaint();
    LetQtPaint();
}

std::unique_ptr<IProgressWindow> StartProgressWindow(QWidget* mainWindow) {
    if (mainWindow == nullptr) {
        return nullptr;
    }
    return std::make_unique<QtProgressWindow>(mainWindow);
}

} // namespace platform
