// The CSV export byte for byte on the small test, the three CSV formats against each other and
// the header's cases: the date, one lap's segment, the beacon markers, quoting and imperial
// distances.

#include "ExportTestFiles.h"

#include "dialogs/CExportCsvWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dialogs;
using exporttest::COpenedTest;
using exporttest::ExpectLines;
using exporttest::ExportFixture;
using exporttest::SplitCrLf;

namespace {

const std::vector<std::string> kTestLines = {"\"Format\",\"VEK CSV File\"",
                                             "\"Venue\",\"Monza\"",
                                             "\"Vehicle\",\"Kart\"",
                                             "\"User\",\"Rossi\"",
                                             "\"Data Source\",\"VEK Data Logger\"",
                                             "\"Comment\",\"Dry\"",
                                             "\"Date\",\"03/09/08\"",
                                             "\"Time\",\"14:05:07\"",
                                             "\"Sample Rate\",\"10\""};

// By hand as the text format's rows: lap 1 at 0 .. 900 ms, lap 2 at 0 and 100 ms; 1 m per
// 100 ms, so the kilometres are the row over 1000.
std::vector<std::string> ExpectedCsv(ExportAbscissa a) {
    // DistanceAndTime sets both flags, so the two columns can be built independently, with time in
    // front of distance.
    const bool time = a != ExportAbscissa::Distance;
    const bool distance = a != ExportAbscissa::Time;
    std::vector<std::string> lines = kTestLines;
    // The duration is 1000 + 250 ms, and the markers are the lap ends counted from the test's
    // start. The third lap of 0 ms adds no marker.
    lines.insert(lines.end(), {"\"Duration\",\"1.250\"", "\"Segment\",\"Session\"",
                               "\"Beacon Markers\",\"1.000, 1.250\"", ""});
    const std::string names = std::string(time ? "\"Time\"," : "") +
                              (distance ? "\"Distance\"," : "") + "\"Speed\",\"Ramp\"";
    // The row of names is expected twice in a row, followed by the units, the channel numbers and
    // an empty line.
    lines.push_back(names);
    lines.push_back(names);
    // The literal is split after \xB0 because a hex escape takes in every hex digit that follows,
    // and C is one.
    lines.push_back(std::string(time ? "\"sec\"," : "") + (distance ? "\"km\"," : "") +
                    "\"km/h\",\"\xB0"
                    "C\"");
    // The channels are numbered from 1 in the order of their columns; the time and distance
    // columns have an empty cell here.
    lines.push_back(std::string(time && distance ? "\"\",\"\"," : "\"\",") + "\"1\",\"2\"");
    lines.emplace_back();
    // Number of rows and first ramp value of each lap. The ramp runs on through the test, so lap 2
    // begins at 100, while time and distance start again from 0.
    const int rows[2][2] = {{10, 0}, {2, 100}};
    for (const auto& lap : rows) {
        for (int r = 0; r < lap[0]; ++r) {
            std::string line;
            // Putting the row number into the text works for one digit only, so a lap may have ten
            // rows at most. Row 1 of lap 2 with both columns reads 0.100, 0.001, 36.000000 and
            // 110.000000.
            line += time ? "\"0." + std::to_string(r) + "00\"," : "";
            line += distance ? "\"0.00" + std::to_string(r) + "\"," : "";
            line += "\"36.000000\",\"" + std::to_string(lap[1] + 10 * r) + ".000000\"";
            lines.push_back(line);
        }
    }
    return lines;
}

// Gives back the lines of the file just written. The result is checked with EXPECT, as ASSERT
// cannot be used in a function that returns a value, so the file is read even after a failed
// write.
std::vector<std::string> WriteCsv(const SExportRequest& r) {
    EXPECT_EQ(CExportCsvWriter().Write(r), ExportResult::Written);
    return SplitCrLf(testsupport::ReadBytes(r.path));
}

} // namespace

TEST(CExportCsvWriter, EveryAbscissa) {
    COpenedTest t(ExportFixture());
    for (const ExportAbscissa a :
         {ExportAbscissa::Time, ExportAbscissa::Distance, ExportAbscissa::DistanceAndTime}) {
        SCOPED_TRACE(static_cast<int>(a));
        SExportRequest r = t.Request("out.csv", ExportFormat::Csv);
        r.abscissa = a;
        ASSERT_EQ(CExportCsvWriter().Write(r), ExportResult::Written);
        const std::string bytes = testsupport::ReadBytes(r.path);
        ExpectLines(ExpectedCsv(a), bytes);
        // SplitCrLf gives no extra entry for a final line end, so the end of the last row is
        // checked on the bytes.
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    }
}

TEST(CExportCsvWriter, LapSimAndMotecAreOneFileDifferingFromOwnCsvInLineOne) {
    COpenedTest t(ExportFixture());
    // One request serves all the writes and only its path and format change, so a difference
    // between the files can come from the format alone.
    SExportRequest r = t.Request("lapsim.csv", ExportFormat::LapSim);
    ASSERT_EQ(CExportCsvWriter().Write(r), ExportResult::Written);
    const std::string lapSim = testsupport::ReadBytes(r.path);
    r.path = t.File("motec.csv");
    r.format = ExportFormat::Motec;
    ASSERT_EQ(CExportCsvWriter().Write(r), ExportResult::Written);
    EXPECT_EQ(testsupport::ReadBytes(r.path), lapSim);
    r.path = t.File("own.csv");
    r.format = ExportFormat::Csv;
    ASSERT_EQ(CExportCsvWriter().Write(r), ExportResult::Written);
    const std::string own = testsupport::ReadBytes(r.path);
    const std::string motecLine = "\"Format\",\"MoTeC CSV File\"\r\n";
    const std::string ownLine = "\"Format\",\"VEK CSV File\"\r\n";
    ASSERT_EQ(lapSim.substr(0, motecLine.size()), motecLine);
    ASSERT_EQ(own.substr(0, ownLine.size()), ownLine);
    // The first lines differ in length, so each file is cut after its own before the rest is
    // compared.
    EXPECT_EQ(lapSim.substr(motecLine.size()), own.substr(ownLine.size()));
    // The request is still complete; it is refused because Text is not one of the CSV formats.
    r.format = ExportFormat::Text;
    EXPECT_EQ(CExportCsvWriter().Write(r), ExportResult::Refused);
}

// A single lap is named in the segment line and has no beacon line: 83456 ms gives 83.456 s and
// 1:23.456. Several laps give a session with running totals as markers, in which a lap of 0 ms is
// passed over: 80000, 0, 81000 gives 80.000 and 161.000. A lone lap of 0 ms drops the whole block
// with its empty line.
TEST(CExportCsvWriter, HeaderCases) {
    const struct {
        const char* what;
        std::vector<std::uint32_t> durations; // of the chosen laps, in order
        std::int16_t firstLapNumber;
        std::vector<std::string> lapLines; // after the nine header lines
    } cases[] = {
        {"one lap",
         {83456},
         4,
         {"\"Duration\",\"83.456\"", "\"Segment\",\"Lap 4 - 1:23.456\"", ""}},
        {"one lap of 0 ms", {0}, 1, {}},
        {"zero in the middle",
         {80000, 0, 81000},
         1,
         {"\"Duration\",\"161.000\"", "\"Segment\",\"Session\"",
          "\"Beacon Markers\",\"80.000, 161.000\"", ""}},
        {"zero at the end",
         {80000, 81000, 0},
         1,
         {"\"Duration\",\"161.000\"", "\"Segment\",\"Session\"",
          "\"Beacon Markers\",\"80.000, 161.000\"", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        COpenedTest t(ExportFixture());
        std::vector<TlxLapRecord>& laps = t.Test().GetLapRecords();
        SExportRequest r = t.Request("header.csv", ExportFormat::Csv);
        // The laps chosen by the request are replaced by the first ones of the fixture, whose
        // records are overwritten below. It has three laps, so a case can list three durations at
        // most.
        r.laps.clear();
        for (std::size_t i = 0; i < c.durations.size(); ++i) {
            laps[i].SetDurationMs(c.durations[i]);
            laps[i].SetOfficialMs(0); // no rows: the header alone
            r.laps.push_back(static_cast<int>(i));
        }
        // The number shows up only in the segment text of a single lap, here "Lap 4".
        laps[0].SetLapNumber(c.firstLapNumber);
        std::vector<std::string> expected = kTestLines;
        expected.insert(expected.end(), c.lapLines.begin(), c.lapLines.end());
        // Without rows the file ends with the empty line after the channel numbers.
        expected.insert(expected.end(),
                        {"\"Time\",\"Speed\",\"Ramp\"", "\"Time\",\"Speed\",\"Ramp\"",
                         "\"sec\",\"km/h\",\"\xB0"
                         "C\"",
                         "\"\",\"1\",\"2\"", ""});
        const std::vector<std::string> lines = WriteCsv(r);
        EXPECT_EQ(lines, expected);
    }
}

// An at sign is written as a quote and then doubled like any other, so Mon@za becomes Mon""za. A
// quote at the start of a text stands next to the enclosing one, which makes three in a row.
TEST(CExportCsvWriter, InsertedQuotesAndAtSignsAreDoubled) {
    testsupport::TlxFixture f = ExportFixture();
    f.info.track = "Mon@za";
    f.info.driver = "\"Fast\" Eddie";
    f.channels[1].name = "T@1";
    COpenedTest t(f);
    SExportRequest r = t.Request("quoted.csv", ExportFormat::Motec);
    const std::vector<std::string> lines = WriteCsv(r);
    ASSERT_GT(lines.size(), 14U);
    EXPECT_EQ(lines[1], "\"Venue\",\"Mon\"\"za\"");
    EXPECT_EQ(lines[3], "\"User\",\"\"\"Fast\"\" Eddie\"");
    // Index 13 is the first row of names: nine lines about the test, then duration, segment,
    // markers and an empty line come before it.
    EXPECT_EQ(lines[13], "\"Time\",\"Speed\",\"T\"\"1\"");
}

TEST(CExportCsvWriter, ImperialDistancesAreWrittenInKilometres) {
    COpenedTest t(ExportFixture(), true);
    // 100 ft every 100 ms: 1000 ft at 1 s from the test's start.
    std::vector<float>& table = t.Test().EditDistanceTable();
    // Rows up to 1000 ms need entries 0 to 10, so 30 leave room to spare.
    table.resize(30);
    for (std::size_t k = 0; k < table.size(); ++k) {
        table[k] = 100.0F * static_cast<float>(k);
    }
    // Brings the lap distances into line with the table just replaced.
    t.Test().RebuildLapDistances(true);
    std::vector<TlxLapRecord>& laps = t.Test().GetLapRecords();
    laps[0].SetDurationMs(2000);
    laps[0].SetOfficialMs(2000); // rows at 0 and 1000 ms
    SExportRequest r = t.Request("feet.csv", ExportFormat::Csv);
    r.abscissa = ExportAbscissa::Distance;
    r.laps = {0};
    r.channels = {1};
    r.stepMs = 1000;
    const std::vector<std::string> lines = WriteCsv(r);
    ASSERT_GE(lines.size(), 2U);
    EXPECT_EQ(lines[lines.size() - 2], "\"0.000\",\"0.000000\"");
    // Entry 10 holds 1000 ft, which is 304.8 m or 0.3048 km, rounded to 0.305. The ramp gains 10
    // every 100 ms and so stands at 100 after one second.
    EXPECT_EQ(lines.back(), "\"0.305\",\"100.000000\"");
}
