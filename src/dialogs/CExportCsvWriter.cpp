/*
 * Writes selected laps and channels of a test as quoted CSV text. Write checks the request, opens
 * the output, and then sends the test lines, the lap block, the column header and the sample rows
 * through one CExportOutput, in that order, before it commits. The header and the rows must agree
 * on the column order: time, then distance, then the channels as the request lists them. Lap and
 * channel numbers from the request index the test's tables directly, so they have to be valid
 * before any helper runs.
 */
#include "dialogs/CExportCsvWriter.h"

#include "data/CTLX.h"
#include "dialogs/ExportOutput.h"
#include "dialogs/ExportRules.h"
#include "platform/NumberText.h"
#include "platform/TextEncoding.h"

#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

namespace {

// An inserted text inside its quotes: Windows-1252, each "@" (the quoting character the lines
// are built with) and each double quote doubled as CSV wants.
std::string Quoted(std::string_view utf8) {
    // Converted first, so the loop below sees one byte for each character.
    const std::string bytes = platform::Utf8ToCp1252(utf8);
    std::string quoted = "\"";
    for (const char c : bytes) {
        if (c == '@' || c == '"') {
            // Both characters come out as a pair of double quotes, which a CSV reader takes as
            // one: a@b is written as "a""b".
            quoted += "\"\"";
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

// The name is written as it stands, without doubling, so it must hold no double quote; only the
// value goes through Quoted.
void NamedLine(CExportOutput& out, std::string_view name, std::string_view utf8) {
    out.Append('"');
    out.Append(name);
    out.Append("\",");
    out.Append(Quoted(utf8));
    out.LineEnd();
}

// The header's date text read as "%d-%d-%d %d:%d:%d": day, month, year, hour, minute, second;
// what cannot be read stays 0.
struct SDate {
    int values[6] = {0, 0, 0, 0, 0, 0};
};

// Stops at the first separator or number that does not fit and keeps what was read before it. The
// text "7-4" gives day 7 and month 4 with the rest 0, which WriteTestLines prints as 04/07/00 and
// 00:00:00.
SDate ParseDate(const std::string& text) {
    SDate date;
    constexpr char kSeparators[5] = {'-', '-', ' ', ':', ':'};
    std::size_t pos = 0;
    for (int i = 0; i < 6; ++i) {
        // The blank between date and time is not checked or skipped here; it stays at the front of
        // the text handed to ScanInt.
        if (i > 0 && kSeparators[i - 1] != ' ') {
            if (pos >= text.size() || text[pos] != kSeparators[i - 1]) {
                break;
            }
            ++pos;
        }
        std::int32_t value = 0;
        std::size_t used = 0;
        if (!platform::ScanInt(std::string_view(text).substr(pos), value, &used)) {
            break;
        }
        date.values[i] = value;
        // Moves past the characters the number took, so the next round starts at its separator.
        pos += used;
    }
    return date;
}

void WriteTestLines(CExportOutput& out, const SExportRequest& request) {
    const CTLX& test = *request.test;
    out.Append(request.format == ExportFormat::Csv ? "\"Format\",\"VEK CSV File\""
                                                   : "\"Format\",\"MoTeC CSV File\"");
    out.LineEnd();
    const TlxTestInfo& info = test.GetTestInfo();
    NamedLine(out, "Venue", info.GetTrack());
    NamedLine(out, "Vehicle", info.GetVehicle());
    NamedLine(out, "User", info.GetDriver());
    out.Append("\"Data Source\",\"VEK Data Logger\"");
    out.LineEnd();
    NamedLine(out, "Comment", info.GetNotes());
    const SDate d = ParseDate(test.GetHeader().GetDateText());
    // The month goes first here, while the parsed values hold the day first.
    out.Append(
        platform::FormatC("\"Date\",\"%02d/%02d/%02d\"", d.values[1], d.values[0], d.values[2]));
    out.LineEnd();
    out.Append(
        platform::FormatC("\"Time\",\"%02d:%02d:%02d\"", d.values[3], d.values[4], d.values[5]));
    out.LineEnd();
    out.Append("\"Sample Rate\",\"");
    // Only reported here; the spacing of the rows comes from the request's stepMs.
    out.AppendInt(request.sampleRateHz);
    out.Append('"');
    out.LineEnd();
}

// Takes 64 bits because the durations of several laps are added up for it.
void WriteDuration(CExportOutput& out, std::uint64_t ms) {
    out.Append("\"Duration\",\"");
    out.AppendMilliseconds(ms);
    out.Append('"');
    out.LineEnd();
}

// One lap: its duration and segment text; several: the session with its beacon markers.
void WriteLapBlock(CExportOutput& out, const SExportRequest& request) {
    const std::vector<TlxLapRecord>& laps = request.test->GetLapRecords();
    if (request.laps.size() == 1) {
        const TlxLapRecord& lap = laps[static_cast<std::size_t>(request.laps.front())];
        const std::uint32_t d = lap.GetDurationMs();
        // Leaves before any line is written, the closing blank line included; Write skips the rows
        // of such a lap too.
        if (d == 0) {
            return;
        }
        WriteDuration(out, d);
        // Minutes are not wrapped into hours, and seconds and milliseconds are padded: 83456 ms
        // reads 1:23.456.
        out.Append(platform::FormatC("\"Segment\",\"Lap %d - %u:%02u.%03u\"", lap.GetLapNumber(),
                                     d / 60000, d / 1000 % 60, d % 1000));
        out.LineEnd();
        out.LineEnd();
        return;
    }
    std::uint64_t total = 0;
    for (const int i : request.laps) {
        total += laps[static_cast<std::size_t>(i)].GetDurationMs();
    }
    WriteDuration(out, total);
    out.Append("\"Segment\",\"Session\"");
    out.LineEnd();
    out.Append("\"Beacon Markers\",\"");
    // Each marker is the running end of a lap, counted from the start of the first exported lap as
    // if the laps followed one another. Durations 60000, 0 and 61500 give markers at 60000 and
    // 121500 ms, the last one equal to the total.
    std::uint64_t sum = 0;
    bool first = true;
    for (const int i : request.laps) {
        const std::uint32_t d = laps[static_cast<std::size_t>(i)].GetDurationMs();
        // A lap without duration would repeat the marker before it.
        if (d == 0) {
            continue;
        }
        sum += d;
        // A flag and not the loop position decides on the comma, since the first laps may have
        // been skipped.
        if (!first) {
            out.Append(", ");
        }
        first = false;
        out.AppendMilliseconds(sum);
    }
    out.Append('"');
    out.LineEnd();
    out.LineEnd();
}

// The abscissa text brings its own trailing comma; the fields get commas only between them, so the
// line does not end in an empty column.
void WriteColumnLine(CExportOutput& out, std::string_view abscissa,
                     const std::vector<std::string>& fields) {
    out.Append(abscissa);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        out.Append(fields[i]);
        if (i + 1 < fields.size()) {
            out.Append(',');
        }
    }
    out.LineEnd();
}

// Builds names, units and numbers as three lists in the order of the request, so that entry i of
// each belongs to the same column.
void WriteColumnHeader(CExportOutput& out, const SExportRequest& request) {
    const CTLX& test = *request.test;
    std::vector<std::string> names;
    std::vector<std::string> units;
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < request.channels.size(); ++i) {
        const int n = request.channels[i];
        names.push_back(Quoted(test.GetChannelRecords()[static_cast<std::size_t>(n)].GetName()));
        units.push_back(Quoted(test.GetChannelUnitText(n)));
        // Counts the exported columns from 1 and is not the channel's index in the test: channels
        // 7 and 3 are numbered 1 and 2.
        std::string number = std::to_string(i + 1);
        number.insert(number.begin(), '"');
        number.push_back('"');
        numbers.push_back(std::move(number));
    }
    const ExportAbscissa a = request.abscissa;
    const bool both = a == ExportAbscissa::DistanceAndTime;
    // Time is put before distance when both are wanted, the same order in which WriteLapRows
    // writes the cells. The unit line below follows the same choice.
    const std::string_view nameStart = both                        ? "\"Time\",\"Distance\","
                                       : a == ExportAbscissa::Time ? "\"Time\","
                                                                   : "\"Distance\",";
    const std::string_view unitStart = both                        ? "\"sec\",\"km\","
                                       : a == ExportAbscissa::Time ? "\"sec\","
                                                                   : "\"km\",";
    WriteColumnLine(out, nameStart, names);
    WriteColumnLine(out, nameStart, names);
    WriteColumnLine(out, unitStart, units);
    // The abscissa columns have no number, but their empty cells are needed to keep the channel
    // columns aligned.
    WriteColumnLine(out, both ? "\"\",\"\"," : "\"\",", numbers);
    out.LineEnd();
}

// Times count from the start of the given lap, so the first row of each lap is at 0. The step must
// not be zero and the channel list must not be empty.
void WriteLapRows(CExportOutput& out, const SExportRequest& request, int lap) {
    const CTLX& test = *request.test;
    const TlxLapRecord& record = test.GetLapRecords()[static_cast<std::size_t>(lap)];
    const bool time = HasTime(request.abscissa);
    const bool distance = HasDistance(request.abscissa);
    const double kmPerUnit = request.metresPerLengthUnit / 1000.0;
    // The row count comes from the official time, not from the duration used for the markers. A
    // partial step is dropped: 1050 ms at a step of 100 gives 10 rows, from 0 to 900.
    const std::uint32_t rows = record.GetOfficialMs() / request.stepMs;
    const int last = request.channels.back();
    const std::size_t count = request.channels.size();
    for (std::uint32_t row = 0; row < rows; ++row) {
        const std::uint32_t t = row * request.stepMs;
        if (time) {
            out.Append('"');
            out.AppendMilliseconds(t);
            out.Append("\",");
        }
        if (distance) {
            out.Append('"');
            // Three decimals of a kilometre resolve one metre: with 1 metre per length unit, 1250
            // units are written as 1.250.
            out.AppendFixed(static_cast<double>(test.GetLapDistanceAtTime(t, lap)) * kmPerUnit, 3);
            out.Append("\",");
        }
        // The last channel is written after the loop because no comma may follow it.
        for (std::size_t i = 0; i + 1 < count; ++i) {
            out.Append('"');
            out.AppendFixed(
                static_cast<double>(test.GetChannelValueAtLapTime(request.channels[i], lap, t)), 6);
            out.Append("\",");
        }
        out.Append('"');
        out.AppendFixed(static_cast<double>(test.GetChannelValueAtLapTime(last, lap, t)), 6);
        out.Append('"');
        out.LineEnd();
    }
}

} // namespace

ExportResult CExportCsvWriter::Write(const SExportRequest& request) {
    // Cleared first, so a refused request does not show the failure of an earlier export.
    m_failure = {};
    if (!IsExportRequestComplete(request) || !IsCsvFormat(request.format)) {
        return ExportResult::Refused;
    }
    CExportOutput out;
    if (!out.Open(request.path)) {
        m_failure = out.Failure();
        return ExportResult::Failed;
    }
    WriteTestLines(out, request);
    WriteLapBlock(out, request);
    WriteColumnHeader(out, request);
    for (const int lap : request.laps) {
        // The same test as for the beacon markers, so in an export of several laps a lap without a
        // marker has no rows either.
        if (request.test->GetLapRecords()[static_cast<std::size_t>(lap)].GetDurationMs() != 0) {
            WriteLapRows(out, request, lap);
        }
    }
    // The helpers return nothing, so once the output is open this result alone decides between
    // Written and Failed.
    if (!out.Commit()) {
        m_failure = out.Failure();
        return ExportResult::Failed;
    }
    return ExportResult::Written;
}

} // namespace dialogs
