#pragma once
// The one document template of the program: it makes the workspace document, the tests
// browser's frame with the view of the registered class name (an empty view while the name is
// not registered), opens the document and shows the frame. It owns the document; the frame is
// owned by the MDI area.

#include <functional>
#include <memory>
#include <string>

class CAnalyzerDoc;
class CWndMDIChildMain;
class IProfile;
class QMdiArea;

class CDocTemplate {
public:
    static constexpr int kResourceId = 128;
    static constexpr const char* kDocStrings =
        "QZ2Analysis\nTests\nTest\nTest (*.tlx)\n.tlx\nQZ2AnalysisTest\nQz2Analysis Test";

    using DocumentFactory = std::function<std::unique_ptr<CAnalyzerDoc>()>;

    CDocTemplate(DocumentFactory makeDocument, std::string viewClassName);
    // Closes the document still open.
    ~CDocTemplate();
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    // Makes the document and its frame in the MDI area, opens the document on path and shows
    // the frame with the view's initial update. None when the document refused the path (it
    // is then closed again). A document already open is closed first.
    CAnalyzerDoc* OpenDocumentFile(const std::string& path, QMdiArea* mdi, IProfile* profile);
    void CloseDocument();

    [[nodiscard]] CAnalyzerDoc* GetDocument() const { return m_document.get(); }
    [[nodiscard]] CWndMDIChildMain* GetFrame() const;
    [[nodiscard]] const std::string& GetViewClassName() const { return m_viewClassName; }

private:
    DocumentFactory m_makeDocument;
    std::string m_viewClassName;
    std::unique_ptr<CAnalyzerDoc> m_document;
    // Guarded: the MDI area may delete the frame first.
    struct SFrameGuard;
    std::unique_ptr<SFrameGuard> m_frame;
};
