#pragma once
// The tab-separated text of the Excel and text formats: a header of the columns, then per lap its
// "Lap:" text and one row per step up to the official lap time, then the lap table of every lap
// of the test. Windows-1252 texts, CR LF line ends, the chosen decimal separator in the rows.

#include "dialogs/SExportRequest.h"
#include "platform/FileIo.h"

namespace dialogs {

class CExportTextWriter {
public:
    // Written in one step over the request's path: on failure an old file stays as it was.
    [[nodiscard]] ExportResult Write(const SExportRequest& request);
    // Why the last write failed (ExportResult::Failed).
    [[nodiscard]] const platform::WriteFailure& GetFailure() const { return m_failure; }

private:
    platform::WriteFailure m_failure;
};

} // namespace dialogs
