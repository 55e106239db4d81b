#pragma once
// Where a print job goes, for code that does not see Qt's print support: the system's printers
// and a PDF file.

#include <string>
#include <vector>

class QPrinter;

namespace platform {

// The names of the system's printers (CUPS), empty when it has none.
[[nodiscard]] std::vector<std::string> SystemPrinterNames();
// Makes the printer write a PDF file at path, of the pages fromPage to toPage (0 and 0: every
// page), as the print dialog's "Print to File (PDF)" does.
void SetPdfTarget(QPrinter& printer, const std::string& path, int fromPage = 0, int toPage = 0);

} // namespace platform
