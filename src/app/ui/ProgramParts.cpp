#include "app/ui/ProgramParts.h"

#include "app/CAnalyzerDoc.h"
#include "app/ui/CAnalyzerApp.h"
#include "charts/ui/CView_Frequency.h"
#include "charts/ui/CView_MisIstogramma.h"
#include "charts/ui/CView_MisTimeDist.h"
#include "charts/ui/CView_MisXY.h"
#include "charts/ui/ViewDialogFactory.h"
#include "panels/ManagementViewClass.h"
#include "panels/TestLapsViewClass.h"
#include "platform/ui/CCreateContext.h"
#include "settings/ui/CDlg_Set.h"
#include "settings/ui/CDlg_Set__SetTLX.h"
#include "settings/ui/CDlg_SetMisFrequenza.h"
#include "settings/ui/CDlg_SetMisIstogramma.h"
#include "settings/ui/CDlg_SetMisXY.h"
#include "settings/ui/CDlg_SetSplitFisici.h"
#include "settings/ui/CDlg_SetSplitMappa.h"
#include "settings/ui/CDlg_SetTD.h"
#include "testdb/ui/BrowserViewClass.h"
#include "trackmap/splits/ui/CView_SplitFisici.h"
#include "trackmap/splits/ui/CView_SplitMappa.h"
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
    // The X-Y view.
    platform::RegisterRuntimeClass(CView_MisXY::RuntimeClass());
    // The Management bar's panel.
    panels::RegisterManagementViewClass();
    // The frequency view.
    platform::RegisterRuntimeClass(CView_Frequency::RuntimeClass());
    // The histogram view.
    platform::RegisterRuntimeClass(CView_MisIstogramma::RuntimeClass());
    // The Test laps bar's panel.
    panels::RegisterTestLapsViewClass();
    // The lap-times view.
    platform::RegisterRuntimeClass(CView_SplitFisici::RuntimeClass());
    platform::RegisterRuntimeClass(CView_SplitMappa::RuntimeClass());
}

void RegisterViewDialogs() {
    charts::CViewDialogFactory& factory = charts::ViewDialogFactory();
    factory.SetTestPagesHostMaker([] { return std::make_unique<CDlg_Set__SetTLX>(); });
    factory.SetSettingsDialogRunner([](const charts::SSettingsDialogRun& run) {
        if (run.document == nullptr) {
            return IDCANCEL;
        }
        // The hosts come from the maker above; the dialog sends ViewHint::SettingsApplied itself,
        // with no sender.
        std::vector<CDlg_Set__SetTLX*> hosts;
        for (ITestPagesHost* host : run.hosts) {
            hosts.push_back(dynamic_cast<CDlg_Set__SetTLX*>(host));
        }
        CDlg_Set dialog(*run.document, run.generalPages, hosts, run.parent);
        return dialog.DoModal();
    });

    // The channel plot views' own settings dialogs, each run modally with no parent.
    factory.SetTimeDistDialogRunner(
        [](ISettingsDocument& document, CSalvaDatiMisTimeDist& settings) {
            CDlg_SetTD dialog(document, settings);
            return dialog.DoModal();
        });
    factory.SetFrequencyDialogRunner(
        [](ISettingsDocument& document, CSalvaDatiMisFrequenza& settings) {
            CDlg_SetMisFrequenza dialog(document, settings);
            return dialog.DoModal();
        });
    factory.SetHistogramDialogRunner(
        [](ISettingsDocument& document, CSalvaDatiMisIstogramma& settings) {
            CDlg_SetMisIstogramma dialog(document, settings);
            return dialog.DoModal();
        });
    // The timing views' dialogs, each run modally with no parent.
    factory.SetLapTimesDialogRunner(
        [](ISettingsDocument& document, ISalvaDatiSplitFisici& settings) {
            CDlg_SetSplitFisici dialog(document, settings, nullptr);
            return dialog.DoModal();
        });
    factory.SetSplitTimesDialogRunner(
        [](ISettingsDocument& document, ISalvaDatiSplitMappa& settings) {
            CDlg_SetSplitMappa dialog(document, settings, nullptr);
            return dialog.DoModal();
        });
    factory.SetXYDialogRunner([](ISettingsDocument& document, CSalvaDatiMisXY& settings,
                                 std::vector<IMisura*>& measures) {
        CDlg_SetMisXY dialog(document, settings, measures);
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
