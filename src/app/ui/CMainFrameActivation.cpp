// The main frame's answer to the program going to the background or being minimised: the
// floating track map closes and comes back with the program; on activation the views hear it.

#include "app/ui/CMainFrame.h"

#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"

#include <QApplication>
#include <QEvent>

namespace {

bool IsTrackMapOpen(const CAnalyzerDoc& doc) {
    return !doc.GetWindowKindSlot(WindowKind::TrackMap).openFrames.empty();
}

} // namespace

void CMainFrame::WatchApplicationState() {
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive || state == Qt::ApplicationInactive) {
                    OnActivateApp(state == Qt::ApplicationActive);
                }
            });
}

void CMainFrame::OnActivateApp(bool active) {
    if (m_doc == nullptr) {
        return;
    }
    if (!active) {
        if (m_testsLoaded != 0) {
            m_doc->CloseTrackMapFrames();
            m_mapClosedByDeactivation = 1;
        }
        // The animation would go on drawing into windows the user is not looking at.
        const std::optional<SCommandState> animation =
            m_doc->GetWindowCommandState(cmd::kDataAnimation);
        if (QApplication::activeWindow() != this && animation && animation->checked) {
            (void)m_router->Execute(cmd::kDataAnimation);
        }
        return;
    }
    m_doc->SendViewHint(nullptr, ViewHint::ApplicationActivated);
    if (m_testsLoaded != 0 && m_mapClosedByDeactivation != 0 && !IsTrackMapOpen(*m_doc)) {
        m_doc->OpenTrackMapFrame();
        m_mapClosedByDeactivation = 0;
    }
}

void CMainFrame::OnMinimiseOrRestore(bool minimised) {
    if (m_doc == nullptr || m_testsLoaded != 1) {
        return;
    }
    if (minimised) {
        m_doc->CloseTrackMapFrames();
        m_mapClosedByMinimise = 1;
    } else if (m_mapClosedByMinimise != 0 && !IsTrackMapOpen(*m_doc)) {
        m_doc->OpenTrackMapFrame();
        m_mapClosedByMinimise = 0;
    }
}

void CMainFrame::changeEvent(QEvent* event) {
    CXMDIFrameWnd::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        OnMinimiseOrRestore(isMinimized());
    }
}
