// The timing views' shared parts: the printed page count, a failed export's message, and the
// printed table in a rendered PDF.

#include "LapTimesFixture.h"

#include "app/CAnalyzerDoc.h"
#include "controls/CXListCtrl.h"
#include "data/CTLX.h"
#include "platform/FileIo.h"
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

TEST(TimingViewParts, BarScaleLeavesATenthOfTheRangeAtEachEnd) {
    struct SCase {
        const char* what;
        std::vector<double> values;
        double bottom;
        double top;
        std::vector<std::pair<double, int>> percents; // value, where it stands
    };
    const std::vector<SCase> cases{
        // Range 10 (20 to 30): 19 to 31 over 12.
        {"spread", {20.0, 25.0, 30.0}, 19.0, 31.0, {{20.0, 8}, {25.0, 50}, {31.0, 100}}},
        // Equal values: a tenth of the value as the range, so they stand at 50 %.
        {"equal", {24.0, 24.0}, 23.76, 24.24, {{24.0, 50}}},
        // Empty cells (0) and texts that are no number count nowhere.
        {"with empty cells", {0.0, 10.0, 0.0, 20.0}, 9.0, 21.0, {{10.0, 8}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const splits::SBarScale scale = splits::BarScaleOf(c.values);
        EXPECT_NEAR(scale.bottom, c.bottom, 1e-9);
        EXPECT_NEAR(scale.top, c.top, 1e-9);
        for (const auto& [value, percent] : c.percents) {
            EXPECT_EQ(scale.Percent(value), percent) << value;
        }
        EXPECT_FALSE(scale.Holds(0.0));
    }
    // No value above 0: no bar at all.
    for (const std::vector<double>& none : {std::vector<double>{}, std::vector<double>{0.0, 0.0}}) {
        EXPECT_FALSE(splits::BarScaleOf(none).Holds(1.0));
    }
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

    // Ten rows a page: the 18 rows take two pages.
    t.window->GetSettingsSplitFisici()->SetRowsAPage(10);
    document.SendViewHint(nullptr, ViewHint::SettingsApplied);
    const std::string two = scratch.File("two.pdf");
    ASSERT_TRUE(t.view->PrintToPdf(two));
    EXPECT_EQ(t.view->GetPageCount(), 2);
    testsupport::TempDir pagesDir;
    EXPECT_EQ(RenderPages(pagesDir, two, 50).size(), 2U);
    // The view leaves the workspace document before the harness destroys it.
    delete t.frame;
    QApplication::processEvents();
    t.h.DestroyDocument();
}

} // namespace
} // namespace lapstest
