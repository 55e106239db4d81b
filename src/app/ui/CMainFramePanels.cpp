// The main frame's side of the docked panels and the tests browser: the profile and the
// document the panels attach to, the panel pointers they register, their reset when the
// document opens or closes, and the browser's main-menu commands.

#include "app/ui/CMainFrame.h"

#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"
#include "app/ui/CAnalyzerApp.h"
#include "panels/CViewDocManagement.h"
#include "panels/CViewFormStoriaProve.h"
#include "testdb/ui/CView_DB.h"

IProfile* CMainFrame::GetProfile() const {
    return m_application != nullptr ? m_application->GetProfile() : nullptr;
}

IPanelDocument* CMainFrame::GetPanelDocument() const {
    // The panels find the document through the tests browser, which shows the one document.
    if (m_application == nullptr || m_application->GetTestsBrowser() == nullptr) {
        return nullptr;
    }
    return m_doc;
}

void CMainFrame::RegisterPanel(DocumentPanel kind, QWidget* panel) {
    if (kind == DocumentPanel::Management) {
        SetManagementView(panel);
    } else if (kind == DocumentPanel::TestHistory) {
        SetTestLapsView(panel);
    }
}

void CMainFrame::ForgetPanel(DocumentPanel kind) {
    RegisterPanel(kind, nullptr);
}

void CMainFrame::ResetPanelsForDocument(CAnalyzerDoc* /*document*/) {
    if (auto* management = qobject_cast<CViewDocManagement*>(m_managementView.data())) {
        management->ResetForDocument();
    }
    if (auto* testLaps = qobject_cast<CViewFormStoriaProve*>(m_testLapsView.data())) {
        testLaps->ResetForDocument();
    }
}

void CMainFrame::TakeBackPanelView(IDocumentView* view) {
    if (view != nullptr && view->GetPanel() == DocumentPanel::Management) {
        if (auto* management = dynamic_cast<CViewDocManagement*>(view)) {
            management->ResetForDocument();
        }
    }
    if (view != nullptr && view->GetPanel() == DocumentPanel::TestHistory) {
        if (auto* testLaps = dynamic_cast<CViewFormStoriaProve*>(view)) {
            testLaps->ResetForDocument();
        }
    }
}

void CMainFrame::SetUpBrowserCommands() {
    // The load command stays the document's and the frame's (it opens the workspace).
    for (const unsigned id : {cmd::kExportTest, cmd::kImportTest, cmd::kTestProperties,
                              cmd::kMailTest, cmd::kOpenTestFolder}) {
        AddCommand(id, [this, id] {
            if (CView_DB* browser =
                    m_application != nullptr ? m_application->GetTestsBrowser() : nullptr) {
                (void)browser->OnCommand(static_cast<int>(id));
            }
        });
        AddUpdate(id, [this, id](platform::CCmdUI& ui) {
            const CView_DB* browser =
                m_application != nullptr ? m_application->GetTestsBrowser() : nullptr;
            ui.Enable(browser != nullptr &&
                      browser->IsMainMenuCommandEnabled(static_cast<int>(id)).value_or(false));
        });
    }
}
