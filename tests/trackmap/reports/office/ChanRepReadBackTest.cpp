// The channel report's export table written as a worksheet and read back by LibreOffice.

#include "trackmap/reports/CChanRepModel.h"

#include "base/CMiniExcel.h"
#include "support/CalcReadBack.h"
#include "trackmap/reports/ChanRepFixture.h"

#include "profile/IFinestra.h"
#include "profile/IMisura.h"
#include "profile/ISalvaDatiRapportoMisure.h"

#include <gtest/gtest.h>

namespace {

// The expected texts come from the model's own table, so this checks the trip through CMiniExcel
// and LibreOffice, not the figures themselves. Two tests, a disabled lap, split groups and
// statistics go into the build.
TEST(ChanRepReadBack, TheWorksheetHoldsTheTableTextsAtTheirPlaces) {
    chanreptest::ReportFixture f;
    f.AddTest("Monza", {true, true, true, false});
    f.AddTest("Mugello", {true, true});
    IMisura* rpm = f.AddMeasure("RPM");
    rpm->SetWantMin(f.window, true);
    rpm->SetWantTimeMin(f.window, true);
    f.AddMeasure("Temp")->SetWantMed(f.window, true);
    ISalvaDatiRapportoMisure& s = *f.window->GetSettingsRapportoMisure();
    s.SetViewTLXSplitGroupByTheSameLap(true);
    s.SetViewTLXSplitGroupByTheSameSplitNumber(false);
    s.SetViewStatisticsForEachSplitGroup(true);
    SChanRepBuildInput in;
    // The input holds plain pointers; the fixture keeps owning the tests, which must live until
    // the table is built.
    for (auto& t : f.tests) {
        in.loadedTests.push_back(t.get());
    }
    in.window = f.window;
    in.profile = &f.profile;
    in.settings = &s;
    CChanRepModel m;
    (void)m.Build(in);
    const std::vector<SChanRepExportCell> table = m.BuildExportTable();

    CMiniExcel sheet;
    for (const SChanRepExportCell& c : table) {
        sheet.GetCell(c.row, c.column).SetText(c.text);
    }
    testsupport::TempDir scratch;
    const std::string file = scratch.File("report.xls");
    ASSERT_TRUE(sheet.SaveToFile(file.c_str()));
    const testsupport::SCalcReadBack r = testsupport::ReadWithCalc(file, "", scratch.File("calc"));
    ASSERT_TRUE(r.started) << "soffice (libreoffice-calc-nogui) is not installed";
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Two header rows stand above the model's rows, so a lost or added line fails here before
    // single cells are compared.
    ASSERT_EQ(r.sheet.size(), 2 + m.GetRows().size());
    for (const SChanRepExportCell& c : table) {
        SCOPED_TRACE(std::to_string(c.row) + ", " + std::to_string(c.column));
        const std::vector<testsupport::SCalcCell>& row = r.sheet[static_cast<std::size_t>(c.row)];
        const std::size_t at = static_cast<std::size_t>(c.column);
        // A row read back can end before the column asked for; that counts as empty text, so an
        // empty cell at the end of a row still matches.
        EXPECT_EQ(at < row.size() ? row[at].text : std::string(), c.text);
    }
}

} // namespace
