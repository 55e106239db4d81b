// The report's rows: the blocks of every covered test, their cells and block statistics.

#include "trackmap/reports/CChanRepModel.h"

#include "app/ChannelReportLayout.h"
#include "base/FormatValue.h"
#include "data/CTLX.h"
#include "data/CTLXGiro.h"
#include "data/CTLXGiroList.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/LapTimeText.h"
#include "platform/lang/LanguageLibrary.h"
#include "profile/IMisura.h"
#include "profile/ISalvaDatiRapportoMisure.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <system_error>
#include <utility>

namespace {

constexpr const char* kRowTextsTable = "IDD_FORM_RAPPORTOMISURE";
constexpr int kMaxSplitSlots = CTLXGiro::kSplitSlots;

// "%.3f" whatever the user's locale.
std::string FixedText(float value) {
    // The largest float needs 39 digits, a point, three decimals and perhaps a sign, 44 characters
    // at most, so 64 are enough. to_chars writes no terminator, hence the string is cut at the
    // returned pointer.
    char buffer[64];
    const std::to_chars_result r = std::to_chars(
        buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 3);
    return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string();
}

// Expects milliseconds and drops the fraction, so 61234.9 is formatted as 61234. Zero, negative
// values and NaN fail the comparison and give 0, which keeps a negative float out of the unsigned
// conversion.
std::string LapTimeOf(float ms) {
    std::string text;
    FormatLapTime(text, ms > 0.0F ? static_cast<std::uint32_t>(ms) : 0U);
    return text;
}

bool IsTimeKind(ChanRepStatisticKind k) {
    return k == ChanRepStatisticKind::TimeOfMinimum || k == ChanRepStatisticKind::TimeOfMaximum;
}

bool IsDistanceKind(ChanRepStatisticKind k) {
    return k == ChanRepStatisticKind::DistanceOfMinimum ||
           k == ChanRepStatisticKind::DistanceOfMaximum;
}

bool IsMinimumFamily(ChanRepStatisticKind k) {
    return k == ChanRepStatisticKind::Minimum || k == ChanRepStatisticKind::TimeOfMinimum ||
           k == ChanRepStatisticKind::DistanceOfMinimum;
}

bool IsMaximumFamily(ChanRepStatisticKind k) {
    return k == ChanRepStatisticKind::Maximum || k == ChanRepStatisticKind::TimeOfMaximum ||
           k == ChanRepStatisticKind::DistanceOfMaximum;
}

// Kinds whose column values widen the entry's per-test scale.
bool WidensScale(ChanRepStatisticKind k) {
    // Minimum, Average and Maximum stay out: their per-test figures must remain the channel's
    // stored ones, since ClassifyExtreme compares cells with them.
    return IsTimeKind(k) || IsDistanceKind(k) || k == ChanRepStatisticKind::Integral ||
           k == ChanRepStatisticKind::AbsIntegral || k == ChanRepStatisticKind::Range;
}

// A lap the report lists: enabled, with a duration.
bool IsListedLap(const CTLXGiro& lap) {
    // The lap rows and both kinds of split block use this same test, so a lap left out of the
    // first block does not turn up in a later one.
    return lap.IsEnabled() && lap.GetLapRecord().GetDurationMs() != 0;
}

} // namespace

bool CChanRepModel::Differences() const {
    // Missing settings count as logic 0. The result is handed to the laps' split time and distance
    // getters, which do the actual work.
    return m_input.settings == nullptr || m_input.settings->GetLogic() == 0;
}

// Data rows get one cell per entry, the other kinds a single cell for their text. The returned
// reference points into m_rows and holds only until the next AddRow, which may move the vector;
// callers therefore add title rows before they ask for the data row they fill.
ChanRepRow& CChanRepModel::AddRow(int testNumber, std::string text, ChanRepRowKind kind) {
    ChanRepRow row;
    row.testNumber = testNumber;
    row.kind = kind;
    if (!m_entries.empty()) {
        row.cells.resize(kind == ChanRepRowKind::Data ? m_entries.size() : 1);
        row.cells[0].text = std::move(text);
    }
    m_rows.push_back(std::move(row));
    return m_rows.back();
}

// Puts the separator row ahead of the title, so a block's heading takes two rows.
void CChanRepModel::AddTitleRows(int testNumber, std::string title, ChanRepRowKind kind) {
    AddRow(testNumber, std::string(app::kChannelReportSeparator), ChanRepRowKind::Separator);
    AddRow(testNumber, std::move(title), kind);
}

// Also marks where the block begins, so it has to run before the block's first row is added:
// AddStatisticsRows counts the data rows from m_blockStart and relies on the sums covering the
// same rows.
void CChanRepModel::ResetAccumulators() {
    std::fill(m_accMin.begin(), m_accMin.end(), 1e28F);
    std::fill(m_accMax.begin(), m_accMax.end(), -1e28F);
    std::fill(m_accSum.begin(), m_accSum.end(), 0.0F);
    m_blockStart = m_rows.size();
}

// Entry 0 holds the lap or split label and has no statistics, so entries start at 1. The size
// check also keeps out calls made while the vectors are empty.
void CChanRepModel::Accumulate(int entry, float value) {
    if (!m_statisticsOn || entry < 1 || entry >= static_cast<int>(m_accSum.size())) {
        return;
    }
    const auto e = static_cast<std::size_t>(entry);
    m_accMin[e] = std::min(m_accMin[e], value);
    m_accMax[e] = std::max(m_accMax[e], value);
    m_accSum[e] += value;
}

// Adds one row per listed lap, then the statistics. The result counts only the listed laps that
// have a segment, so it can be smaller than the number of rows; AddSplitBlocks uses it to
// recognise a test with a single such lap.
int CChanRepModel::AddLapRows(int t, CTLX& test) {
    ResetAccumulators();
    int count = 0;
    CTLXGiroList* laps = test.GetLapList();
    // The accumulators are already reset at this point, so a test without laps leaves no values of
    // the previous test behind.
    if (!test.GetLapCountIfLoaded(count) || count <= 0 || laps == nullptr) {
        return 0;
    }
    int shown = 0;
    for (int i = 0; i < laps->GetCount(); ++i) {
        const CTLXGiro* lap = laps->GetAt(i);
        if (lap == nullptr || !IsListedLap(*lap)) {
            continue;
        }
        // Counted apart from the row itself because the split blocks pass over laps without a
        // segment, while the lap block still lists them.
        if (lap->HasSegment()) {
            ++shown;
        }
        ChanRepRow& row = AddRow(t, {}, ChanRepRowKind::Data);
        // Keeps the three lap cells below within range. A row that fails this stays in the list
        // without figures.
        if (row.cells.size() < kLapEntries) {
            continue;
        }
        float index = 0.0F;
        row.cells[0].text = lap->GetLapLabel(index);
        row.cells[0].value = index;
        std::uint32_t ms = 0;
        row.cells[1].text = lap->GetLapTimeTextAndValue(ms);
        row.cells[1].value = static_cast<float>(ms);
        row.cells[2].text = lap->GetLapLengthText(row.cells[2].value);
        // Time goes in as milliseconds, the unit LapTimeOf expects when AddStatisticsRows formats
        // the result.
        Accumulate(1, row.cells[1].value);
        Accumulate(2, row.cells[2].value);
        FillChannelCells(row, t, {SInterval::Kind::Lap, lap, i, nullptr}, true);
    }
    // This looks at the test's lap count, not at the rows listed. With three laps of which one is
    // listed, the statistics rows still appear and their deviation is 0.
    if (count > 1 && m_statisticsOn) {
        AddStatisticsRows(t);
    }
    return shown;
}

// The heading is added before the segment list is looked at, so a test without segments still
// shows its title. These rows do not take part in block statistics.
void CChanRepModel::AddIntervalRows(int t, CTLX& test) {
    AddTitleRows(t,
                 test.GetTestNameMax39() + " - " +
                     lang::Text("Selected Intervals", kRowTextsTable, "MSG_TRATTO"),
                 ChanRepRowKind::BlockTitle);
    const CTLXTrattoList* segments = test.GetSegmentList();
    if (segments == nullptr) {
        return;
    }
    for (int i = 0; i < segments->GetCount(); ++i) {
        const CTLXTratto* segment = segments->GetAt(i);
        if (segment == nullptr) {
            continue;
        }
        ChanRepRow& row = AddRow(t, segment->GetShortLabel(), ChanRepRowKind::Data);
        row.interval = true;
        if (row.cells.size() < kLapEntries) {
            continue;
        }
        // The number follows the place in the segment list, so a null segment leaves a gap: with
        // the second one missing the values run 1, 3.
        row.cells[0].value = static_cast<float>(i + 1);
        // The text is made from milliseconds while the cell keeps seconds: 12.5 is stored, 12500
        // is formatted. The two units do not meet in a sum, as interval rows are not accumulated.
        const float seconds = segment->GetDurationSeconds();
        row.cells[1].text = LapTimeOf(seconds * 1000.0F);
        row.cells[1].value = seconds;
        row.cells[2].value = segment->GetDisplayLength();
        row.cells[2].text = test.FormatDistanceText(row.cells[2].value);
        // The position stands where lap rows keep the lap index.
        FillChannelCells(row, t, {SInterval::Kind::Segment, nullptr, i + 1, segment}, false);
    }
}

// Makes one block for each listed lap with a segment, holding that lap's splits. It returns how
// many laps were used and a split count, from which AddSplitBlocks decides whether a block by
// split number follows. No statistics are gathered here.
CChanRepModel::SBlockResult CChanRepModel::AddSplitRowsByLap(int t, CTLX& test, bool map) {
    SBlockResult result;
    const CTLXGiroList* laps = test.GetLapList();
    if (laps == nullptr) {
        return result;
    }
    const bool differences = Differences();
    for (int i = 0; i < laps->GetCount(); ++i) {
        const CTLXGiro* lap = laps->GetAt(i);
        if (lap == nullptr || !IsListedLap(*lap) || !lap->HasSegment()) {
            continue;
        }
        ++result.usedLaps;
        const int slots = map ? m_input.mapSplitCount : kMaxSplitSlots;
        bool first = true;
        for (int n = 0; n < slots; ++n) {
            // Recorded splits may have gaps, so all slots are tried and empty ones skipped. Map
            // splits are the same for all laps and need no such test.
            if (!map && !lap->HasSplit(n)) {
                continue;
            }
            // The title waits for the first split found, so a lap without recorded splits leaves
            // no heading with nothing under it.
            if (first) {
                if (map) {
                    AddTitleRows(t,
                                 lap->GetMapLabelText() + " " +
                                     lang::Text("Map Splits", kRowTextsTable, "MSG_SPLIT_MAP"),
                                 ChanRepRowKind::MapBlockTitle);
                } else {
                    AddTitleRows(t, lap->GetTestLabel(), ChanRepRowKind::BlockTitle);
                }
                first = false;
            }
            // Only the first used lap is counted; if it has splits in slots 0, 1 and 3, the count
            // is 3 whatever later laps hold.
            if (result.usedLaps == 1) {
                ++result.splitCount;
            }
            ChanRepRow& row = AddRow(t, {}, ChanRepRowKind::Data);
            if (row.cells.size() < kLapEntries) {
                continue;
            }
            row.split = n;
            ChanRepCell* c = row.cells.data();
            if (map) {
                // The getter returns the text and writes the number through its last argument, so
                // text and value of a cell come from one call.
                c[0].text = lap->GetMapSplitName(n, c[0].value);
                c[1].text = lap->GetMapSplitTime(n, differences, c[1].value);
                c[2].text = lap->GetMapSplitDistance(n, differences, c[2].value);
            } else {
                c[0].text = lap->GetSplitName(n, c[0].value);
                c[1].text = lap->GetSplitTime(n, differences, c[1].value);
                c[2].text = lap->GetSplitDistance(n, differences, c[2].value);
            }
            FillChannelCells(
                row, t,
                {map ? SInterval::Kind::MapSector : SInterval::Kind::Split, lap, n, nullptr},
                false);
        }
    }
    // For map splits the configured number replaces the counted one, even if no lap was used.
    if (map) {
        result.splitCount = m_input.mapSplitCount;
    }
    return result;
}

// Turns the by-lap order round: the outer loop takes a split number, the inner one collects that
// split from all laps. Cell 0 therefore carries the lap label, where AddSplitRowsByLap puts the
// split name.
void CChanRepModel::AddSplitRowsBySplitNumber(int t, CTLX& test, bool map, int splitCount) {
    ResetAccumulators();
    const CTLXGiroList* laps = test.GetLapList();
    if (laps == nullptr) {
        return;
    }
    const bool differences = Differences();
    const bool eachGroup =
        m_input.settings != nullptr && m_input.settings->GetViewStatisticsForEachSplitGroup();
    // For recorded splits all slots are tried and splitCount plays no part.
    const int numbers = map ? std::min(splitCount, m_input.mapSplitCount) : kMaxSplitSlots;
    bool firstRow = true;
    for (int n = 0; n < numbers; ++n) {
        int dataRows = 0;
        for (int i = 0; i < laps->GetCount(); ++i) {
            const CTLXGiro* lap = laps->GetAt(i);
            if (lap == nullptr || !IsListedLap(*lap) || !lap->HasSegment() ||
                (!map && !lap->HasSplit(n))) {
                continue;
            }
            // One title serves the whole test, so it is written with the first row found. For
            // recorded splits its text comes from that row's lap.
            if (firstRow) {
                if (map) {
                    AddTitleRows(t,
                                 test.GetMapLabel() + " " +
                                     lang::Text("Map Splits", kRowTextsTable, "MSG_SPLIT_MAP"),
                                 ChanRepRowKind::MapBlockTitle);
                } else {
                    AddTitleRows(t, lap->GetTestNameText(), ChanRepRowKind::BlockTitle);
                }
                firstRow = false;
            }
            // A split number gets its heading only when some lap has that split, so unused slots
            // leave no trace.
            if (dataRows == 0) {
                const std::string label =
                    map ? lap->GetMapSplitNameText(n) : lap->GetSplitNameText(n);
                AddRow(t, "------" + label + "------", ChanRepRowKind::SplitNumberTitle);
            }
            ++dataRows;
            ChanRepRow& row = AddRow(t, {}, ChanRepRowKind::Data);
            if (row.cells.size() < kLapEntries) {
                continue;
            }
            row.split = n;
            ChanRepCell* c = row.cells.data();
            c[0].text = lap->GetLapLabel(c[0].value);
            if (map) {
                c[1].text = lap->GetMapSplitTime(n, differences, c[1].value);
                c[2].text = lap->GetMapSplitDistance(n, differences, c[2].value);
            } else {
                c[1].text = lap->GetSplitTime(n, differences, c[1].value);
                c[2].text = lap->GetSplitDistance(n, differences, c[2].value);
            }
            Accumulate(1, c[1].value);
            Accumulate(2, c[2].value);
            FillChannelCells(
                row, t,
                {map ? SInterval::Kind::MapSector : SInterval::Kind::Split, lap, n, nullptr}, true);
        }
        if (dataRows > 1 && eachGroup && m_statisticsOn) {
            AddStatisticsRows(t);
            ResetAccumulators();
        }
    }
}

// Needs settings, which Build checks before calling. It works in two passes so that the by-lap
// blocks of all tests come before the first block by split number; numberSplits carries the
// decision from one pass to the other.
void CChanRepModel::AddSplitBlocks(const std::vector<int>& shownLaps, bool map) {
    ISalvaDatiRapportoMisure& s = *m_input.settings;
    const bool byLap =
        map ? s.GetViewMAPSplitGroupByTheSameLap() : s.GetViewTLXSplitGroupByTheSameLap();
    const bool byNumber = map ? s.GetViewMAPSplitGroupByTheSameSplitNumber()
                              : s.GetViewTLXSplitGroupByTheSameSplitNumber();
    std::vector<int> numberSplits(m_tests.size(), 0); // 0: no by-number block
    for (std::size_t t = 0; t < m_tests.size(); ++t) {
        CTLX& test = *m_tests[t];
        // The test's slot stays 0, so the second pass skips it as well.
        if (map && !test.HasMapSplits()) {
            continue;
        }
        // With a single lap, grouping by split number would give one row per heading, so the
        // by-lap block takes its place even if only grouping by number is switched on.
        if (byLap || (byNumber && shownLaps[t] == 1)) {
            const SBlockResult r = AddSplitRowsByLap(static_cast<int>(t), test, map);
            // After a by-lap block, the other grouping follows only for several laps and more than
            // one split. Two laps with four splits give 4 and a second block; one lap gives 0 and
            // none.
            numberSplits[t] = byLap && r.usedLaps > 1 ? r.splitCount : 0;
        } else {
            numberSplits[t] = 2;
        }
    }
    for (std::size_t t = 0; t < m_tests.size(); ++t) {
        if (byNumber && numberSplits[t] > 1) {
            AddSplitRowsBySplitNumber(static_cast<int>(t), *m_tests[t], map, numberSplits[t]);
        }
    }
}

// Fills the cells behind the three lap entries for one row of test t. A channel the test lacks, or
// a figure that cannot be computed, leaves its cell as AddRow made it. The lap cells are the
// caller's task.
void CChanRepModel::FillChannelCells(ChanRepRow& row, int t, const SInterval& interval,
                                     bool accumulate) {
    CTLX* test = m_tests[static_cast<std::size_t>(t)];
    struct SCachedExtreme {
        int channel = -1;
        bool ok = false;
        SExtreme extreme;
    };
    // Both caches last for one row, because a lookup depends on the row's interval. Minimum and
    // maximum have one each, so the average column between them does not push a result out. The
    // initial -1 matches no channel, as negative indices were skipped above.
    SCachedExtreme minCache;
    SCachedExtreme maxCache;
    for (std::size_t e = kLapEntries; e < m_entries.size() && e < row.cells.size(); ++e) {
        ColumnMisuraShown& entry = m_entries[e];
        ChanRepTestColumn& data = entry.tests[static_cast<std::size_t>(t)];
        if (data.channelIndex < 0) {
            continue;
        }
        // Set inside the loop, so a row is tied to a test and lap only if the test has at least
        // one of the channels shown.
        row.test = test;
        row.lap = interval.kind == SInterval::Kind::Segment
                      ? interval.n
                      : (interval.lap != nullptr ? interval.lap->GetIndex() : -1);
        row.bestLap = interval.lap != nullptr && interval.lap->IsBestLap();
        float value = 0.0F;
        const bool minimum = IsMinimumFamily(entry.kind);
        if (minimum || IsMaximumFamily(entry.kind)) {
            // The three sub-columns of an extreme share one lookup.
            SCachedExtreme& c = minimum ? minCache : maxCache;
            if (c.channel != data.channelIndex) {
                c.channel = data.channelIndex;
                c.ok = ComputeExtreme(*test, data.channelIndex, minimum, interval, c.extreme);
            }
            // A failed lookup is remembered too: value, time and distance of that extreme all stay
            // empty after one attempt.
            if (!c.ok) {
                continue;
            }
            value = IsTimeKind(entry.kind)       ? c.extreme.timeS
                    : IsDistanceKind(entry.kind) ? c.extreme.distance
                                                 : c.extreme.value;
        } else if (!Compute(*test, data.channelIndex, entry.kind, interval, value)) {
            continue;
        }
        ChanRepCell& cell = row.cells[e];
        cell.value = value;
        if (IsTimeKind(entry.kind)) {
            cell.text = FixedText(value) + " [s]";
        } else if (IsDistanceKind(entry.kind)) {
            // Without a distance table only the text is replaced; the cell's value is still set.
            cell.text = test->HasDistanceTable() ? test->FormatDistanceText(value) : "n/a";
        } else {
            cell.text = ChannelText(*test, data.channelIndex, value);
        }
        if (accumulate) {
            Accumulate(static_cast<int>(e), value);
        }
        // The scale belongs to the column entry, not to the row, so it goes on widening over all
        // blocks of the test until the next Build makes new entries.
        if (WidensScale(entry.kind)) {
            data.minimum = std::min(data.minimum, value);
            data.maximum = std::max(data.maximum, value);
        }
        if (entry.kind == ChanRepStatisticKind::Minimum ||
            entry.kind == ChanRepStatisticKind::Maximum) {
            cell.cellClass = ClassifyExtreme(entry, t, *test, data.channelIndex, value);
        }
    }
}

// Picks the source by interval kind. The meaning of n changes with it: the place in the lap list
// for a lap, the split number for a split or map sector. Split and MapSector need a lap and
// Segment needs a segment, as those pointers are used unchecked.
bool CChanRepModel::ComputeExtreme(const CTLX& test, int channel, bool minimum,
                                   const SInterval& interval, SExtreme& out) const {
    const CTLXGiro* lap = interval.lap;
    const int n = interval.n;
    float other = 0.0F;
    switch (interval.kind) {
    case SInterval::Kind::Lap:
        return minimum ? test.GetLapChannelMinimum(n, channel, -1, out.value, other, out.timeS,
                                                   out.distance, 0)
                       : test.GetLapChannelMaximum(n, channel, -1, out.value, other, out.timeS,
                                                   out.distance, 0);
    case SInterval::Kind::Split:
        // The split getters take value, time, distance and then the extra output, while the lap,
        // sector and segment getters have that output second. All are floats, so swapped arguments
        // would compile without complaint.
        return minimum ? lap->GetSplitMinimum(n, channel, out.value, out.timeS, out.distance, other,
                                              true)
                       : lap->GetSplitMaximum(n, channel, out.value, out.timeS, out.distance, other,
                                              true);
    case SInterval::Kind::MapSector:
        return minimum ? lap->GetMapSectorMinimum(n, channel, -1, out.value, other, out.timeS,
                                                  out.distance, true)
                       : lap->GetMapSectorMaximum(n, channel, -1, out.value, other, out.timeS,
                                                  out.distance, true);
    case SInterval::Kind::Segment: {
        // The segment's whole stretch, as its own statistics take it.
        const std::uint32_t start = interval.segment->GetStart();
        const std::uint32_t length = interval.segment->GetDuration();
        return minimum ? test.GetChannelMinimum(channel, -1, start, length, out.value, other,
                                                out.timeS, out.distance, 0)
                       : test.GetChannelMaximum(channel, -1, start, length, out.value, other,
                                                out.timeS, out.distance, 0);
    }
    }
    return false;
}

// Handles the four kinds that are no extreme. Any other kind gives false, and FillChannelCells
// then leaves the cell empty. Lap and segment must be set as for ComputeExtreme.
bool CChanRepModel::Compute(const CTLX& test, int channel, ChanRepStatisticKind kind,
                            const SInterval& interval, float& value) const {
    using K = ChanRepStatisticKind;
    const CTLXGiro* lap = interval.lap;
    const int n = interval.n;
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    // The segment pointer is null for the other kinds, so the bounds are read only here.
    if (interval.kind == SInterval::Kind::Segment) {
        start = interval.segment->GetStart();
        length = interval.segment->GetDuration();
    }
    switch (interval.kind) {
    case SInterval::Kind::Lap:
        switch (kind) {
        case K::Average:
            return test.GetLapChannelAverage(n, channel, value);
        case K::Integral:
            return test.GetLapChannelIntegral(n, channel, value);
        case K::AbsIntegral:
            return test.GetLapChannelAbsIntegral(n, channel, value);
        case K::Range:
            return test.GetLapChannelRange(n, channel, value);
        default:
            return false;
        }
    case SInterval::Kind::Split:
        switch (kind) {
        case K::Average:
            return lap->GetSplitAverage(n, channel, value);
        case K::Integral:
            return lap->GetSplitIntegral(n, channel, value);
        case K::AbsIntegral:
            return lap->GetSplitAbsIntegral(n, channel, value);
        case K::Range:
            return lap->GetSplitRange(n, channel, value);
        default:
            return false;
        }
    case SInterval::Kind::MapSector:
        switch (kind) {
        case K::Average:
            return lap->GetMapSectorAverage(n, channel, value);
        case K::Integral:
            return lap->GetMapSectorIntegral(n, channel, value);
        case K::AbsIntegral:
            return lap->GetMapSectorAbsIntegral(n, channel, value);
        case K::Range:
            return lap->GetMapSectorRange(n, channel, value);
        default:
            return false;
        }
    case SInterval::Kind::Segment:
        switch (kind) {
        case K::Average:
            return test.GetChannelAverage(channel, start, length, value);
        case K::Integral:
            return test.GetChannelIntegral(channel, start, length, value);
        case K::AbsIntegral:
            return test.GetChannelAbsIntegral(channel, start, length, value);
        case K::Range:
            return test.GetChannelRange(channel, start, length, value);
        default:
            return false;
        }
    }
    return false;
}

// Builds the class as a number: 2 if the value equals the test's stored extreme, plus 1 if it
// passes the alarm limit. With a stored maximum of 120 and a limit of 110, a cell of 120 gives 3,
// 115 gives 1 and 100 gives 0. The enumerators must keep these values for the cast to hold.
ChanRepCellClass CChanRepModel::ClassifyExtreme(const ColumnMisuraShown& entry, int t,
                                                const CTLX& test, int channel, float value) const {
    const ChanRepTestColumn& data = entry.tests[static_cast<std::size_t>(t)];
    const bool minimum = entry.kind == ChanRepStatisticKind::Minimum;
    int cls = value == (minimum ? data.minimum : data.maximum) ? 2 : 0;
    if (entry.measure != nullptr) {
        const std::string unit = test.GetChannelUnitText(channel);
        // The comparison is strict, so a value exactly on the limit raises no alarm. The limit is
        // requested with the channel's unit text, as the measure may cover tests that use
        // different units.
        if (minimum && entry.measure->GetMinAlarmEnabled() &&
            value < entry.measure->GetMinAlarm(unit)) {
            cls += 1;
        } else if (!minimum && entry.measure->GetMaxAlarmEnabled() &&
                   value > entry.measure->GetMaxAlarm(unit)) {
            cls += 1;
        }
    }
    return static_cast<ChanRepCellClass>(cls);
}

std::string CChanRepModel::ChannelText(const CTLX& test, int channel, float value) const {
    return base::FormatValue(test.GetChannelValueFormat(channel), static_cast<double>(value));
}

// Closes a block with four rows: minimum, maximum and average from the accumulators, and the
// deviation from a second pass over the block's rows. It must run while those rows are the last in
// m_rows and before the accumulators are reset.
void CChanRepModel::AddStatisticsRows(int t) {
    if (!m_statisticsOn) {
        return;
    }
    const std::size_t tn = static_cast<std::size_t>(t);
    // If the test has none of the channels shown, no statistics rows are added, not even for lap
    // time and distance.
    bool anyChannel = false;
    for (std::size_t e = kLapEntries; e < m_entries.size(); ++e) {
        anyChannel = anyChannel || m_entries[e].tests[tn].channelIndex >= 0;
    }
    if (!anyChannel) {
        return;
    }
    const std::size_t n = m_entries.size();
    int count = 0;
    for (std::size_t r = m_blockStart; r < m_rows.size(); ++r) {
        count += m_rows[r].IsDataRow() ? 1 : 0;
    }
    std::vector<float> minimum(n, 0.0F);
    std::vector<float> maximum(n, 0.0F);
    std::vector<float> average(n, 0.0F);
    std::vector<float> deviation(n, 0.0F);
    // Starts behind the label in entry 0. The test on count avoids a division by zero and keeps
    // the 1e28 start values off the report; an empty block shows zeros.
    for (std::size_t e = 1; e < n && count > 0; ++e) {
        minimum[e] = m_accMin[e];
        maximum[e] = m_accMax[e];
        average[e] = m_accSum[e] / static_cast<float>(count);
        // Sample deviation, divided by count - 1, so a single row keeps 0. For 10, 12 and 14 the
        // average is 12, the squares add up to 8, and the root of 8 / 2 is 2.
        if (count > 1) {
            double squares = 0.0;
            for (std::size_t r = m_blockStart; r < m_rows.size(); ++r) {
                if (m_rows[r].IsDataRow()) {
                    const double d = m_rows[r].cells[e].value - average[e];
                    squares += d * d;
                }
            }
            deviation[e] = static_cast<float>(std::sqrt(squares / (count - 1)));
        }
    }
    const CTLX& test = *m_tests[tn];
    const std::pair<const char*, const char*> titles[] = {
        {"Minimun", "XMSG_STATISTICS_MIN"},
        {"Maximum", "XMSG_STATISTICS_MAX"},
        {"Average", "XMSG_STATISTICS_AVG"},
        {"std Deviation", "XMSG_STATISTICS_SIGMA"}};
    // Must keep the order of titles, since k indexes both; the first two are the extremes, which
    // the formatting below treats apart.
    const std::vector<float>* values[] = {&minimum, &maximum, &average, &deviation};
    for (int k = 0; k < 4; ++k) {
        ChanRepRow& row = AddRow(t, lang::Text(titles[k].first, kRowTextsTable, titles[k].second),
                                 ChanRepRowKind::Data);
        row.cells[0].cellClass = ChanRepCellClass::Statistics;
        const bool extreme = k < 2;
        for (std::size_t e = 1; e < n; ++e) {
            const int channel = m_entries[e].tests[tn].channelIndex;
            // Entries 1 and 2 are lap time and distance and have no channel, so the channel test
            // applies from entry 3 on.
            if (e >= kLapEntries && channel < 0) {
                continue;
            }
            ChanRepCell& cell = row.cells[e];
            cell.cellClass = ChanRepCellClass::Statistics;
            cell.value = (*values[k])[e];
            // Time is shown as a lap time in all four rows. For the other entries the extremes use
            // the distance or channel format, while average and deviation get three fixed
            // decimals.
            if (e == 1) {
                cell.text = LapTimeOf(cell.value);
            } else if (!extreme) {
                cell.text = FixedText(cell.value);
            } else if (e == 2) {
                cell.text = test.FormatDistanceText(cell.value);
            } else {
                cell.text = ChannelText(test, channel, cell.value);
            }
        }
    }
    // Moves the block start past the four new rows, which are added as data rows too, so that they
    // lie outside the range a later count looks at.
    m_blockStart = m_rows.size();
}
