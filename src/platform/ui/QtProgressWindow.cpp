#include "platform/ui/QtProgressWindow.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QString>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace platform {

namespace {

constexpr int kBarSteps = 1000;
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
        m_bar->setRange(0, kBarSteps);
        m_bar->setValue(static_cast<int>(std::lround(fraction * kBarSteps)));
    }
    LetQtPaint();
}

std::unique_ptr<IProgressWindow> StartProgressWindow(QWidget* mainWindow) {
    if (mainWindow == nullptr) {
        return nullptr;
    }
    return std::make_unique<QtProgressWindow>(mainWindow);
}

} // namespace platform
