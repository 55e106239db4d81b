// The lap-times view's exports as LibreOffice's spreadsheet reads them: the worksheet opened by
// its type, the text file through the text import (tab, Windows-1252), both the same grid of
// test-information cells above the table.

#include "../LapTimesFixture.h"

#include "support/CalcReadBack.h"
#include "support/FakeUiServices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lapstest {
namespace {

using testsupport::CalcSheet;
using testsupport::SCalcCell;

std::vector<SCalcCell> Texts(const std::vector<std::string>& texts) {
    std::vector<SCalcCell> row;
    for (const std::string& t : texts) {
        row.push_back({t, false});
    }
    return row;
}

CalcSheet Read(const std::string& file, const std::string& options, const std::string& scratch) {
    const testsupport::SCalcReadBack r = testsupport::ReadWithCalc(file, options, scratch);
    EXPECT_TRUE(r.started) << "soffice (libreoffice-calc-nogui) is not installed";
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.sheet;
}

TEST(LapTimesReadBack, TheWorksheetAndTheTextFileHoldTheSameGrid) {
    LapTimesHarness t;
    testsupport::FakeUiServices ui;
    testsupport::TempDir scratch;
    // A degree sign in the test name (Windows-1252 in the test file).
    t.LoadTest("Alpha\xB0", FourLaps());
    t.OpenView();
    const std::string xls = scratch.File("laps.xls");
    const std::string txt = scratch.File("laps.txt");
    for (const std::string& path : {xls, txt}) {
        ui.fileAnswers.push_back({path});
        t.view->OnDataExport();
    }
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    ASSERT_EQ(ui.fileRequests.size(), 2U);
    EXPECT_EQ(ui.fileRequests[0].title, "Export test");
    EXPECT_TRUE(ui.fileRequests[0].overwritePrompt);
    EXPECT_EQ(ui.fileRequests[0].defaultExtension, "xls");
    EXPECT_EQ(ui.fileRequests[0].initialFolder, t.doc->GetTest(0)->GetFolderPath());

    const CalcSheet sheet = Read(xls, "", scratch.File("xls"));
    // Every column as text, as the worksheet holds them.
    const CalcSheet text = Read(txt, "9,34,1,1,1/2/2/2/3/2/4/2/5/2/6/2/7/2", scratch.File("txt"));
    ASSERT_EQ(sheet.size(), 23U);
    const struct {
        std::size_t row;
        std::vector<std::string> cells;
    } rows[] = {
        {0, {"Alpha\xC2\xB0"}},
        {1, {"12-05-2024 10:30:00"}},
        {2, {"Monza"}},
        {3, {"Rossi"}},
        {4, {"F3"}},
        {5,
         {"Run/Lap", "LapTime", "LapTime Histogram", "Differences previous lap", "histo", "histo",
          "histo"}},
        {6, {}},
        // A title row holds its column 0 only.
        {7, {"Absolute split times"}},
        {8,
         {" 1/ 1 (best)", "01.20.000", "01.20.000", "", "25.000 [s]", "25.000 [s]", "30.000 [s]"}},
        {9, {" 1/ 2", "01.21.000", "01.21.000", "1.0", "24.000 [s]", "26.500 [s]", "30.500 [s]"}},
        {17, {"Alpha\xC2\xB0", "01.19.000", "", "", "24.000 [s]", "25.000 [s]", "30.000 [s]"}},
        {19, {"Split time differences from best lap within test"}},
        {22, {" 1/ 4", "00.03.000", "", "", "1.000 [s]", "32.000 [s]"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(sheet[r.row], Texts(r.cells));
    }
    EXPECT_EQ(text, sheet);
}

} // namespace
} // namespace lapstest
