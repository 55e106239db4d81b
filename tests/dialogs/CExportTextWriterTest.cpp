// The tab-separated export byte for byte on the small test: every abscissa with either
// separator, the lap table, short and empty laps, texts outside Windows-1252 and refused
// requests.

#include "ExportTestFiles.h"

#include "dialogs/CExportCsvWriter.h"
#include "dialogs/CExportTextWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dialogs;
using exporttest::COpenedTest;
using exporttest::ExpectLines;
using exporttest::ExportFixture;
using exporttest::SplitCrLf;

namespace {

// "0.100" or "0,100".
std::string Number(const std::string& dotted, bool comma) {
    std::string s = dotted;
    if (comma) {
        for (char& c : s) {
            c = c == '.' ? ',' : c;
        }
    }
    return s;
}

// The expected file by hand: lap 1 has rows at 0 .. 900 ms (1 m per 100 ms, the ramp ten times
// the row), lap 2 (250 ms from 1000 ms on) rows at 0 and 100 ms, lap 3 (0 ms) nothing; then the
// lap table of all three laps. "Ramp" is in °C, the byte 0xB0 in the file.
std::vector<std::string> ExpectedText(ExportAbscissa a, bool comma) {
    const bool time = a != ExportAbscissa::Distance;
    const bool distance = a != ExportAbscissa::Time;
    // The first column holds the lap labels and has no heading, hence the leading tab. Each cell
    // is closed by a tab, the last one of a line too.
    std::string header = "\t";
    header += time ? "Time\tTime (s)\t" : "";
    header += distance ? "Distance [m]\t" : "";
    header += "Speed [km/h]\tRamp [\xB0"
              "C]\t";
    std::vector<std::string> lines{header};
    struct SLap {
        const char* label;
        const char* lapTime;
        int rows;
        int rampStart;
    };
    // Label, lap time as printed, number of rows and the ramp value at the lap's start. Lap 3 has
    // no entry because a lap of 0 ms leaves nothing in the rows.
    const SLap laps[] = {{"Lap: 1/1", "00.01.000", 10, 0}, {"Lap: 1/2", "00.00.250", 2, 100}};
    for (const SLap& lap : laps) {
        for (int r = 0; r < lap.rows; ++r) {
            std::string line = r == 0 ? lap.label : "";
            line += "\t";
            if (time) {
                // Label and lap time stand only in the first row of a lap, the time after a space;
                // later rows keep both cells empty so that the columns stay in line.
                line += r == 0 ? std::string(" ") + lap.lapTime + "\t" : "\t";
                line += Number("0." + std::to_string(r) + "00", comma) + "\t";
            }
            if (distance) {
                // Metres from the lap's start, one per row. With time and distance, lap 2
                // therefore begins "Lap: 1/2", " 00.00.250", "0.000", "0.00", "36.000", "100.000".
                line += Number(std::to_string(r) + ".00", comma) + "\t";
            }
            line += Number("36.000", comma) + "\t";
            line += Number(std::to_string(lap.rampStart + 10 * r) + ".000", comma) + "\t";
            lines.push_back(line);
        }
    }
    // The lap table does not pass through Number: it keeps its dots with either separator, and it
    // is the same for every abscissa.
    lines.insert(lines.end(), {"", "Lap:", "1\t_00.01.000_\t1.000\t", "2\t_00.00.250_\t0.250\t",
                               "3\t_00.00.000_\t0.000\t"});
    return lines;
}

} // namespace

TEST(CExportTextWriter, EveryAbscissaWithEitherSeparator) {
    COpenedTest t(ExportFixture());
    // Three abscissas with two separators make the six cases. Excel and Text are spread over them,
    // and the expected text takes no format, so both have to give the same layout.
    const struct {
        ExportAbscissa abscissa;
        DecimalSeparator separator;
        ExportFormat format;
    } cases[] = {
        {ExportAbscissa::Time, DecimalSeparator::Dot, ExportFormat::Excel},
        {ExportAbscissa::Distance, DecimalSeparator::Dot, ExportFormat::Excel},
        {ExportAbscissa::DistanceAndTime, DecimalSeparator::Dot, ExportFormat::Text},
        {ExportAbscissa::Time, DecimalSeparator::Comma, ExportFormat::Text},
        {ExportAbscissa::Distance, DecimalSeparator::Comma, ExportFormat::Excel},
        {ExportAbscissa::DistanceAndTime, DecimalSeparator::Comma, ExportFormat::Excel},
    };
    for (const auto& c : cases) {
        // Tens digit for the abscissa, units digit for the separator.
        SCOPED_TRACE(static_cast<int>(c.abscissa) * 10 + static_cast<int>(c.separator));
        SExportRequest r = t.Request("out.xls", c.format);
        r.abscissa = c.abscissa;
        r.separator = c.separator;
        ASSERT_EQ(CExportTextWriter().Write(r), ExportResult::Written);
        const std::string bytes = testsupport::ReadBytes(r.path);
        ExpectLines(ExpectedText(c.abscissa, c.separator == DecimalSeparator::Comma), bytes);
        // The lap table ends without a line end; every other line ends with CR LF.
        EXPECT_NE(bytes.back(), '\n');
    }
}

// The request's laps choose the rows only; the table at the end still lists all three. Lap 2
// starts at 1000 ms, so its ramp values are 100 and 110.
TEST(CExportTextWriter, LapTableListsEveryLapWhenOneIsExported) {
    COpenedTest t(ExportFixture());
    SExportRequest r = t.Request("one.txt", ExportFormat::Text);
    r.laps = {1};
    r.channels = {1};
    ASSERT_EQ(CExportTextWriter().Write(r), ExportResult::Written);
    ExpectLines({"\tTime\tTime (s)\tRamp [\xB0"
                 "C]\t",
                 "Lap: 1/2\t 00.00.250\t0.000\t100.000\t", "\t\t0.100\t110.000\t", "", "Lap:",
                 "1\t_00.01.000_\t1.000\t", "2\t_00.00.250_\t0.250\t", "3\t_00.00.000_\t0.000\t"},
                testsupport::ReadBytes(r.path));
}

// A lap gets one row for each whole step that fits: 1000 / 300 gives three, at 0, 300 and 600 ms,
// and 250 / 300 gives none. Lap 2 then leaves its label without a tab or line end, and the label
// of lap 1 follows on the same line. Rows come in the order of the request, the lap table in the
// order of the test.
TEST(CExportTextWriter, LapShorterThanAStepWritesOnlyItsLapText) {
    COpenedTest t(ExportFixture());
    SExportRequest r = t.Request("short.txt", ExportFormat::Text);
    r.stepMs = 300; // lap 2 (250 ms) has no row, lap 3 (0 ms) nothing at all, lap 1 three
    r.laps = {2, 1, 0};
    r.channels = {1};
    ASSERT_EQ(CExportTextWriter().Write(r), ExportResult::Written);
    ExpectLines({"\tTime\tTime (s)\tRamp [\xB0"
                 "C]\t",
                 "Lap: 1/2Lap: 1/1\t 00.01.000\t0.000\t0.000\t", "\t\t0.300\t30.000\t",
                 "\t\t0.600\t60.000\t", "", "Lap:", "1\t_00.01.000_\t1.000\t",
                 "2\t_00.00.250_\t0.250\t", "3\t_00.00.000_\t0.000\t"},
                testsupport::ReadBytes(r.path));
}

TEST(CExportTextWriter, CommaTurnsRowNumbersOnlyAndTheCsvKeepsDots) {
    COpenedTest t(ExportFixture());
    // A sample with three decimals shows the separator in a channel value as well as in the time.
    // The step of 1000 ms below leaves lap 1 with this single row.
    t.Test().GetChannelSamples(1)[0] = 12.345F;
    SExportRequest r = t.Request("comma.xls", ExportFormat::Excel);
    r.laps = {0};
    r.channels = {1};
    r.stepMs = 1000;
    r.separator = DecimalSeparator::Comma;
    ASSERT_EQ(CExportTextWriter().Write(r), ExportResult::Written);
    const std::vector<std::string> lines = SplitCrLf(testsupport::ReadBytes(r.path));
    ASSERT_GE(lines.size(), 5U);
    EXPECT_EQ(lines[1], "Lap: 1/1\t 00.01.000\t0,000\t12,345\t");
    // After the header, the row, an empty line and the "Lap:" line, index 4 is the first line of
    // the lap table.
    EXPECT_EQ(lines[4], "1\t_00.01.000_\t1.000\t");

    // The separator in the request is still Comma here, and the CSV has to ignore it. It also
    // writes channel values with six decimals where the text export has three.
    r.path = t.File("comma.csv");
    r.format = ExportFormat::Csv;
    ASSERT_EQ(CExportCsvWriter().Write(r), ExportResult::Written);
    const std::vector<std::string> csv = SplitCrLf(testsupport::ReadBytes(r.path));
    EXPECT_EQ(csv.back(), "\"0.000\",\"12.345000\"");
}

TEST(CExportTextWriter, TextsOutsideWindows1252BecomeQuestionMarks) {
    testsupport::TlxFixture f = ExportFixture();
    f.channels[0].name = "Spd\x80"; // the euro sign, which Windows-1252 has
    COpenedTest t(f);
    // Set on the opened test as two bytes of UTF-8. They are one character and give one question
    // mark, while the euro sign from the fixture comes out as the single byte it went in as.
    t.Test().GetChannelRecords()[1].SetName("\xCE\xA9mega"); // Greek capital omega, which it lacks
    SExportRequest r = t.Request("names.txt", ExportFormat::Text);
    ASSERT_EQ(CExportTextWriter().Write(r), ExportResult::Written);
    EXPECT_EQ(SplitCrLf(testsupport::ReadBytes(r.path)).front(),
              "\tTime\tTime (s)\tSpd\x80 [km/h]\t?mega [\xB0"
              "C]\t");
}

TEST(CExportTextWriter, IncompleteRequestsAreRefusedAndWriteNothing) {
    COpenedTest t(ExportFixture());
    const std::vector<std::string> before = exporttest::FilesIn(t.Folder());
    const SExportRequest base = t.Request("refused.xls", ExportFormat::Excel);
    // Each copy gets exactly one defect, so a refusal can be traced to it. The fixture has
    // channels 0 and 1 and laps 0 to 2, which puts channel 2 and lap 3 just past the end; the
    // valid channel 0 beside channel 2 does not save the request.
    std::vector<SExportRequest> requests(6, base);
    requests[0].stepMs = 0; // a channel period of 0 in a damaged file
    requests[1].channels.clear();
    requests[2].laps.clear();
    requests[3].channels = {0, 2};
    requests[4].laps = {3};
    requests[5].test = nullptr;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CExportTextWriter().Write(requests[i]), ExportResult::Refused);
        SExportRequest csv = requests[i];
        // The CSV writer refuses other formats anyway, so the copy needs a CSV format for the
        // defect to be what is tested.
        csv.format = ExportFormat::Csv;
        EXPECT_EQ(CExportCsvWriter().Write(csv), ExportResult::Refused);
    }
    // The same list of files as before means that neither an export nor a temporary file was left
    // behind.
    EXPECT_EQ(exporttest::FilesIn(t.Folder()), before);
}
