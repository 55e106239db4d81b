// The lap page's export of a test's lap times as a tab-separated text for a spreadsheet.

#include "testdb/ui/CView_DB.h"

#include "base/CVEKGestioneUtility.h"
#include "data/CTLX.h"
#include "platform/FileException.h"
#include "platform/FileIo.h"
#include "platform/NumberText.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserMessageBox.h"
#include "testdb/ui/BrowserMessages.h"

std::string CView_DB::BuildLapExport(CTLX& test) const {
    std::string text = Text("MSG_RUN_N", "Run n.") + '\t' + Text("MSG_LAP_N", "Lap n.") + '\t' +
                       Text("MSG_LAP_TIME", "Lap time") + '\t' + Text("MSG_LAP_TIME", "Lap time") +
                       " [s]\r\n";
    // Every lap record, whatever the list hides or however it is sorted.
    const std::vector<TlxLapRecord>& records = test.GetLapRecords();
    const int count = std::min<int>(std::max<int>(test.GetHeader().GetLapCount(), 0),
                                    static_cast<int>(records.size()));
    for (int j = 0; j < count; ++j) {
        const TlxLapRecord& r = records[static_cast<std::size_t>(j)];
        text += platform::FormatC("%d\t%d\t",
                                  static_cast<int>(static_cast<std::uint16_t>(r.GetRunNumber())),
                                  static_cast<int>(r.GetLapNumber()));
        text += '_' + test.GetLapTimeText(j) + "_\t";
        text += platform::FormatC("%.3f\r\n", static_cast<double>(r.GetOfficialMs()) / 1000.0);
    }
    return text;
}

void CView_DB::OnExportLapsToExcel() {
    CTLX* test = TestOfSelectedTab();
    if (test == nullptr) {
        return;
    }
    platform::SFileChooserRequest request;
    request.open = false;
    request.filter = "VEK - Excel file (*.xls)||";
    request.defaultExtension = "xls";
    request.overwritePrompt = true;
    request.hideReadOnly = true;
    request.pathMustExist = true;
    request.refuseReadOnly = true;
    const std::vector<std::string> chosen = platform::UiServices().ChooseFiles(window(), request);
    if (chosen.empty()) {
        return;
    }
    const std::string& path = chosen.front();
    // A temporary file renamed over the target: a failed write leaves an existing file whole.
    platform::WriteFailure failure;
    if (platform::WriteFileAtomic(path, BuildLapExport(*test), false, &failure)) {
        return;
    }
    std::string message =
        testdb::BrowserText("MSGAPP_ERROR_OPENING", "MSG_TABLE", "Error opening file %s");
    if (const std::size_t at = message.find("%s"); at != std::string::npos) {
        message.replace(at, 2, path);
    } else {
        message += ' ' + path;
    }
    platform::UserMessage warning = CVEKGestioneUtility::ShowFileException(
        message, platform::FileException::FromErrno(failure.errorNumber, path),
        "OnBnClickedBtnMainXls");
    // The cause's class says little: the system's own reason follows.
    warning.text = platform::WithWriteFailure(std::move(warning.text), failure);
    (void)platform::ShowUserMessage(this, warning);
}
