// The view's print job: the printer, the print dialog, the framework's loop over the chosen
// pages, the PDF target and the print preview in Qt's preview dialog.

#include "platform/ui/CView.h"

#include "platform/FileIo.h"
#include "platform/gdi/CPrinterDC.h"
#include "platform/ui/PrinterTargets.h"
#include "platform/ui/UiServices.h"

#include <QBuffer>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <memory>

struct CView::SPreview {
    // The preview lays its pages out on a printer of the print job's resolution, so that the
    // charts laid out in device pixels show as they will print. Outlives the dialog: the
    // dialog's connections hold this record.
    QPrinter printer{QPrinter::HighResolution};
    PrintInfo info;
};

namespace {

// The system's default printer, or a PDF file when the system has none (the print dialog then
// offers the file).
std::unique_ptr<QPrinter> MakeSystemPrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (platform::SystemPrinterNames().empty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
    }
    return printer;
}

void ShowFailure(QWidget* owner, const std::string& text) {
    (void)platform::UiServices().ShowMessage(
        owner, text, std::string(), platform::MessageIcon::Warning, platform::MessageButtons::Ok);
}

} // namespace

bool CView::OnPreparePrinting(PrintInfo* info) {
    return DoPreparePrinting(info);
}

bool CView::DoPreparePrinting(PrintInfo* info) {
    if (info == nullptr || info->printer == nullptr) {
        return false;
    }
    info->fromPage = info->minPage;
    info->toPage = info->maxPage;
    if (info->preview || info->direct) {
        return true;
    }
    platform::SPrintDialogRequest request;
    request.minPage = info->minPage;
    request.maxPage = info->maxPage;
    if (!platform::UiServices().RunPrintDialog(this, *info->printer, request)) {
        return false;
    }
    // A range of 0 is the printer's "every page".
    const int from = info->printer->fromPage();
    const int to = info->printer->toPage();
    if (from > 0 && to >= from) {
        info->fromPage = static_cast<UINT>(from);
        info->toPage = static_cast<UINT>(to);
    }
    return true;
}

void CView::OnBeginPrinting(CDC* /*dc*/, PrintInfo* /*info*/) {}

void CView::OnPrint(CDC* dc, PrintInfo* /*info*/) {
    OnDraw(dc);
}

void CView::OnEndPrinting(CDC* /*dc*/, PrintInfo* /*info*/) {}

void CView::OnBeginPrintPreview(PrintInfo* /*info*/) {}

void CView::OnEndPrintPreview(PrintInfo* /*info*/) {}

bool CView::RunPrintLoop(CDC& dc, PrintInfo& info) {
    OnBeginPrinting(&dc, &info);
    if (dc.StartDoc(windowTitle().toStdString()) < 0) {
        OnEndPrinting(&dc, &info);
        return false;
    }
    const UINT first = std::max(info.fromPage, info.minPage);
    const UINT last = std::min(info.toPage, info.maxPage);
    bool printed = true;
    for (UINT page = first; page <= last; ++page) {
        info.currentPage = page;
        OnPrepareDC(&dc, &info);
        if (!info.continuePrinting) {
            break;
        }
        info.drawRect = CRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        dc.DPtoLP(&info.drawRect);
        if (dc.StartPage() < 0) {
            printed = false;
            break;
        }
        OnPrint(&dc, &info);
        if (dc.EndPage() < 0) {
            printed = false;
            break;
        }
    }
    OnEndPrinting(&dc, &info);
    if (printed) {
        (void)dc.EndDoc();
    } else {
        (void)dc.AbortDoc();
    }
    return printed;
}

bool CView::PrintJob(PrintInfo& info) {
    if (info.printer->outputFormat() == QPrinter::PdfFormat &&
        !info.printer->outputFileName().isEmpty()) {
        return PrintPdfFile(info, info.printer->outputFileName().toStdString());
    }
    CPrinterDC dc(info.printer);
    if (dc.GetSafeHdc() == nullptr) {
        // The printer refused to start: a PDF file that cannot be written, a printer gone.
        ShowFailure(this, kPrintFailedText);
        return false;
    }
    info.printerDC = &dc;
    const bool printed = RunPrintLoop(dc, info);
    info.printerDC = nullptr;
    return printed;
}

bool CView::PrintPdfFile(PrintInfo& info, const std::string& path) {
    // Opened first, so that a folder that cannot take the file stops the job before any page.
    platform::AtomicFileWriter file;
    if (!file.Open(path)) {
        ShowFailure(this, platform::WithWriteFailure(kPrintFailedText, file.Failure()));
        return false;
    }
    QBuffer bytes;
    (void)bytes.open(QIODevice::WriteOnly);
    bool printed = false;
    {
        QPdfWriter writer(&bytes);
        writer.setResolution(info.printer->resolution());
        (void)writer.setPageLayout(info.printer->pageLayout());
        writer.setTitle(info.printer->docName());
        writer.setCreator(info.printer->creator());
        // The context ends its drawing, and the writer its file, before the bytes are taken.
        CPrinterDC dc(&writer);
        if (dc.GetSafeHdc() == nullptr) {
            ShowFailure(this, kPrintFailedText);
            return false;
        }
        info.printerDC = &dc;
        printed = RunPrintLoop(dc, info);
        info.printerDC = nullptr;
    }
    // A job that stopped leaves the file as it was (the writer removes its temporary file).
    if (!printed) {
        return false;
    }
    const QByteArray& pdf = bytes.data();
    if (!file.Write(pdf.constData(), static_cast<std::size_t>(pdf.size())) || !file.Commit()) {
        ShowFailure(this, platform::WithWriteFailure(kPrintWriteFailedText, file.Failure()));
        return false;
    }
    return true;
}

void CView::OnFilePrint() {
    const std::unique_ptr<QPrinter> printer = MakeSystemPrinter();
    printer->setDocName(windowTitle());
    PrintInfo info;
    info.printer = printer.get();
    if (!OnPreparePrinting(&info)) {
        return;
    }
    (void)PrintJob(info);
}

bool CView::PrintToPdf(const std::string& path) {
    QPrinter printer(QPrinter::HighResolution);
    platform::SetPdfTarget(printer, path);
    PrintInfo info;
    info.printer = &printer;
    info.direct = true;
    if (!OnPreparePrinting(&info)) {
        return false;
    }
    return PrintJob(info);
}

void CView::OnFilePrintPreview() {
    auto preview = std::make_shared<SPreview>();
    preview->printer.setDocName(windowTitle());
    auto* dialog = new QPrintPreviewDialog(&preview->printer, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // As large as the main window: a page shown whole and readable, not in a small box.
    dialog->resize(window()->size());
    preview->info.preview = true;
    preview->info.printer = &preview->printer;
    if (!OnPreparePrinting(&preview->info)) {
        delete dialog;
        ShowFailure(this, kCommandFailedText);
        return;
    }
    connect(dialog, &QPrintPreviewDialog::paintRequested, this, [this, preview](QPrinter* printer) {
        if (printer == nullptr) {
            return;
        }
        // The dialog's Print button into a PDF file (outside the preview's own drawing, whose
        // engine records pictures) goes through the same writer as the Print command.
        const QPaintEngine* engine = printer->paintEngine();
        if (engine != nullptr && engine->type() == QPaintEngine::Pdf &&
            !printer->outputFileName().isEmpty()) {
            PrintInfo job = preview->info;
            job.printer = printer;
            (void)PrintPdfFile(job, printer->outputFileName().toStdString());
            return;
        }
        PaintPreview(*printer, preview->info);
    });
    const QPointer<QDialog> shown(dialog);
    connect(dialog, &QDialog::finished, this, [this, preview, shown] {
        std::erase(m_previews, shown);
        OnEndPrintPreview(&preview->info);
    });
    m_previews.push_back(shown);
    OnBeginPrintPreview(&preview->info);
    dialog->show();
}

void CView::PaintPreview(QPrinter& printer, PrintInfo& info) {
    CPrinterDC dc(&printer);
    if (dc.GetSafeHdc() == nullptr) {
        return;
    }
    info.printerDC = &dc;
    (void)RunPrintLoop(dc, info);
    info.printerDC = nullptr;
}

std::vector<QDialog*> CView::GetOpenPrintPreviews() const {
    std::vector<QDialog*> open;
    for (const QPointer<QDialog>& preview : m_previews) {
        if (!preview.isNull()) {
            open.push_back(preview.data());
        }
    }
    return open;
}

void CView::CloseOpenPrintPreviews() {
    for (QDialog* preview : GetOpenPrintPreviews()) {
        preview->reject();
    }
}
