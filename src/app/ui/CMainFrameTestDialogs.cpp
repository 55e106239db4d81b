// The document's test and plot dialogs as the main frame runs them (beacon shift, reference
// speed, plot settings), each with the services the document does not hand down.

#include "app/ui/CMainFrame.h"

#include "app/CAnalyzerDoc.h"
#include "app/IAnalyzerApp.h"
#include "channels/CUnitPreferences.h"
#include "dialogs/ui/CDlg_PlotSettings.h"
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

void CMainFrame::RunPlotSettings(CAnalyzerDoc& document, ILayout& layout) {
    CDlg_PlotSettings dialog(
        layout, [&document] { document.SendViewHint(nullptr, ViewHint::SettingsApplied); }, this);
    if (m_testDialogHook) {
        m_testDialogHook(dialog);
    }
    (void)dialog.DoModal();
}
