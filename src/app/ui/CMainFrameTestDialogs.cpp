// The document's test, plot and report dialogs as the main frame runs them (beacon shift,
// reference speed, plot settings, a report window's contents), each with the services the
// document does not hand down.

#include "app/ui/CMainFrame.h"

#include "app/CAnalyzerDoc.h"
#include "app/IAnalyzerApp.h"
#include "channels/CUnitPreferences.h"
#include "dialogs/ui/CDlg_AddInfoToReport.h"
#include "dialogs/ui/CDlg_PlotSettings.h"
#include "dialogs/ui/CDlg_ReferenceSpeed.h"
#include "dialogs/ui/CDlg_SpostaBeacon.h"
#include "settings/ui/CDlgSetTrackReport.h"

#include <vector>

namespace {

using ReportCode = CDlg_AddInfoToReport::Informazioni;

// The dialog's codes are the document's statistics by number.
static_assert(static_cast<int>(ReportCode::Min) == static_cast<int>(ChannelStatistic::Min));
static_assert(static_cast<int>(ReportCode::Range) == static_cast<int>(ChannelStatistic::Range));
static_assert(static_cast<int>(ReportCode::StateChange) ==
              static_cast<int>(ChannelStatistic::StateChanges));

} // namespace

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

void CMainFrame::RunTrackReportSettings(IFinestra& window, const std::vector<IMisura*>& measures) {
    if (m_doc == nullptr || m_doc->GetProfile() == nullptr) {
        return;
    }
    CDlgSetTrackReport dialog(measures, *m_doc->GetProfile(), window, *m_doc,
                              m_doc->GetMapManager(), nullptr);
    if (m_testDialogHook) {
        m_testDialogHook(dialog);
    }
    (void)dialog.DoModal();
}

std::optional<SReportContentsAnswer>
CMainFrame::RunReportContents(IFinestra& window, const std::vector<IMisura*>& measures,
                              const std::vector<ChannelStatistic>& offered, int checkBox) {
    if (m_doc == nullptr) {
        return std::nullopt;
    }
    std::vector<ReportCode> codes;
    for (const ChannelStatistic statistic : offered) {
        codes.push_back(static_cast<ReportCode>(static_cast<int>(statistic)));
    }
    CDlg_AddInfoToReport dialog(measures, &window, codes, nullptr, checkBox);
    if (m_testDialogHook) {
        m_testDialogHook(dialog);
    }
    if (dialog.DoModal() != IDOK) {
        return std::nullopt;
    }
    SReportContentsAnswer answer;
    answer.checkBox = dialog.GetCheckBox();
    for (const CDlg_AddInfoToReport::SChannelInfo& channel : dialog.GetChannelInfos()) {
        std::vector<ChannelStatistic> shown;
        for (const ReportCode code : channel.info.shown) {
            shown.push_back(static_cast<ChannelStatistic>(static_cast<int>(code)));
        }
        answer.shown.emplace_back(channel.measure, std::move(shown));
    }
    return answer;
}
