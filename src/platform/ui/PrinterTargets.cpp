#include "platform/ui/PrinterTargets.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace platform {

std::vector<std::string> SystemPrinterNames() {
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) {
        names.push_back(name.toStdString());
    }
    return names;
}

void SetPdfTarget(QPrinter& printer, const std::string& path, int fromPage, int toPage) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    printer.setPrintRange(fromPage > 0 ? QPrinter::PageRange : QPrinter::AllPages);
    printer.setFromTo(fromPage > 0 ? fromPage : 0, fromPage > 0 ? toPage : 0);
}

} // namespace platform
