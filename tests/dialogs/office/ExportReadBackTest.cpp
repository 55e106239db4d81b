// The exported files as other programs read them: LibreOffice's spreadsheet through its text
// import (Tab or comma separated, Windows-1252) and Python's csv module in strict mode.

#include "../ExportTestFiles.h"

#include "dialogs/CExportCsvWriter.h"
#include "dialogs/CExportTextWriter.h"
#include "platform/Process.h"
#include "support/CalcReadBack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace dialogs;
using exporttest::COpenedTest;

namespace {

using SCell = testsupport::SCalcCell;
using Sheet = testsupport::CalcSheet;

// The second member tells whether the cell is expected as a number (true) or as text (false), so
// an expected row states the kind of each cell beside its characters.
SCell Num(const char* text) {
    return {text, true};
}
SCell Txt(const char* text) {
    return {text, false};
}
const SCell kEmpty{};

// Converts file with LibreOffice's text import (the options as given), each conversion in a
// profile folder of its own.
Sheet ReadWithCalc(const std::string& file, const std::string& importOptions,
                   const std::string& scratch) {
    // Failures are recorded with EXPECT, which doesn't end the test from here; a sheet comes back
    // even after a failed conversion, so callers must check its size before indexing rows.
    const testsupport::SCalcReadBack r = testsupport::ReadWithCalc(file, importOptions, scratch);
    EXPECT_TRUE(r.started) << "soffice (libreoffice-calc-nogui) is not installed";
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.sheet;
}

// Python's csv module over the file in Windows-1252, strict: the row lengths, then each row's
// cells joined by "|", one row a line.
std::vector<std::string> ReadWithPython(const std::string& file) {
    // newline='' leaves the line ends to the csv module, and strict=True makes bad quoting raise
    // an error, which shows up as a nonzero exit code. Writing UTF-8 bytes to stdout.buffer keeps
    // the result independent of the locale.
    const std::string script =
        "import csv, sys\n"
        "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
        "    for row in csv.reader(f, strict=True):\n"
        "        sys.stdout.buffer.write(('|'.join(row) + '\\n').encode('utf-8'))\n";
    // With -c the script's own arguments start at sys.argv[1], which is the file.
    const platform::ProcessResult r =
        platform::RunProcess({"python3", "-c", script, file}, 60000, true);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Empty lines are kept, since an empty csv row is a result to check: "a\n\nb\n" gives "a", ""
    // and "b", and the final line end adds no fourth entry. Without a final line end, find gives
    // npos, substr stops at the end of the text and the loop ends.
    while (start < r.output.size()) {
        const std::size_t end = r.output.find('\n', start);
        lines.push_back(r.output.substr(start, end - start));
        start = end == std::string::npos ? r.output.size() : end + 1;
    }
    return lines;
}

class ExportReadBack : public ::testing::Test {
protected:
    COpenedTest t{exporttest::ExportFixture()};
    testsupport::TempDir scratch;
};

} // namespace

TEST_F(ExportReadBack, CalcReadsTheTextExportAsNumbers) {
    const struct {
        DecimalSeparator separator;
        const char* options; // Tab, double quote, Windows-1252, from line 1 (German: language)
    } cases[] = {{DecimalSeparator::Dot, "9,34,1,1"}, {DecimalSeparator::Comma, "9,34,1,1,,1031"}};
    int run = 0;
    // Both separators must give the same cells. The import language has to match the file, because
    // a decimal comma is read as a number here under the German setting.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        SExportRequest r = t.Request("Run3.xls", ExportFormat::Excel);
        r.abscissa = ExportAbscissa::DistanceAndTime;
        r.separator = c.separator;
        ASSERT_EQ(CExportTextWriter().Write(r), ExportResult::Written);
        // The two conversions get the folders "0" and "1", so neither meets the other's files.
        const std::string folder = scratch.File(std::to_string(run++));
        const Sheet sheet = ReadWithCalc(r.path, c.options, folder);
        // This ASSERT guards the indexing below, which goes up to row 12.
        ASSERT_GE(sheet.size(), 13U);
        // The literal is split after \xB0 because C is a hex digit and would otherwise be taken
        // into the escape.
        EXPECT_EQ(sheet[0], (std::vector<SCell>{kEmpty, Txt("Time"), Txt("Time (s)"),
                                                Txt("Distance [m]"), Txt("Speed [km/h]"),
                                                Txt("Ramp [\xC2\xB0"
                                                    "C]")}));
        EXPECT_EQ(sheet[1], (std::vector<SCell>{Txt("Lap: 1/1"), Txt(" 00.01.000"), Num("0"),
                                                Num("0"), Num("36"), Num("0")}));
        // Sample n stands in row n + 1. Row 3 is sample 2: 0.2 s at 36 km/h (10 m/s) is 2 m, and
        // the ramp rises by 10 a sample.
        EXPECT_EQ(sheet[3],
                  (std::vector<SCell>{kEmpty, kEmpty, Num("0.2"), Num("2"), Num("36"), Num("20")}));
        // Row 12 is sample 11, the second of lap 2: time and distance have started again at the
        // lap, while the ramp runs on to 110.
        EXPECT_EQ(sheet[12], (std::vector<SCell>{kEmpty, kEmpty, Num("0.1"), Num("1"), Num("36"),
                                                 Num("110")}));
    }
}

TEST_F(ExportReadBack, CalcReadsTheCsvHeaderAndRows) {
    SExportRequest r = t.Request("Run3.csv", ExportFormat::Csv);
    r.abscissa = ExportAbscissa::DistanceAndTime;
    ASSERT_EQ(CExportCsvWriter().Write(r), ExportResult::Written);
    const Sheet sheet = ReadWithCalc(r.path, "44,34,1,1", scratch.Path());
    // 18 lines come before the data and 12 samples follow, which makes 30.
    ASSERT_EQ(sheet.size(), 30U);
    EXPECT_EQ(sheet[1], (std::vector<SCell>{Txt("Venue"), Txt("Monza")}));
    EXPECT_EQ(sheet[8], (std::vector<SCell>{Txt("Sample Rate"), Num("10")}));
    // The value holds the separator itself, so it stays one cell by virtue of its quotes.
    EXPECT_EQ(sheet[11], (std::vector<SCell>{Txt("Beacon Markers"), Txt("1.000, 1.250")}));
    EXPECT_EQ(sheet[15], (std::vector<SCell>{Txt("sec"), Txt("km"), Txt("km/h"),
                                             Txt("\xC2\xB0"
                                                 "C")}));
    EXPECT_EQ(sheet[18], (std::vector<SCell>{Num("0"), Num("0"), Num("36"), Num("0")}));
    EXPECT_EQ(sheet[21], (std::vector<SCell>{Num("0.3"), Num("0.003"), Num("36"), Num("30")}));
    EXPECT_EQ(sheet[29], (std::vector<SCell>{Num("0.1"), Num("0.001"), Num("36"), Num("110")}));
}

TEST_F(ExportReadBack, PythonReadsTheCsvStrictly) {
    testsupport::TlxFixture f = exporttest::ExportFixture();
    // The track's @ is expected back as a double quote, and the notes hold real quotes; both must
    // be escaped in the file for the strict reader to accept it.
    f.info.track = "Mon@za";
    f.info.notes = "say \"hi\"";
    COpenedTest quoted(f);
    SExportRequest r = quoted.Request("Run3.csv", ExportFormat::Motec);
    r.abscissa = ExportAbscissa::DistanceAndTime;
    ASSERT_EQ(CExportCsvWriter().Write(r), ExportResult::Written);
    const std::vector<std::string> rows = ReadWithPython(r.path);
    ASSERT_EQ(rows.size(), 30U);
    EXPECT_EQ(rows[1], "Venue|Mon\"za");
    EXPECT_EQ(rows[5], "Comment|say \"hi\"");
    EXPECT_EQ(rows[12], ""); // the empty line after the session block
    EXPECT_EQ(rows[13], "Time|Distance|Speed|Ramp");
    EXPECT_EQ(rows[15], "sec|km|km/h|\xC2\xB0"
                        "C");
    EXPECT_EQ(rows[16], "||1|2");
    // Three bars mean four cells. A number written with a decimal comma would split and be counted
    // here.
    for (std::size_t i = 18; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::count(rows[i].begin(), rows[i].end(), '|'), 3);
    }
    // Python hands over the characters as written, so the fixed number of decimals is checked
    // here, which Calc's numbers don't show.
    EXPECT_EQ(rows.back(), "0.100|0.001|36.000000|110.000000");
}
