// The timing views' shared parts: the printed page count, the export by file type with its
// information cells (read back by LibreOffice where it is installed), a failed write's message,
// and the printed table in a rendered PDF.

#include "LapTimesFixture.h"

#include "app/CAnalyzerDoc.h"
#include "controls/CXListCtrl.h"
#include "data/CTLX.h"
#include "platform/FileIo.h"
#include "platform/Process.h"
#include "profile/IFinestra.h"
#include "profile/ISalvaDatiSplitFisici.h"
#include "support/FakeUiServices.h"
#include "support/TempDir.h"
#include "trackmap/splits/ui/TimingViewParts.h"

#include <QApplication>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace lapstest {
namespace {

TEST(TimingViewParts, PageCountCoversRowsAndColumnsWithZeroSettingsAsOne) {
    const struct {
        int rows, columns, rowsAPage, columnsAPage, pages;
    } cases[] = {
        {53, 7, 50, 13, 2}, {50, 7, 50, 13, 1}, {53, 14, 50, 13, 4},
        {3, 7, 0, 13, 3},   {3, 2, 1, 0, 6},    {0, 0, 50, 13, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows at " + std::to_string(c.rowsAPage) + ", " +
                     std::to_string(c.columns) + " columns at " + std::to_string(c.columnsAPage));
        EXPECT_EQ(splits::CountListPages(c.rows, c.columns, c.rowsAPage, c.columnsAPage), c.pages);
    }
}

// The file converted by LibreOffice to UTF-8 CSV (comma, double quotes) in a profile of its
// own; a text file through the text filter (tab, Windows-1252). One line per row.
std::vector<std::string> ReadWithCalc(const std::string& file, bool textImport,
                                      const std::string& scratch) {
    const std::string out = scratch + "/out";
    std::filesystem::create_directories(out);
    std::vector<std::string> args = {"soffice",
                                     "-env:UserInstallation=file://" + scratch + "/profile",
                                     "--headless", "--norestore"};
    if (textImport) {
        // Every column as text, as the worksheet holds them.
        args.push_back(
            "--infilter=Text - txt - csv (StarCalc):9,34,1,1,1/2/2/2/3/2/4/2/5/2/6/2/7/2");
    }
    for (const char* a :
         {"--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir"}) {
        args.emplace_back(a);
    }
    args.push_back(out);
    args.push_back(file);
    const platform::ProcessResult r = platform::RunProcess(args, 180000, true);
    EXPECT_TRUE(r.started) << "soffice (libreoffice-calc-nogui) is not installed";
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::string bytes;
    const std::string converted = out + "/" + std::filesystem::path(file).stem().string() + ".csv";
    EXPECT_TRUE(platform::ReadWholeFile(converted, bytes)) << converted;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

class LapTimesExport : public ::testing::Test {
protected:
    LapTimesHarness t;
    testsupport::FakeUiServices ui;
    testsupport::TempDir scratch;

    // Runs the Data export command, the save dialog answering path.
    void Export(const std::string& path) {
        ui.fileAnswers.push_back({path});
        t.view->OnDataExport();
    }
};

TEST_F(LapTimesExport, TheWorksheetAndTheTextFileHoldTheSameGrid) {
    if (!platform::RunProcess({"soffice", "--version"}, 60000, true).started) {
        GTEST_SKIP() << "soffice (libreoffice-calc-nogui) is not installed";
    }
    // A degree sign in the test name (Windows-1252 in the file).
    t.LoadTest("Alpha\xB0", FourLaps());
    t.OpenView();
    const std::string xls = scratch.File("laps.xls");
    const std::string txt = scratch.File("laps.txt");
    Export(xls);
    Export(txt);
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    ASSERT_EQ(ui.fileRequests.size(), 2U);
    EXPECT_EQ(ui.fileRequests[0].title, "Export test");
    EXPECT_TRUE(ui.fileRequests[0].overwritePrompt);
    EXPECT_EQ(ui.fileRequests[0].defaultExtension, "xls");
    EXPECT_EQ(ui.fileRequests[0].initialFolder, t.doc->GetTest(0)->GetFolderPath());

    const std::vector<std::string> sheet = ReadWithCalc(xls, false, scratch.File("x"));
    const std::vector<std::string> text = ReadWithCalc(txt, true, scratch.File("t"));
    ASSERT_GE(sheet.size(), 23U);
    EXPECT_EQ(sheet[0], "\"Alpha\xC2\xB0\",,,,,,");
    EXPECT_EQ(sheet[1], "\"12-05-2024 10:30:00\",,,,,,");
    EXPECT_EQ(sheet[2], "\"Monza\",,,,,,");
    EXPECT_EQ(sheet[3], "\"Rossi\",,,,,,");
    EXPECT_EQ(sheet[4], "\"F3\",,,,,,");
    EXPECT_EQ(sheet[5], "\"Run/Lap\",\"LapTime\",\"LapTime Histogram\",\"Differences previous "
                        "lap\",\"histo\",\"histo\",\"histo\"");
    // A title row holds its column 0 only.
    EXPECT_EQ(sheet[7], "\"Absolute split times\",,,,,,");
    EXPECT_EQ(sheet[8], "\" 1/ 1 (best)\",\"01.20.000\",\"01.20.000\",,\"25.000 [s]\",\"25.000 "
                        "[s]\",\"30.000 [s]\"");
    EXPECT_EQ(sheet[9], "\" 1/ 2\",\"01.21.000\",\"01.21.000\",\"1.0\",\"24.000 [s]\",\"26.500 "
                        "[s]\",\"30.500 [s]\"");
    EXPECT_EQ(sheet[19], "\"Split time differences from best lap within test\",,,,,,");
    EXPECT_EQ(text, sheet);
}

TEST_F(LapTimesExport, AFailedWriteShowsTheMessageAndKeepsTheOldFile) {
    t.LoadTest("Alpha", FourLaps());
    t.OpenView();
    // A regular file where the folder should be.
    const std::string blocker = scratch.File("blocker");
    ASSERT_TRUE(platform::WriteFileAtomic(blocker, "old"));
    for (const char* name : {"/laps.xls", "/laps.txt"}) {
        SCOPED_TRACE(name);
        ui.messages.clear();
        Export(blocker + name);
        ASSERT_EQ(ui.messages.size(), 1U);
        EXPECT_EQ(ui.messages[0].text.rfind("Error writing file " + blocker + name, 0), 0U)
            << ui.messages[0].text;
        EXPECT_NE(ui.messages[0].text.find('\n'), std::string::npos);
    }
    std::string kept;
    ASSERT_TRUE(platform::ReadWholeFile(blocker, kept));
    EXPECT_EQ(kept, "old");
    // A cancelled dialog writes nothing and says nothing.
    ui.messages.clear();
    t.view->OnDataExport();
    EXPECT_TRUE(ui.messages.empty());
}

// pdftoppm's pages of the file at dpi.
std::vector<QImage> RenderPages(const testsupport::TempDir& dir, const std::string& pdf, int dpi) {
    QProcess render;
    render.start("pdftoppm", {"-r", QString::number(dpi), "-png", QString::fromStdString(pdf),
                              QString::fromStdString(dir.File("page"))});
    if (!render.waitForFinished(60000) || render.exitCode() != 0) {
        ADD_FAILURE() << "pdftoppm (poppler-utils): "
                      << render.readAllStandardError().toStdString();
        return {};
    }
    std::vector<QImage> pages;
    for (int page = 1;; ++page) {
        QImage image(QString::fromStdString(dir.File("page-" + std::to_string(page) + ".png")));
        if (image.isNull()) {
            break;
        }
        pages.push_back(image.convertToFormat(QImage::Format_RGB32));
    }
    return pages;
}

TEST_F(LapTimesExport, ThePrintedPageShowsTheFramedTable) {
    // The workspace document fills the page frame's header.
    CAnalyzerDoc& document = t.h.MakeDocument();
    CTLX* test = document.AppendLoadedTest(t.MakeTest("Alpha", FourLaps()));
    t.OpenView(1000, 700, &document);
    document.SendViewHint(nullptr, ViewHint::TestLoaded, test);
    QApplication::processEvents();
    const std::string pdf = scratch.File("laps.pdf");
    ASSERT_TRUE(t.view->PrintToPdf(pdf));
    EXPECT_EQ(t.view->GetPageCount(), 1);
    const std::vector<QImage> pages = RenderPages(scratch, pdf, 254);
    ASSERT_EQ(pages.size(), 1U);
    const QImage& page = pages[0];
    if (const char* out = std::getenv("LAPTIMES_PRINT_PNG")) {
        page.save(out);
    }
    // Frames: long dark horizontal lines; the body between them holds dark text.
    std::vector<int> frameRows;
    for (int y = 0; y < page.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < page.width(); ++x) {
            dark += qGray(page.pixel(x, y)) < 110 ? 1 : 0;
        }
        if (dark > page.width() / 2) {
            frameRows.push_back(y);
        }
    }
    ASSERT_GE(frameRows.size(), 4U);
    int text = 0;
    const int top = frameRows[frameRows.size() / 2];
    for (int y = top + 20; y < top + 600 && y < page.height(); ++y) {
        for (int x = page.width() / 10; x < page.width() * 9 / 10; ++x) {
            text += qGray(page.pixel(x, y)) < 110 ? 1 : 0;
        }
    }
    EXPECT_GT(text, 500);
    // The view leaves the workspace document before the harness destroys it.
    delete t.frame;
    QApplication::processEvents();
    t.h.DestroyDocument();
}

} // namespace
} // namespace lapstest
