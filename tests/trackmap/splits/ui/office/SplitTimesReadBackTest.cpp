// The split-times view's worksheet as LibreOffice's spreadsheet reads it: the test-information
// cells above the split table, title rows with their column 0 only.

#include "../LapTimesFixture.h"

#include "data/CTLX.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/CCreateContext.h"
#include "profile/IProfile.h"
#include "support/CalcReadBack.h"
#include "support/FakeUiServices.h"
#include "support/TempDir.h"
#include "support/TrackMapFile.h"
#include "trackmap/CVEKGestioneMappa.h"
#include "trackmap/splits/ui/CView_SplitMappa.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace splitmapoffice {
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

// Two laps over a three-segment map, at a constant recorded speed, so time is shared out in
// proportion to distance. The test goes from map file to document to view to worksheet, and the
// grid is then read back through LibreOffice.
TEST(SplitTimesReadBack, TheWorksheetHoldsTheTestAboveTheSplitTable) {
    lapstest::LapTimesHarness t;
    testsupport::FakeUiServices ui;
    testsupport::TempDir scratch;
    testsupport::MapFile map;
    map.points.assign(400, {0.0F, 0.0F});
    map.pointCount = 400;
    // Segment bounds are indices into the 400 points, so the last one ends at 399.
    map.segments = {{0, 150, 0}, {150, 250, 1}, {250, 399, 2}};
    std::filesystem::create_directories(platform::ProgramFolder() + "/TRACKS");
    testsupport::WriteBytes(platform::ProgramFolder() + "/TRACKS/Ring.mp", map.Bytes());
    ASSERT_EQ(t.doc->GetMapManager().LoadMap("Ring.mp"), 1);
    // The laps have no recorded marks; the split times come from the map splits set below.
    CTLX* test = t.doc->AddTest(t.MakeTest("Alpha", {{80000, {}}, {79000, {}}}));
    (void)test->BuildDistanceTable();
    // The lengths are those of the segments, 150, 100 and 149, and add up to 399 of the 400 given
    // as the whole.
    test->SetMapSplits("Ring", 400.0F, std::vector<float>{150.0F, 100.0F, 149.0F});

    // OpenView only makes the lap-times view, so its steps are repeated here for the split-times
    // view. The harness's view pointer stays null, which rules out Cell and Row in this test.
    t.window = t.h.app.GetProfile()->OpenWindow(7);
    t.frame = new testsupport::TestFrame(t.window);
    CCreateContext context;
    context.m_pCurrentDoc = t.doc.get();
    context.m_pNewViewClass = CView_SplitMappa::RuntimeClass();
    auto* view = dynamic_cast<CView_SplitMappa*>(
        CView_SplitMappa::RuntimeClass()->CreateView(t.frame, &context));
    ASSERT_NE(view, nullptr);
    t.frame->setWidget(view);
    t.mainFrame->Mdi()->addSubWindow(t.frame);
    t.frame->show();
    QApplication::processEvents();
    view->OnInitialUpdate();

    const std::string xls = scratch.File("splits.xls");
    // The answer has to be queued before the export asks for a file name.
    ui.fileAnswers.push_back({xls});
    view->OnDataExport();
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    const testsupport::SCalcReadBack r = testsupport::ReadWithCalc(xls, "", scratch.File("xls"));
    ASSERT_TRUE(r.started) << "soffice (libreoffice-calc-nogui) is not installed";
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const CalcSheet& sheet = r.sheet;
    // Guards the indexing below, which reaches row 9.
    ASSERT_GE(sheet.size(), 10U);
    EXPECT_EQ(sheet[0], Texts({"Alpha"}));
    EXPECT_EQ(sheet[2], Texts({"Monza"}));
    EXPECT_EQ(sheet[6], Texts({"", "", "histo", "histo", "histo"}));
    EXPECT_EQ(sheet[7], Texts({"Absolute split times"}));
    // For 80 s, 150/400 gives 30.000 and 100/400 gives 20.000. The last split runs to the lap's
    // end, 30.000 rather than the 29.800 of 149/400, so the three add up to the lap time.
    EXPECT_EQ(sheet[8], Texts({"Alpha", "run 1 lap 1", "30.000", "20.000", "30.000", "01.20.000"}));
    EXPECT_EQ(sheet[9],
              Texts({"Alpha (best)", "run 1 lap 2", "29.625", "19.750", "29.625", "01.19.000"}));
}

} // namespace
} // namespace splitmapoffice
