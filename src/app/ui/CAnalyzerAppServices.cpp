// What the application gives the document: its services, settings, the tests browser's timers,
// the mouse cursors of the views, and the document template with the start-up document.

#include "app/ui/CAnalyzerApp.h"

#include "app/CAnalyzerDoc.h"
#include "app/ui/CDocTemplate.h"
#include "app/ui/CMainFrame.h"
#include "data/PlotState.h"
#include "platform/gdi/WindowTimers.h"

#include <QBitmap>
#include <QCursor>
#include <QObject>
#include <QPainter>
#include <QPixmap>

namespace {

// Our zoom cursor: a magnifying glass with a plus, its hot spot at the lens's centre.
QCursor MakeZoomCursor() {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::white, 3));
        painter.drawEllipse(QRect(2, 2, 17, 17));
        painter.drawLine(17, 17, 28, 28);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawEllipse(QRect(2, 2, 17, 17));
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(17, 17, 28, 28);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(7, 10, 14, 10);
        painter.drawLine(10, 7, 10, 14);
    }
    return QCursor(picture, 10, 10);
}

} // namespace

CVehicleTypeSetting* CAnalyzerApp::GetVehicleTypeSetting() const {
    return &const_cast<CAnalyzerApp*>(this)->CXWinApp::GetVehicleTypeSetting();
}

CUnitPreferences* CAnalyzerApp::GetUnitPreferences() const {
    return &const_cast<CAnalyzerApp*>(this)->CXWinApp::GetUnitPreferences();
}

STeamTexts CAnalyzerApp::GetTeamTexts() const {
    return {GetTeamNameSetting(), GetTeamInfoSetting(), GetTeamLogoSetting()};
}

void CAnalyzerApp::SetTestsBrowserTimer(int timerId, int periodMs) {
    if (!m_browserTimers) {
        m_browserTimers = std::make_unique<QObject>();
    }
    (void)::SetTimer(m_browserTimers.get(), static_cast<UINT>(timerId),
                     static_cast<UINT>(std::max(0, periodMs)));
}

void CAnalyzerApp::KillTestsBrowserTimer(int timerId) {
    if (m_browserTimers) {
        (void)::KillTimer(m_browserTimers.get(), static_cast<UINT>(timerId));
    }
}

std::optional<QCursor> CAnalyzerApp::LoadCursor(unsigned id) {
    switch (id) {
    case kZoomCursorId: {
        static const QCursor zoom = MakeZoomCursor();
        return zoom;
    }
    case kOpenHandCursorId:
        return QCursor(Qt::OpenHandCursor);
    case kClosedHandCursorId:
        return QCursor(Qt::ClosedHandCursor);
    default:
        return std::nullopt;
    }
}

CAnalyzerDoc* CAnalyzerApp::GetDocument() const {
    return m_docTemplate != nullptr ? m_docTemplate->GetDocument() : nullptr;
}

void CAnalyzerApp::CreateDocTemplate() {
    // The document is made when it opens, once the main frame (its host and dialogs) exists.
    m_docTemplate = std::make_unique<CDocTemplate>(
        [this]() -> std::unique_ptr<CAnalyzerDoc> {
            if (m_mainFrame == nullptr) {
                return nullptr;
            }
            return std::make_unique<CAnalyzerDoc>(*this, *m_mainFrame, *m_mainFrame);
        },
        kTestsBrowserViewClass);
}

void CAnalyzerApp::OpenStartDocument() {
    if (m_docTemplate == nullptr || m_mainFrame == nullptr) {
        return;
    }
    // The test named on the command line is in the tests database before the browser shows it;
    // until the document exists, its segments read a plot state of their own.
    {
        const data::ScopedPlotState beforeDocument;
        RegisterCommandLineFile();
    }
    (void)m_docTemplate->OpenDocumentFile(GetDocumentPath(), m_mainFrame->GetMdiArea(),
                                          m_profile.get());
}
