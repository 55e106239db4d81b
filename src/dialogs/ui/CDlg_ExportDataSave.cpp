// The export itself: the request the controls make, the overwrite question, the writer under
// the wait cursor and what it reports; the two closing buttons.

#include "dialogs/ui/CDlg_ExportData.h"

#include "base/CVEKGestioneUtility.h"
#include "channels/CUnitPreferences.h"
#include "controls/CXListCtrl.h"
#include "dialogs/CExportCsvWriter.h"
#include "dialogs/CExportTextWriter.h"
#include "dialogs/ExportRules.h"
#include "platform/TextFill.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/UiServices.h"
#include "profile/IProfile.h"

#include <QComboBox>
#include <QLineEdit>

using dialogs::ExportFormat;
using dialogs::ExportResult;

std::optional<dialogs::SExportRequest> CDlg_ExportData::BuildRequest() const {
    dialogs::SExportRequest request;
    request.test = &m_test;
    request.format = ReadFormat();
    request.separator = ReadSeparator();
    request.path = dialogs::WithFormatExtension(ReadPath(), request.format);
    request.laps = SelectedRows(*m_lapList);
    request.channels = SelectedRows(*m_channelList);
    // The channels, the highest rate and its period are taken again; the rate list keeps what it
    // shows.
    dialogs::SChannelRate rate = dialogs::HighestRate(m_test, request.channels);
    if (!dialogs::IsCsvFormat(request.format)) {
        rate = dialogs::RateOfChoice(rate, m_rateChoices, m_rateList->currentIndex());
    }
    request.sampleRateHz = rate.rateHz;
    request.stepMs = rate.periodMs;
    if (m_preferences != nullptr) {
        request.lengthUnitBracketed = m_preferences->m_lengthUnitBracketed;
        request.metresPerLengthUnit = m_preferences->m_metresPerLengthUnit;
    }
    const std::optional<dialogs::ExportAbscissa> abscissa = ReadAbscissa();
    if (!abscissa || !dialogs::IsExportRequestComplete(request)) {
        return std::nullopt;
    }
    request.abscissa = *abscissa;
    return request;
}

CDlg_ExportData::SaveOutcome CDlg_ExportData::Save() {
    const std::string path = dialogs::WithFormatExtension(ReadPath(), ReadFormat());
    ShowPath(path);
    if (CVEKGestioneUtility::FileExists(path)) {
        const std::string question = platform::FillPlaceholders(
            lang::Text("File %s already exist, do you want to overwrite it ?",
                       dialogs::kAppMessages, "ID_MSGAPP_247"),
            {path});
        // The old export is the user's: Enter keeps it.
        if (platform::UiServices().ShowMessage(this, question, {}, platform::MessageIcon::Question,
                                               platform::MessageButtons::YesNoKeeping) !=
            platform::MessageAnswer::Yes) {
            return SaveOutcome::Declined;
        }
    }
    const std::optional<dialogs::SExportRequest> request = BuildRequest();
    if (!request) {
        ShowWarning(lang::Text("The selected data are not correct", dialogs::kAppMessages,
                               "ID_MSGAPP_179"));
        return SaveOutcome::Failed;
    }
    return RunWriter(*request) ? SaveOutcome::Written : SaveOutcome::Failed;
}

bool CDlg_ExportData::RunWriter(const dialogs::SExportRequest& request) {
    ExportResult result = ExportResult::Written;
    platform::WriteFailure failure;
    {
        const platform::ScopedWaitCursor wait;
        if (dialogs::IsCsvFormat(request.format)) {
            dialogs::CExportCsvWriter writer;
            result = writer.Write(request);
            failure = writer.GetFailure();
        } else {
            dialogs::CExportTextWriter writer;
            result = writer.Write(request);
            failure = writer.GetFailure();
        }
    }
    if (result == ExportResult::Failed) {
        // The file and the system's reason, as every writer of the program tells them.
        ShowWarning(platform::WithWriteFailure(
            platform::FillPlaceholders(
                lang::Text("Error creating file %s", "MSG_TABLE", "MSGAPP_ERROR_CREATING"),
                {request.path}),
            failure));
    } else if (result == ExportResult::Refused) {
        ShowWarning(lang::Text("The selected data are not correct", dialogs::kAppMessages,
                               "ID_MSGAPP_179"));
    }
    return result == ExportResult::Written;
}

void CDlg_ExportData::ShowWarning(const std::string& text) {
    (void)platform::UiServices().ShowMessage(this, text, {}, platform::MessageIcon::Warning,
                                             platform::MessageButtons::Ok);
}

void CDlg_ExportData::OnOK() {
    // "Save and Exit" whose export failed stays open with the user's channels, laps and
    // format, so that another folder or name can be tried.
    if (Save() == SaveOutcome::Failed) {
        return;
    }
    StopValidation();
    if (m_profile != nullptr) {
        m_profile->SetExcelSeparaFrazionari(static_cast<int>(ReadSeparator()));
        m_profile->SetExcelCompatibility(static_cast<int>(ReadFormat()));
    }
    EndDialog(IDOK);
}

void CDlg_ExportData::OnCancel() {
    StopValidation();
    EndDialog(IDCANCEL);
}
