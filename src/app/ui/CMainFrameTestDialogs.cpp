// The document's test dialogs as the main frame runs them: beacon shift and the dialogs that
// come with it, each with the services the document does not hand down.

#include "app/ui/CMainFrame.h"

#include "app/CAnalyzerDoc.h"
#include "app/IAnalyzerApp.h"
#include "channels/CUnitPreferences.h"
#include "dialogs/ui/CDlg_ReferenceSpeed.h"
#include "dialogs/ui/CDlg_SpostaBeacon.h"

#include <vector>

float CMainFrame::RunBeaconShift(const CTLX& test) {
    const CUnitPreferences* preferences =
        m_doc != nullptr ? m_doc->GetApp().GetUnitPreferences() : nullptr;
    if (preferences == nullptr) {
        return 0.0F;
    }
    CDlg_SpostaBeacon dialog(test, *preferences, this);
    if (m_testDialogHook) {
        m_testDialogHook(dialog);
    }
    return dialog.DoModal() == IDOK ? dialog.GetShiftValue() : 0.0F;
}

bool CMainFrame::RunReferenceSpeed(CAnalyzerDoc& document) {
    std::vector<CTLX*> tests;
    for (int i = 0; i < document.GetTestCount(); ++i) {
        tests.push_back(document.GetTest(i));
    }
    CDlg_ReferenceSpeed dialog(
        std::move(tests),
        [&document](ITestTabStrip& strip) { (void)document.FillTestTabs(strip, 0); }, this);
    if (m_testDialogHook) {
        m_testDialogHook(dialog);
    }
    return dialog.DoModal() == IDOK;
}
