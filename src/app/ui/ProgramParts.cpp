#include "app/ui/ProgramParts.h"

#include "app/CAnalyzerDoc.h"
#include "app/ui/CAnalyzerApp.h"
#include "charts/ui/CView_MisTimeDist.h"
#include "charts/ui/ViewDialogFactory.h"
#include "platform/ui/CCreateContext.h"
#include "settings/ui/CDlg_Set.h"
#include "settings/ui/CDlg_Set__SetTLX.h"
#include "testdb/ui/BrowserViewClass.h"
// Test dialogs.
#include "channels/CUnitPreferences.h"
#include "dialogs/ui/CDlg_TLXInfo.h"
#include "testdb/ui/CView_DB.h"

#include <memory>
#include <vector>

namespace app {

void RegisterViewClasses() {
    // The panels and analysis views register here as they come.
    testdb::RegisterBrowserViewClass();
    platform::RegisterRuntimeClass(CView_MisTimeDist::RuntimeClass());
}

void RegisterViewDialogs() {
    charts::CViewDialogFactory& factory = charts::ViewDialogFactory();
    factory.SetTestPagesHostMaker([] { return std::make_unique<CDlg_Set__SetTLX>(); });
    factory.SetSettingsDialogRunner([](const charts::SSettingsDialogRun& run) {
        if (run.document == nullptr) {
            return IDCANCEL;
        }
        // The hosts come from the maker above; the dialog sends hint 19 itself, with no sender.
        std::vector<CDlg_Set__SetTLX*> hosts;
        for (ITestPagesHost* host : run.hosts) {
            hosts.push_back(dynamic_cast<CDlg_Set__SetTLX*>(host));
        }
        CDlg_Set dialog(*run.document, run.generalPages, hosts, run.parent);
        return dialog.DoModal();
    });
    RegisterTestsBrowserDialogs();
}

void RegisterTestsBrowserDialogs() {
    // "Advanced info": the test information over the browser's own document, the workspace.
    CView_DB::SetTestInfoDialogRunner([](ITestsBrowserDocument& document, CTLX& test,
                                         QWidget* owner) {
        const auto* workspace = dynamic_cast<const CAnalyzerDoc*>(&document);
        const CUnitPreferences* preferences =
            workspace != nullptr ? workspace->GetApp().GetUnitPreferences() : nullptr;
        CDlg_TLXInfo dialog(test, preferences != nullptr ? preferences->m_lengthUnit : "m", owner);
        (void)document.RunDialogWithBarToggleBlocked([&dialog] { return dialog.DoModal(); });
    });
}

void AddStartAndExitParticipants(CAnalyzerApp& /*application*/) {
    // The GPS track manager adds its start-up objects and its exit work here.
}

} // namespace app
