#include "app/ui/CWndFrameMappa.h"

#include "app/core/CDocument.h"
#include "app/FramePlacement.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/LayoutWindowPlacement.h"
#include "app/ui/MainMenus.h"
#include "platform/ui/CCreateContext.h"
#include "profile/IFinestra.h"
#include "profile/IProfile.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

CRect PrimaryWorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {0, 0, 1024, 768};
    }
    const QRect r = screen->availableGeometry();
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

} // namespace

CWndFrameMappa::CWndFrameMappa(IProfile* profile, CDocument* document, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), m_profile(profile),
      m_document(document) {
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(app::kTrackMapMinimumSize.cx, app::kTrackMapMinimumSize.cy);
}

CWndFrameMappa::~CWndFrameMappa() {
    Leave();
}

bool CWndFrameMappa::LoadFrame(int layoutWindowType, CCreateContext& context,
                               const CRect& workArea) {
    if (context.m_pNewViewClass == nullptr || m_profile == nullptr) {
        return false;
    }
    const std::optional<app::SFrameContents> contents =
        app::MakeFrameContents(*this, *m_profile, layoutWindowType, context);
    if (!contents) {
        return false;
    }
    QWidget* view = contents->view;
    m_window = contents->window;
    m_view = view;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    m_workArea = workArea.Width() > 0 && workArea.Height() > 0 ? workArea : PrimaryWorkArea();
    const CSize maximum = app::TrackMapMaximumSize(m_workArea);
    setMaximumSize(maximum.cx, maximum.cy);
    CRect rect{m_workArea.left, m_workArea.top, m_workArea.left + maximum.cx / 2,
               m_workArea.top + maximum.cy / 2};
    if (const std::optional<app::SStoredPosition> stored = app::ReadStoredPosition(m_window)) {
        rect = app::RestorePosition(*stored, m_workArea, app::kTrackMapMinimumSize);
    }
    app::SetWidgetRect(*this, app::ClampTrackMapFrame(rect, m_workArea));
    return true;
}

void CWndFrameMappa::Activate() {
    raise();
    activateWindow();
}

std::string CWndFrameMappa::GetTitle() const {
    return windowTitle().toStdString();
}

void CWndFrameMappa::SetTitle(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
}

void CWndFrameMappa::ShowWithInitialUpdate() {
    show();
    raise();
    if (auto* view = dynamic_cast<IDocumentView*>(m_view)) {
        view->OnInitialUpdate();
    }
}

void CWndFrameMappa::Leave() {
    if (m_left) {
        return;
    }
    m_left = true;
    if (m_window != nullptr && !isMinimized()) {
        app::WriteStoredPosition(m_window, app::WidgetRect(*this), m_workArea);
    }
    if (m_frameList != nullptr) {
        std::erase(*m_frameList, static_cast<IAnalysisFrame*>(this));
        m_frameList = nullptr;
    }
    if (m_window != nullptr && m_profile != nullptr) {
        (void)m_profile->CloseWindow(m_window);
    }
    m_window = nullptr;
    if (m_document != nullptr) {
        if (auto* view = dynamic_cast<IDocumentView*>(m_view)) {
            m_document->RemoveView(view);
        }
    }
}

void CWndFrameMappa::keyPressEvent(QKeyEvent* event) {
    auto* mainFrame = dynamic_cast<CMainFrame*>(parentWidget());
    const QKeySequence typed(event->keyCombination());
    if (mainFrame != nullptr) {
        for (const platform::SCommandInfo& info : app::MainCommands()) {
            if (info.accelerator == nullptr || *info.accelerator == '\0' ||
                QKeySequence::fromString(info.accelerator) != typed) {
                continue;
            }
            // Through the main window's route, which asks whether the command is enabled.
            (void)mainFrame->GetRouter().Execute(info.id);
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void CWndFrameMappa::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted()) {
        Leave();
    }
}
