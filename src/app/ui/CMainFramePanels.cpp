// The main frame's side of the docked panels: the profile and the document they attach to, the
// panel pointers they register, and their reset when the document opens or closes.

#include "app/ui/CMainFrame.h"

#include "app/CAnalyzerDoc.h"
#include "app/ui/CAnalyzerApp.h"
#include "panels/CViewDocManagement.h"

IProfile* CMainFrame::GetProfile() const {
    return m_application != nullptr ? m_application->GetProfile() : nullptr;
}

IPanelDocument* CMainFrame::GetPanelDocument() const {
    // The panels find the document through the tests browser, which shows the one document.
    if (m_application == nullptr || m_application->GetTestsBrowser() == nullptr)
        return nullptr;
    return m_doc;
}

void CMainFrame::RegisterPanel(DocumentPanel kind, QWidget* panel) {
    if (kind == DocumentPanel::Management)
        SetManagementView(panel);
    else if (kind == DocumentPanel::TestHistory)
        SetTestLapsView(panel);
}

void CMainFrame::ForgetPanel(DocumentPanel kind) {
    RegisterPanel(kind, nullptr);
}

void CMainFrame::ResetPanelsForDocument(CAnalyzerDoc* /*document*/) {
    if (auto* management = qobject_cast<CViewDocManagement*>(m_managementView.data()))
        management->ResetForDocument();
}

void CMainFrame::TakeBackPanelView(IDocumentView* view) {
    if (view != nullptr && view->GetPanel() == DocumentPanel::Management) {
        if (auto* management = dynamic_cast<CViewDocManagement*>(view))
            management->ResetForDocument();
    }
}
