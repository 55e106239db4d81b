#pragma once
// The comma-separated files of the LapSim, MoTeC and own CSV formats: nine header lines, the lap
// or session block, the column names (twice), units and numbers, then one row per step of each
// lap. Every field is quoted; a double quote or "@" of an inserted text is written as a doubled
// double quote, so the field reads back with a double quote in its place. Numbers always with
// a decimal point; Windows-1252 texts, CR LF line ends.

#include "dialogs/SExportRequest.h"
#include "platform/FileIo.h"

namespace dialogs {

class CExportCsvWriter {
public:
    // Written in one step over the request's path: on failure an old file stays as it was.
    // Refused for a format other than 1, 2 and 3.
    [[nodiscard]] ExportResult Write(const SExportRequest& request);
    // Why the last write failed (ExportResult::Failed).
    [[nodiscard]] const platform::WriteFailure& GetFailure() const { return m_failure; }

private:
    platform::WriteFailure m_failure;
};

} // namespace dialogs
