/*
 * Writes the chosen laps and channels of a test as rows of tab-ended cells, followed by a table of
 * all its laps. Write checks the request, opens the output and passes the same CExportOutput to
 * WriteHeader, WriteLap and WriteLapTable in turn. Header and rows test the same time and distance
 * choices in the same order, so a column added to one must be added to the other. Errors while
 * appending stay in the output until Commit reports them.
 */
#include "dialogs/CExportTextWriter.h"

#include "data/CTLX.h"
#include "dialogs/ExportOutput.h"
#include "dialogs/ExportRules.h"
#include "platform/TextEncoding.h"
#include "platform/lang/LanguageLibrary.h"

#include <string>
#include <vector>

namespace dialogs {

namespace {

// The language texts of the file, in Windows-1252.
struct STexts {
    std::string time;
    std::string distance;
    std::string lap;
};

STexts LanguageTexts() {
    return {platform::Utf8ToCp1252(lang::Text("Time", kAppMessages, "ID_MSGAPP_177")),
            platform::Utf8ToCp1252(lang::Text("Distance", kAppMessages, "ID_MSGAPP_16")),
            platform::Utf8ToCp1252(lang::Text("Lap:", kAppMessages, "ID_MSGAPP_28"))};
}

void WriteHeader(CExportOutput& out, const SExportRequest& request, const STexts& texts) {
    // This tab closes the empty cell above the "Lap:" texts, so that the titles line up with the
    // rows.
    out.Append('\t');
    if (HasTime(request.abscissa)) {
        out.Append(texts.time);
        out.Append('\t');
        // Time takes two columns: the first holds the lap time text, on the lap's first row only,
        // the second the seconds of each row.
        out.Append(texts.time);
        out.Append(" (s)\t");
    }
    if (HasDistance(request.abscissa)) {
        out.Append(texts.distance);
        out.Append(' ');
        out.Append(platform::Utf8ToCp1252(request.lengthUnitBracketed));
        out.Append('\t');
    }
    const CTLX& test = *request.test;
    for (const int n : request.channels) {
        const TlxChannelRecord& record = test.GetChannelRecords()[static_cast<std::size_t>(n)];
        out.Append(platform::Utf8ToCp1252(record.GetName()));
        out.Append(" [");
        out.Append(platform::Utf8ToCp1252(test.GetChannelUnitText(n)));
        out.Append("]\t");
    }
    out.LineEnd();
}

// The lap's "Lap:" text, then its rows; the first row continues the "Lap:" line.
void WriteLap(CExportOutput& out, const SExportRequest& request, int lap, const STexts& texts) {
    const CTLX& test = *request.test;
    const TlxLapRecord& record = test.GetLapRecords()[static_cast<std::size_t>(lap)];
    out.Append(texts.lap);
    out.Append(' ');
    out.AppendInt(record.GetRunNumber());
    out.Append('/');
    out.AppendInt(record.GetLapNumber());
    const bool comma = request.separator == DecimalSeparator::Comma;
    const bool time = HasTime(request.abscissa);
    const bool distance = HasDistance(request.abscissa);
    const std::string lapTime = platform::Utf8ToCp1252(test.GetLapTimeText(lap));
    // Only whole steps count: an official time of 1050 ms with a 100 ms step gives 10 rows, at 0
    // to 900 ms. IsExportRequestComplete has already refused a step of 0. As row stays below rows,
    // row * stepMs stays below the official time and cannot overflow.
    const std::uint32_t rows = record.GetOfficialMs() / request.stepMs;
    for (std::uint32_t row = 0; row < rows; ++row) {
        const std::uint32_t t = row * request.stepMs;
        out.Append('\t');
        if (time) {
            if (row == 0) {
                out.Append(' ');
                out.Append(lapTime);
            }
            out.Append('\t');
            out.AppendMilliseconds(t, comma);
            out.Append('\t');
        }
        if (distance) {
            out.AppendFixed(static_cast<double>(test.GetLapDistanceAtTimeUnscaled(lap, t)), 2,
                            comma);
            out.Append('\t');
        }
        for (const int n : request.channels) {
            out.AppendFixed(static_cast<double>(test.GetChannelValueAtLapTime(n, lap, t)), 3,
                            comma);
            out.Append('\t');
        }
        out.LineEnd();
    }
}

// Every lap of the test, chosen or not, with its official time always written with a dot; no
// line end after the last.
void WriteLapTable(CExportOutput& out, const CTLX& test, const STexts& texts) {
    // After the header or a lap's last row, whose line is already ended, this leaves a blank line.
    out.LineEnd();
    out.Append(texts.lap);
    const std::vector<TlxLapRecord>& laps = test.GetLapRecords();
    for (std::size_t i = 0; i < laps.size(); ++i) {
        out.LineEnd();
        // The lap's place in the test counted from 1, not the run and lap numbers that WriteLap
        // writes.
        out.AppendInt(static_cast<std::int64_t>(i) + 1);
        out.Append("\t_");
        out.Append(platform::Utf8ToCp1252(test.GetLapTimeText(static_cast<int>(i))));
        out.Append("_\t");
        out.AppendMilliseconds(laps[i].GetOfficialMs());
        out.Append('\t');
    }
}

} // namespace

ExportResult CExportTextWriter::Write(const SExportRequest& request) {
    // Cleared first, so that after a refused request GetFailure does not show an earlier failure.
    m_failure = {};
    if (!IsExportRequestComplete(request)) {
        return ExportResult::Refused;
    }
    CExportOutput out;
    if (!out.Open(request.path)) {
        m_failure = out.Failure();
        return ExportResult::Failed;
    }
    const STexts texts = LanguageTexts();
    WriteHeader(out, request, texts);
    for (const int lap : request.laps) {
        // A lap of zero duration gets no block here but still has its line in the lap table.
        if (request.test->GetLapRecords()[static_cast<std::size_t>(lap)].GetDurationMs() != 0) {
            WriteLap(out, request, lap, texts);
        }
    }
    WriteLapTable(out, *request.test, texts);
    if (!out.Commit()) {
        m_failure = out.Failure();
        return ExportResult::Failed;
    }
    return ExportResult::Written;
}

} // namespace dialogs
