#include "app/ui/CDocTemplate.h"

#include "app/CAnalyzerDoc.h"
#include "app/ui/CWndMDIChildMain.h"
#include "platform/ui/CCreateContext.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QPointer>

#include <filesystem>

struct CDocTemplate::SFrameGuard {
    QPointer<CWndMDIChildMain> frame;
};

CDocTemplate::CDocTemplate(DocumentFactory makeDocument, std::string viewClassName)
    : m_makeDocument(std::move(makeDocument)), m_viewClassName(std::move(viewClassName)),
      m_frame(std::make_unique<SFrameGuard>()) {}

CDocTemplate::~CDocTemplate() {
    CloseDocument();
}

CWndMDIChildMain* CDocTemplate::GetFrame() const {
    return m_frame->frame.data();
}

CAnalyzerDoc* CDocTemplate::OpenDocumentFile(const std::string& path, QMdiArea* mdi,
                                             IProfile* profile) {
    CloseDocument();
    m_document = m_makeDocument ? m_makeDocument() : nullptr;
    if (m_document == nullptr) {
        return nullptr;
    }
    m_document->SetDocTemplate(this);
    CCreateContext context;
    context.m_pNewViewClass = platform::FindRuntimeClass(m_viewClassName.c_str());
    context.m_pCurrentDoc = m_document.get();
    context.m_pNewDocTemplate = this;
    auto* frame = new CWndMDIChildMain(profile);
    frame->LoadFrame(mdi, context);
    m_frame->frame = frame;
    if (!m_document->OnOpenDocument(path)) {
        CloseDocument();
        return nullptr;
    }
    // The frame is titled with the document's file name, as the framework titles it.
    frame->setWindowTitle(QString::fromStdString(std::filesystem::path(path).filename().string()));
    frame->show();
    if (auto* view = dynamic_cast<IDocumentView*>(frame->widget())) {
        view->OnInitialUpdate();
    }
    return m_document.get();
}

void CDocTemplate::CloseDocument() {
    if (m_document != nullptr) {
        // Every analysis frame goes with the document, its window left marked to be shown.
        m_document->CloseAllAnalysisWindows();
        m_document->OnCloseDocument();
        // Frames closed before or just now are deleted later; their views talk to the document
        // as they go, so they go while it still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The browser's frame cannot be closed by the user; it goes with its document, before it:
    // its view leaves the document as it goes.
    delete m_frame->frame.data();
    m_frame->frame = nullptr;
    m_document.reset();
}
