// The view's print job: the print dialog through the UI services, the loop over the chosen
// pages with a PDF as the printed result (rendered back with pdftoppm), a cancelled dialog, a
// printer that cannot start, and the print previews with their begin and end.

#include "platform/ui/CView.h"

#include "platform/FileIo.h"
#include "platform/gdi/CDC.h"
#include "support/FakeUiServices.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Answer = testsupport::FakeUiServices::SPrintAnswer;

// Closed dialogs may be deleted later rather than at once, and processEvents called outside an
// event loop does not carry out such deletions. They are therefore sent explicitly, in several
// rounds because one event can post another.
void SettlePrinting() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Prints one black block per page, page 1 in the second quarter of the printable area across
// and down, page 2 in the third, in tenths of millimetres; records what the job told it.
class CPrintingView : public CView {
public:
    // This mapping mode has y growing upwards, which the signs in OnPrint depend on.
    CPrintingView() { SetScrollSizes(MM_LOMETRIC, CSize(1000, 1000)); }

    struct SPage {
        UINT page = 0;
        bool preview = false;
        bool hadContext = false;
        CRect blockDevice; // in the printer's pixels, from the printable area's corner
        int dpi = 0;
        CPoint physicalOffset;
    };

    void OnDraw(CDC* /*dc*/) override {}
    bool OnPreparePrinting(PrintInfo* info) override {
        calls.push_back(info->preview ? "prepare preview" : "prepare");
        if (info->preview && refusePreview) {
            return false;
        }
        // The page count has to be set before DoPreparePrinting, because the print dialog's
        // request carries it as the largest page.
        info->SetMaxPage(pages);
        return DoPreparePrinting(info);
    }
    void OnBeginPrinting(CDC*, PrintInfo*) override { calls.push_back("begin"); }
    void OnEndPrinting(CDC*, PrintInfo*) override { calls.push_back("end"); }
    // For a printable area 2000 wide and 2800 high, page 1 gets the block from 500 to 1000 across
    // and from -700 to -1400 down. Page 2 gets 1000 to 1500 and -1400 to -2100. The different
    // places let a test notice pages that were swapped or drawn twice.
    void OnPrint(CDC* dc, PrintInfo* info) override {
        const int width = info->drawRect.Width();
        const int height = -info->drawRect.Height(); // y grows upwards: the bottom is negative
        const int quarter = info->currentPage == 1 ? 1 : 2;
        CRect block(width * quarter / 4, -height * quarter / 4, width * (quarter + 1) / 4,
                    -height * (quarter + 1) / 4);
        dc->FillSolidRect(block, RGB(0, 0, 0));
        // The block is recorded in device pixels, as the printed result can only be compared in
        // pixels. Normalizing afterwards makes left and top the smaller values, whatever signs the
        // mapping used.
        dc->LPtoDP(&block);
        block.NormalizeRect();
        printed.push_back(
            {info->currentPage, info->preview, info->printerDC == dc, block,
             dc->GetDeviceCaps(LOGPIXELSX),
             CPoint(dc->GetDeviceCaps(PHYSICALOFFSETX), dc->GetDeviceCaps(PHYSICALOFFSETY))});
    }
    // Begin and end move one counter, so it tells how many previews are open and returns to 0 only
    // when the calls are paired.
    void OnBeginPrintPreview(PrintInfo*) override { ++openPreviews; }
    void OnEndPrintPreview(PrintInfo*) override { --openPreviews; }

    UINT pages = 2;
    bool refusePreview = false;
    int openPreviews = 0;
    std::vector<std::string> calls;
    std::vector<SPage> printed;
};

std::vector<UINT> PagesOf(const std::vector<CPrintingView::SPage>& printed) {
    std::vector<UINT> pages;
    for (const CPrintingView::SPage& p : printed) {
        pages.push_back(p.page);
    }
    return pages;
}

// The limits leave room for slight changes of colour in rendering. A mid grey, as on a blurred
// edge, is neither dark nor white and fails both checks.
bool IsDark(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60;
}

bool IsWhite(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return qRed(p) > 240 && qGreen(p) > 240 && qBlue(p) > 240;
}

class ViewPrinting : public ::testing::Test {
protected:
    // Members are destroyed in reverse order: the view goes first, while the services and the
    // folder still exist.
    testsupport::TempDir folder;
    testsupport::FakeUiServices ui;
    CPrintingView view;
};

TEST_F(ViewPrinting, APrintedPdfShowsEachPagesDrawingWhereTheViewPutIt) {
    // The machine has no printer: the print job still goes to a PDF file.
    const std::string pdf = folder.File("printed.pdf");
    // The answer is queued beforehand because OnFilePrint asks for it and finishes the job before
    // it returns.
    ui.printAnswers.push_back(Answer{pdf});
    view.OnFilePrint();
    ASSERT_EQ(ui.printRequests.size(), 1u);
    EXPECT_EQ(ui.printRequests[0].request.minPage, 1u);
    EXPECT_EQ(ui.printRequests[0].request.maxPage, 2u);
    EXPECT_EQ(ui.printRequests[0].owner, &view);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"prepare", "begin", "end"}));
    ASSERT_EQ(PagesOf(view.printed), (std::vector<UINT>{1, 2}));
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_TRUE(std::filesystem::exists(pdf));

    QProcess render;
    // At 100 dpi the tool writes one picture per page, named page-1.png and page-2.png. The PDF is
    // thus judged by an independent renderer and not by the code that drew it.
    render.start("pdftoppm", {"-r", "100", "-png", QString::fromStdString(pdf),
                              QString::fromStdString(folder.File("page"))});
    ASSERT_TRUE(render.waitForFinished(60000)) << "pdftoppm (poppler-utils) is needed";
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    for (const CPrintingView::SPage& page : view.printed) {
        SCOPED_TRACE(page.page);
        EXPECT_FALSE(page.preview);
        EXPECT_TRUE(page.hadContext);
        const QImage image(
            QString::fromStdString(folder.File("page-" + std::to_string(page.page) + ".png")));
        ASSERT_FALSE(image.isNull());
        // The printer's pixels from the corner of the paper, at 100 dpi.
        const auto at = [&page](int device, int offset) {
            // The offset moves the origin from the printable area's corner to the paper's corner,
            // where the rendered picture starts. At 600 dpi, device pixel 1200 with an offset of
            // 100 becomes 1300 * 100 / 600 = 216.7, rounded to 217.
            return static_cast<int>((device + offset) * 100.0 / page.dpi + 0.5);
        };
        const int left = at(page.blockDevice.left, page.physicalOffset.x);
        const int right = at(page.blockDevice.right, page.physicalOffset.x);
        const int top = at(page.blockDevice.top, page.physicalOffset.y);
        const int bottom = at(page.blockDevice.bottom, page.physicalOffset.y);
        // The checks below probe a few pixels to each side of the edges. They mean something only
        // if the block is clearly larger than that and the probes beyond it still lie inside the
        // picture.
        ASSERT_GT(right - left, 20);
        ASSERT_GT(bottom - top, 20);
        ASSERT_LT(right + 3, image.width());
        ASSERT_LT(bottom + 3, image.height());
        EXPECT_TRUE(IsDark(image, (left + right) / 2, (top + bottom) / 2));
        // Each edge has two pixels of slack for rounding. Left is the first dark column and right
        // the first white one, so left + 2 and right - 3 are the third pixels inside, and left - 3
        // and right + 2 the third ones outside.
        EXPECT_TRUE(IsDark(image, left + 2, top + 2));
        EXPECT_TRUE(IsDark(image, right - 3, bottom - 3));
        EXPECT_TRUE(IsWhite(image, left - 3, (top + bottom) / 2));
        EXPECT_TRUE(IsWhite(image, right + 2, (top + bottom) / 2));
        EXPECT_TRUE(IsWhite(image, (left + right) / 2, top - 3));
        EXPECT_TRUE(IsWhite(image, (left + right) / 2, bottom + 2));
    }
}

TEST_F(ViewPrinting, ACancelledDialogPrintsNothing) {
    // An empty answer stands for the cancelled dialog.
    ui.printAnswers.push_back(std::nullopt);
    view.OnFilePrint();
    EXPECT_EQ(ui.printRequests.size(), 1u);
    // The dialog is asked from within the preparation, so a cancel ends the job before begin, and
    // no end is owed. It is the user's choice and not a failure, hence no message.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"prepare"}));
    EXPECT_TRUE(view.printed.empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    EXPECT_TRUE(ui.messages.empty());
}

// A range of 0 to 0 stands for all pages. A range from 2 to 5 over two pages is cut to page 2.
// With an unknown page count and no range, just page 1 is printed.
TEST_F(ViewPrinting, TheChosenPagesAndAnUnknownPageCountDecideWhatPrints) {
    struct SCase {
        const char* name;
        UINT pages;
        int from, to;
        std::vector<UINT> printed;
    };
    const SCase cases[] = {
        {"every page", 3, 0, 0, {1, 2, 3}},
        {"pages 2 to 3", 3, 2, 3, {2, 3}},
        {"a range past the end", 2, 2, 5, {2}},
        {"a count the view does not know", PrintInfo::kUnknownMaxPage, 0, 0, {1}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        view.printed.clear();
        view.pages = c.pages;
        ui.printAnswers.push_back(Answer{folder.File(std::string(c.name) + ".pdf"), c.from, c.to});
        view.OnFilePrint();
        EXPECT_EQ(PagesOf(view.printed), c.printed);
    }
    // Straight into a file, without the dialog.
    view.printed.clear();
    view.pages = 2;
    // The requests pile up over the cases, so the direct job is checked against the number before
    // it.
    const std::size_t asked = ui.printRequests.size();
    EXPECT_TRUE(view.PrintToPdf(folder.File("direct.pdf")));
    EXPECT_EQ(ui.printRequests.size(), asked);
    EXPECT_EQ(PagesOf(view.printed), (std::vector<UINT>{1, 2}));
    EXPECT_TRUE(std::filesystem::exists(folder.File("direct.pdf")));
}

TEST_F(ViewPrinting, APrinterThatCannotStartSaysSoAndPrintsNothing) {
    // A regular file where the PDF's folder should be.
    testsupport::WriteBytes(folder.File("blocker"), "x");
    // A path that leads through a regular file fails with ENOTDIR, on which the expected message
    // text relies.
    ui.printAnswers.push_back(Answer{folder.File("blocker/out.pdf")});
    view.OnFilePrint();
    ASSERT_EQ(ui.messages.size(), 1u);
    // The message names the file and the reason.
    EXPECT_EQ(ui.messages[0].text,
              platform::WithWriteFailure(CView::kPrintFailedText,
                                         {folder.File("blocker/out.pdf"), ENOTDIR}));
    EXPECT_EQ(ui.messages[0].parent, &view);
    // The file is tried before printing begins: neither begin nor end is called when it cannot be
    // opened.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"prepare"}));
    EXPECT_TRUE(view.printed.empty());
    EXPECT_FALSE(view.PrintToPdf(folder.File("blocker/direct.pdf")));
}

// Every failing stage is run four ways, through the dialog or directly and over an old file or a
// new one. The rule is the same for all: one message, and a folder that looks as it did before the
// job.
TEST_F(ViewPrinting, APdfThatCannotBeWrittenNamesTheFileAndTheReasonAndLeavesNoPartialFile) {
    using platform::WriteStage;
    struct SCase {
        const char* name;
        WriteStage stage;
        int errorNumber;
        const char* text;
        // A failure to create the file comes before the first page; the later stages fail when the
        // pages have already been drawn. The two moments also have different message texts.
        bool pagesDrawn;
    };
    const SCase cases[] = {
        {"no room for the file", WriteStage::Create, ENOSPC, CView::kPrintFailedText, false},
        {"a full disk", WriteStage::Write, ENOSPC, CView::kPrintWriteFailedText, true},
        {"a failed flush", WriteStage::Flush, EIO, CView::kPrintWriteFailedText, true},
        {"a failed rename", WriteStage::Rename, EIO, CView::kPrintWriteFailedText, true},
    };
    const std::string kept = folder.File("kept.pdf");
    testsupport::WriteBytes(kept, "the earlier printout");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Through the print dialog's file and straight into a file, over an existing file and
        // onto a new one.
        for (const bool dialog : {true, false}) {
            for (const std::string& target : {kept, folder.File("new.pdf")}) {
                SCOPED_TRACE(target);
                ui.messages.clear();
                view.printed.clear();
                // The fault lives for one run of the loop body and applies to this target and
                // stage alone, so the cases do not disturb each other. It is matched by the final
                // file name.
                const platform::ScopedWriteStageFault fault(
                    [&](const std::string& path, WriteStage stage) {
                        return path == target && stage == c.stage;
                    });
                if (dialog) {
                    ui.printAnswers.push_back(Answer{target});
                    view.OnFilePrint();
                } else {
                    EXPECT_FALSE(view.PrintToPdf(target));
                }
                ASSERT_EQ(ui.messages.size(), 1u);
                EXPECT_EQ(ui.messages[0].text,
                          platform::WithWriteFailure(c.text, {target, c.errorNumber}));
                EXPECT_EQ(ui.messages[0].parent, &view);
                // The two sides are opposites: a job stopped at creation must have drawn nothing,
                // and one stopped later must have drawn its pages.
                EXPECT_EQ(view.printed.empty(), !c.pagesDrawn);
                std::string bytes;
                // The old file is read back even when the target was the new one, since neither
                // job may touch it.
                ASSERT_TRUE(platform::ReadWholeFile(kept, bytes));
                EXPECT_EQ(bytes, "the earlier printout");
                // Nothing else in the folder: no new file, no temporary file left.
                std::vector<std::string> names;
                for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
                    names.push_back(entry.path().filename().string());
                }
                // This one comparison covers both targets: it fails if new.pdf appeared, if
                // kept.pdf vanished or if a temporary file stayed behind.
                EXPECT_EQ(names, std::vector<std::string>{"kept.pdf"});
            }
        }
    }
    // Without the fault the same job replaces the file with the whole printout.
    ui.messages.clear();
    // This shows that the failures above came from the faults and left the view able to print.
    ASSERT_TRUE(view.PrintToPdf(kept));
    EXPECT_TRUE(ui.messages.empty());
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(kept, bytes));
    // A PDF starts with the first mark and carries the second near its end, so finding both speaks
    // against a file that was cut short.
    EXPECT_TRUE(bytes.starts_with("%PDF-"));
    EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
}

TEST_F(ViewPrinting, PreviewsAreOpenBetweenTheirBeginAndEndAndDrawTheirPages) {
    // The command returns while its preview is still open, so a second one can be opened beside
    // it.
    view.OnFilePrintPreview();
    view.OnFilePrintPreview();
    EXPECT_EQ(view.openPreviews, 2);
    // This is a copy of the list, and its pointers are good only until the dialogs are closed and
    // the deletions have run. The later checks therefore ask the view again.
    const std::vector<QDialog*> open = view.GetOpenPrintPreviews();
    ASSERT_EQ(open.size(), 2u);
    // The previews draw their pages while events are processed, so the records can be read only
    // after this.
    SettlePrinting();
    EXPECT_TRUE(ui.printRequests.empty()); // a preview asks no print dialog
    ASSERT_FALSE(view.printed.empty());
    for (const CPrintingView::SPage& page : view.printed) {
        EXPECT_TRUE(page.preview);
        EXPECT_TRUE(page.hadContext);
    }
    EXPECT_EQ(view.printed.front().page, 1u);

    // Closing one preview must end that one alone: the count goes from 2 to 1 and the other stays
    // in the view's list.
    open[0]->reject();
    SettlePrinting();
    EXPECT_EQ(view.openPreviews, 1);
    EXPECT_EQ(view.GetOpenPrintPreviews().size(), 1u);
    view.CloseOpenPrintPreviews();
    SettlePrinting();
    EXPECT_EQ(view.openPreviews, 0);
    EXPECT_TRUE(view.GetOpenPrintPreviews().empty());
    EXPECT_TRUE(view.findChildren<QPrintPreviewDialog*>().isEmpty()); // closed ones are gone
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ViewPrinting, ThePreviewsPrintButtonWritesItsPdfAsThePrintCommandDoes) {
    view.OnFilePrintPreview();
    SettlePrinting();
    // The view hands out its previews as plain dialogs. The cast gives access to the printer and
    // to the signal that asks for the pages.
    const std::vector<QDialog*> open = view.GetOpenPrintPreviews();
    ASSERT_EQ(open.size(), 1u);
    auto* dialog = dynamic_cast<QPrintPreviewDialog*>(open[0]);
    ASSERT_NE(dialog, nullptr);
    // What the dialog's Print button does once its file is chosen: the pages again, onto the
    // printer itself rather than into the preview.
    const std::string pdf = folder.File("from-preview.pdf");
    dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
    // The printer needs its format and file name before the signal, because they send the job to
    // this file.
    dialog->printer()->setOutputFileName(QString::fromStdString(pdf));
    {
        const platform::ScopedWriteStageFault fault(
            [&](const std::string& path, platform::WriteStage stage) {
                return path == pdf && stage == platform::WriteStage::Write;
            });
        // The first attempt runs with a failing write and must behave like the print command: the
        // message names the file and the reason, and nothing is left in the folder.
        emit dialog->paintRequested(dialog->printer());
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              platform::WithWriteFailure(CView::kPrintWriteFailedText, {pdf, ENOSPC}));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));

    // The preview and the failed attempt have already recorded pages; without this the list would
    // hold more than the second attempt's.
    view.printed.clear();
    // The same dialog and printer are used again, so the failed attempt must not have left the
    // preview unable to print.
    emit dialog->paintRequested(dialog->printer());
    EXPECT_EQ(PagesOf(view.printed), (std::vector<UINT>{1, 2}));
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(pdf, bytes));
    EXPECT_TRUE(bytes.starts_with("%PDF-"));
    view.CloseOpenPrintPreviews();
    SettlePrinting();
}

TEST_F(ViewPrinting, APreviewThatCannotStartShowsTheFailureAndBeginsNothing) {
    // The view now refuses in its own preparation. The message is therefore the general one for a
    // failed command and not the one for a failed print.
    view.refusePreview = true;
    view.OnFilePrintPreview();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, CView::kCommandFailedText);
    EXPECT_EQ(view.openPreviews, 0);
    EXPECT_TRUE(view.GetOpenPrintPreviews().empty());
    EXPECT_TRUE(view.printed.empty());
}

} // namespace
