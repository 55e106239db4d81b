// The lap-times view's table: columns, rows, lap-time and difference bars, recorded splits with
// their statistics, the theoretical best lap, the differences from the best lap, and the value
// bars a click on a "histo" cell turns on and off.

#include "trackmap/splits/ui/CView_SplitFisici.h"

#include "app/core/IAnalysisViewDocument.h"
#include "controls/CXListCtrl.h"
#include "controls/CXTabCtrl.h"
#include "data/LapTimeText.h"
#include "data/TlxBlocks.h"
#include "platform/gdi/SystemLook.h"
#include "platform/listview/ListViewTypes.h"

#include <QFont>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kHistoSelectedText = RGB(0, 0, 255);
// FillTable finds the theoretical row and the difference rows by fixed offsets that count these
// four rows, so a different number here needs different offsets there.
constexpr int kStatisticsRows = 4;

// Minimum, maximum, average and standard deviation (divisor count - 1) of the values; the
// average is 0 without values, the deviation 0 below two.
struct SStatistics {
    // The start values lie far outside lap and split times in seconds, so the first value replaces
    // both. Without values they stay as they are, and Shown() then keeps the callers from writing
    // them.
    double minimum = 1.0e15;
    double maximum = -1.0e15;
    double average = 0.0;
    double deviation = 0.0;

    // Written only when both the average and the deviation are non-zero.
    [[nodiscard]] bool Shown() const { return average != 0.0 && deviation != 0.0; }
};

// Two passes: the first gives the extremes and the sum, the second the squared distances from the
// finished average. For 61, 62 and 63 the average is 62, the squares add up to 2, and 2 / (3 - 1)
// gives a deviation of 1.
SStatistics StatisticsOf(const std::vector<double>& values) {
    SStatistics s;
    double sum = 0.0;
    for (const double v : values) {
        s.minimum = v < s.minimum ? v : s.minimum;
        s.maximum = v > s.maximum ? v : s.maximum;
        sum += v;
    }
    if (!values.empty()) {
        s.average = sum / static_cast<double>(values.size());
    }
    // One value would make the divisor zero, so the deviation stays 0 and Shown() hides the whole
    // block. The same happens when the values are all equal.
    if (values.size() >= 2) {
        double squares = 0.0;
        for (const double v : values) {
            squares += (v - s.average) * (v - s.average);
        }
        s.deviation = std::sqrt(squares / static_cast<double>(values.size() - 1));
    }
    return s;
}

// Takes milliseconds and cuts the fraction off instead of rounding: 61234.9 is formatted as 61234.
// Zero and negative values are formatted as 0, which also keeps a negative double out of the
// unsigned conversion.
std::string LapTimeText(double ms) {
    std::string text;
    FormatLapTime(text, ms > 0.0 ? static_cast<std::uint32_t>(std::trunc(ms)) : 0u);
    return text;
}

} // namespace

// --- The tests -----------------------------------------------------------------------------------

CView_SplitFisici::STestLaps CView_SplitFisici::LapsOf(CTLX& test) const {
    STestLaps laps;
    laps.test = &test;
    // Two notions of best lap are kept side by side. bestLap marks the row and is the reference
    // for the lap-time gaps; the number and run from the extension find recordedBest, the
    // reference for the split differences.
    laps.bestLap = test.FindBestLapIndex(false);
    laps.bestNumber = test.GetExtension().GetBestOfficialLapNumber();
    laps.bestRun = test.GetExtension().GetBestOfficialRun();
    const std::vector<TlxLapRecord>& records = test.GetLapRecords();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TlxLapRecord& r = records[i];
        if (r.GetEnabled() == 0) {
            continue;
        }
        // The list holds indices into the lap records, not lap numbers. The split tables are
        // indexed by the same record index, so disabled laps leave holes in the sequence but never
        // shift a lookup.
        laps.laps.push_back(static_cast<int>(i));
        if (r.GetLapNumber() == laps.bestNumber && r.GetRunNumber() == laps.bestRun) {
            laps.recordedBest = static_cast<int>(i);
        }
    }
    laps.splits = test.GetMarkerSplitResults();
    return laps;
}

// A test selected by its tab is shown alone. Otherwise the result is empty unless a compare tab
// exists and the first tab is the current one; then the document's tests follow in document order,
// with null entries left out. The callers that walk rows rely on this order staying the same
// between calls.
std::vector<CTLX*> CView_SplitFisici::ShownTests() const {
    std::vector<CTLX*> tests;
    if (CTLX* selected = GetSelectedTabTest()) {
        tests.push_back(selected);
        return tests;
    }
    const IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr || m_compareTabCount == 0 || m_tabs == nullptr ||
        m_tabs->GetCurSel() != 0) {
        return tests;
    }
    for (int i = 0; i < document->GetTestCount(); ++i) {
        if (CTLX* test = document->GetTest(i)) {
            tests.push_back(test);
        }
    }
    return tests;
}

// More than a query: it runs ComputeRecordedSplitTimes on each shown test, and the results LapsOf
// picks up are replaced by that. A STestLaps taken earlier must not be used after this call.
// Without tests the answer is 0, which means no slot columns.
int CView_SplitFisici::GetMaxSplitCount() {
    int most = 0;
    for (CTLX* test : ShownTests()) {
        most = std::max(most, test->ComputeRecordedSplitTimes());
    }
    return most;
}

// --- Cells ---------------------------------------------------------------------------------------

int CView_SplitFisici::InsertRow(int row, const std::string& text, bool title) {
    const int item = m_list->InsertItemEx(row, QString::fromStdString(text), kBlack, kWhite, title);
    if (title) {
        (void)m_list->SetBold(item, 0, true);
    }
    return item;
}

void CView_SplitFisici::SetText(int row, int column, const std::string& text, COLORREF textColour,
                                bool bold) {
    // The split loops are bounded by a test's own slot count, while the columns come from the
    // slotCount given to FillTable. A cell beyond the last column is dropped here, so the callers
    // need no check of their own.
    if (column >= m_list->GetColumnCount()) {
        return;
    }
    (void)m_list->SetCellTextAndColours(row, column, QString::fromStdString(text), textColour,
                                        kWhite);
    (void)m_list->SetBold(row, column, bold);
}

// --- The table -----------------------------------------------------------------------------------

void CView_SplitFisici::FillTable(int slotCount) {
    // The order matters. Columns must exist before cells are written, the bars need the scales and
    // the colours of the finished lap rows, and the column fit measures texts that FillLapRows has
    // put in column 1.
    CreateColumns(slotCount);
    FillLapRows(slotCount);
    ComputeHistogramScales();
    FitLapTimeColumn();
    const std::vector<CTLX*> tests = ShownTests();
    if (CTLX* selected = GetSelectedTabTest()) {
        const STestLaps laps = LapsOf(*selected);
        // Rows 0 to 2 are the header, a blank row and the title, so laps start at row 3. With 5
        // laps they fill rows 3 to 7 and r is 8: statistics in 8 to 11, a blank row 12, a title
        // 13, the theoretical lap at r + 6 = 14, a blank row 15, a title 16 and the differences
        // from r + 9 = 17.
        FillLapTimeBars(3, laps);
        const int r = FillSplitCells(3, laps, true);
        if (slotCount > 0) {
            FillTheoreticalSplits(r + 6, slotCount, laps);
        }
        // Without slots FillLapRows leaves out the theoretical block and the difference rows move
        // up by two, but no difference cell is then written, because the test has no slots to
        // walk.
        FillDifferenceCells(r + 9, laps);
        return;
    }
    int row = 3;
    for (CTLX* test : tests) {
        const STestLaps laps = LapsOf(*test);
        FillLapTimeBars(row, laps);
        (void)FillSplitCells(row, laps, false);
        // The 2 covers the blank row after a test's laps and the title of the next test. A first
        // test with 4 laps fills rows 3 to 6, so the next one starts at 3 + 4 + 2 = 9.
        row += static_cast<int>(laps.laps.size()) + 2;
    }
}

void CView_SplitFisici::FitLapTimeColumn() {
    // The lap-time column is 60 wide unless a lap time in bold needs more: a time is never cut.
    QFont bold = m_list->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int widest = 0;
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        // Each row is measured in bold, whatever its own style, so the width also fits the row
        // marked best. A widest text of 40 keeps the column at 60; one of 55 gives 55 + 12 = 67.
        widest = std::max(widest, metrics.horizontalAdvance(m_list->GetItemText(row, 1)));
    }
    (void)m_list->SetColumnWidth(1, std::max(kLapTimeWidth, widest + kCellPadding));
}

void CView_SplitFisici::CreateColumns(int slotCount) {
    (void)m_list->DeleteAllItems();
    // Column 0 is deleted until none is left, since the remaining columns move down by one after
    // each deletion.
    while (m_list->GetColumnCount() > 0) {
        (void)m_list->DeleteColumn(0);
    }
    (void)m_list->InsertColumn(0, QString(), LVCFMT_LEFT, 100);
    (void)m_list->InsertColumn(1, QString(), LVCFMT_CENTER, kLapTimeWidth);
    (void)m_list->InsertColumn(2, QString(), LVCFMT_CENTER, 150);
    (void)m_list->InsertColumn(3, QString(), LVCFMT_CENTER, 180);
    for (int k = 0; k < slotCount; ++k) {
        (void)m_list->InsertColumn(kFirstSlotColumn + k, QString(), LVCFMT_CENTER, kHistoTextWidth);
    }
}

// Lays out the rows and writes labels, lap times and gaps; bars and split cells are added later by
// the other Fill methods, which compute their row numbers instead of searching. A row added or
// removed here must be matched in FillTable and in OnListClick.
void CView_SplitFisici::FillLapRows(int slotCount) {
    (void)m_list->DeleteAllItems();
    const char* table = "IDD_FORM_SPLITMAPPA";
    (void)InsertRow(0, Text("Run/Lap", table, "MSG_RUNLAP"), false);
    SetText(0, 0, Text("Run/Lap", table, "MSG_RUNLAP"), kBlack, true);
    SetText(0, 1, Text("LapTime", table, "MSG_LAPTIME"), kBlack, true);
    SetText(0, 2, Text("LapTime Histogram", table, "MSG_LAPTIME_HISTO"), kBlack, true);
    SetText(0, 3, Text("Differences previous lap", table, "MSG_DIFF_PREVIOUS"), kBlack, true);
    for (int k = 0; k < slotCount; ++k) {
        // Each slot column's header works as a switch: it starts unticked, in line with cells that
        // start as text, and OnListClick recognises it by this very text.
        const int column = kFirstSlotColumn + k;
        (void)m_list->SetCellTextAndColours(0, column, QString::fromStdString(m_histoText), kBlack,
                                            GetSysColor(COLOR_BTNFACE), kHistoSelectedText,
                                            GetSysColor(COLOR_BTNHIGHLIGHT));
        (void)m_list->SetCheckbox(0, column, 0);
    }
    (void)InsertRow(1, "", false);

    if (CTLX* selected = GetSelectedTabTest()) {
        const STestLaps laps = LapsOf(*selected);
        int row = 2;
        (void)InsertRow(
            row++, Text("Absolute split times", "APP_MESSAGES", "ID_MSGAPP_ABSOLUTESSPLITTIMES2"),
            true);
        row = FillTestLapRows(row, laps);
        FillLapStatistics(row, laps);
        row += kStatisticsRows;
        (void)InsertRow(row++, "", false);
        if (slotCount > 0) {
            (void)InsertRow(
                row++,
                Text("Theoretical best lap", "APP_MESSAGES", "ID_MSGAPP_THEORETICALBESTLAP2"),
                true);
            (void)InsertRow(row, "", false);
            // The theoretical row is labelled with the test's name in the best-split style,
            // because the times FillTheoreticalSplits puts there are the best splits.
            SetText(row, 0, selected->GetTestName(), m_settings.bestSplitColor,
                    m_settings.bestSplitBold);
            ++row;
        }
        (void)InsertRow(row++, "", false);
        (void)InsertRow(row++,
                        Text("Split time differences from best lap within test", "APP_MESSAGES",
                             "ID_MSGAPP_SLITDIFFWITHINTEST2"),
                        true);
        FillDifferenceRows(row, laps);
        return;
    }
    int row = 2;
    for (CTLX* test : ShownTests()) {
        const STestLaps laps = LapsOf(*test);
        (void)InsertRow(row++, test->GetTestName(), true);
        row = FillTestLapRows(row, laps);
        (void)InsertRow(row++, "", false);
    }
}

// Writes one row per enabled lap and returns the row after the last. Run 2, lap 5 is labelled " 2/
// 5", and " 2/ 5 (best)" with the default text if it is the best lap. The colour given to column 1
// is read again by FillLapTimeBars to pick the bar colour.
int CView_SplitFisici::FillTestLapRows(int row, const STestLaps& laps) {
    const std::string best = " (" + Text("best", "APP_MESSAGES", "ID_MSGAPP_BEST2") + ")";
    const std::vector<TlxLapRecord>& records = laps.test->GetLapRecords();
    for (const int lap : laps.laps) {
        const TlxLapRecord& r = records[static_cast<std::size_t>(lap)];
        std::string label =
            " " + std::to_string(r.GetRunNumber()) + "/ " + std::to_string(r.GetLapNumber());
        const bool isBest = lap == laps.bestLap;
        if (isBest) {
            label += best;
        }
        (void)InsertRow(row, "", false);
        const COLORREF colour = isBest ? m_settings.bestLapColor : kBlack;
        const bool bold = isBest && m_settings.bestLapBold;
        SetText(row, 0, label, colour, bold);
        SetText(row, 1, laps.test->GetLapTimeText(lap), colour, bold);
        ++row;
    }
    return row;
}

void CView_SplitFisici::FillLapStatistics(int row, const STestLaps& laps) {
    const char* table = "IDD_FORM_SPLITMAPPA";
    const std::string titles[kStatisticsRows] = {
        Text("minimum value", table, "MSG_MIN"), Text("maximum value", table, "MSG_MAX"),
        Text("average value", table, "MSG_MED"), Text("std deviation", table, "MSG_STDEV")};
    std::vector<double> times;
    const std::vector<TlxLapRecord>& records = laps.test->GetLapRecords();
    for (const int lap : laps.laps) {
        times.push_back(records[static_cast<std::size_t>(lap)].GetOfficialMs() / 1000.0);
    }
    const SStatistics s = StatisticsOf(times);
    const double values[kStatisticsRows] = {s.minimum, s.maximum, s.average, s.deviation};
    for (int i = 0; i < kStatisticsRows; ++i) {
        (void)InsertRow(row + i, "", false);
        // The four rows and their titles are written even when there is nothing to show, so that
        // the rows below keep their fixed distance from the laps.
        SetText(row + i, 0, titles[i], m_settings.statColor);
        if (s.Shown()) {
            SetText(row + i, 1, LapTimeText(values[i] * 1000.0), m_settings.statColor);
        }
    }
}

void CView_SplitFisici::FillDifferenceRows(int row, const STestLaps& laps) {
    const std::vector<TlxLapRecord>& records = laps.test->GetLapRecords();
    // Without a valid best lap the reference is 0, and each gap then equals the full lap time.
    const std::uint32_t bestMs =
        laps.bestLap >= 0 && static_cast<std::size_t>(laps.bestLap) < records.size()
            ? records[static_cast<std::size_t>(laps.bestLap)].GetOfficialMs()
            : 0;
    const std::string best = " (" + Text("best", "APP_MESSAGES", "ID_MSGAPP_BEST2") + ")";
    for (const int lap : laps.laps) {
        const TlxLapRecord& r = records[static_cast<std::size_t>(lap)];
        const bool isBest = lap == laps.bestLap;
        std::string label =
            " " + std::to_string(r.GetRunNumber()) + "/ " + std::to_string(r.GetLapNumber());
        if (isBest) {
            label += best;
        }
        const std::uint32_t t = r.GetOfficialMs();
        // The times are unsigned, so the smaller one is subtracted from the larger and the sign is
        // written as text. Against a best of 60500, a lap of 61000 gives the text for 500 ms, and
        // one of 60000 gives the same text with a minus in front.
        const std::string gap =
            t < bestMs ? "-" + LapTimeText(bestMs - t) : LapTimeText(t - bestMs);
        (void)InsertRow(row, "", false);
        const COLORREF colour = isBest ? m_settings.bestLapColor : kBlack;
        const bool bold = isBest && m_settings.bestLapBold;
        SetText(row, 0, label, colour, bold);
        SetText(row, 1, gap, colour, bold);
        ++row;
    }
}

// One scale serves all shown tests, so their bars can be compared. Laps of 60000, 61000 and 65000
// ms give a margin of 5000 / 10 = 500, hence bottom 59500 and top 65500; the gaps of 1 s and 4 s
// give a half range of 4 * 1.1 = 4.4.
void CView_SplitFisici::ComputeHistogramScales() {
    m_scale = {};
    std::uint32_t longest = 0;
    std::uint32_t shortest = 0xFFFFFFFFu;
    float dMax = 0.0F;
    float dMin = 0.0F;
    bool any = false;
    for (CTLX* test : ShownTests()) {
        const std::vector<TlxLapRecord>& records = test->GetLapRecords();
        const STestLaps laps = LapsOf(*test);
        for (std::size_t i = 0; i < laps.laps.size(); ++i) {
            const std::uint32_t t = records[static_cast<std::size_t>(laps.laps[i])].GetOfficialMs();
            longest = std::max(longest, t);
            shortest = std::min(shortest, t);
            any = true;
            // The gap is taken to the previous enabled lap of the same test; a test's first lap
            // has none, so gaps never run from one test into the next.
            if (i > 0) {
                const std::uint32_t previous =
                    records[static_cast<std::size_t>(laps.laps[i - 1])].GetOfficialMs();
                // The subtraction is done in double because a faster lap would wrap around in
                // unsigned arithmetic.
                const float g = static_cast<float>(static_cast<double>(t) - previous) / 1000.0F;
                dMax = std::max(dMax, g);
                dMin = std::min(dMin, g);
            }
        }
    }
    // Without laps the scale stays all zero, and the start value of shortest never reaches the
    // margin calculation.
    if (!any) {
        return;
    }
    const std::uint32_t c = (longest - shortest) / 10;
    m_scale.top = longest + c;
    // The margin is taken off only when it is smaller than the shortest time, which keeps the
    // unsigned result from wrapping.
    m_scale.bottom = c < shortest ? shortest - c : shortest;
    dMax *= 1.1F;
    dMin *= 1.1F;
    m_scale.differenceRange = std::max(std::fabs(dMax), std::fabs(dMin));
}

void CView_SplitFisici::FillLapTimeBars(int firstRow, const STestLaps& laps) {
    const std::vector<TlxLapRecord>& records = laps.test->GetLapRecords();
    const float x = m_scale.differenceRange;
    int row = firstRow;
    for (std::size_t i = 0; i < laps.laps.size(); ++i, ++row) {
        const int lap = laps.laps[i];
        const std::uint32_t t = records[static_cast<std::size_t>(lap)].GetOfficialMs();
        const QString text = QString::fromStdString(laps.test->GetLapTimeText(lap));
        (void)m_list->SetCellText(row, 2, text);
        // The best lap is recognised by the text colour of column 1, so FillTestLapRows must have
        // run first with the same settings.
        const COLORREF bar = m_list->GetCellTextColour(row, 1) == m_settings.bestLapColor
                                 ? m_settings.istoForegroundPositiveColor
                                 : m_settings.istoForegroundNegativeColor;
        (void)m_list->SetProgress(row, 2, true, text, bar, m_settings.istoBackgroundColor);
        // Laps all of one time leave the scale without width: every bar stands at 0 %.
        int percent = 0;
        if (m_scale.top > m_scale.bottom) {
            // With bottom 59500 and top 65500, a lap of 61000 stands at 1500 * 100 / 6000 = 25 %.
            // The signed 64-bit type leaves room for the multiplication by 100.
            percent = static_cast<int>((static_cast<std::int64_t>(t) - m_scale.bottom) * 100 /
                                       (static_cast<std::int64_t>(m_scale.top) - m_scale.bottom));
        }
        (void)m_list->UpdateProgress(row, 2, percent);
        if (i == 0) {
            continue;
        }
        const std::uint32_t previous =
            records[static_cast<std::size_t>(laps.laps[i - 1])].GetOfficialMs();
        (void)m_list->SetValueBar(row, 3, -x, x, 1, "%.1f", m_settings.istoForegroundPositiveColor,
                                  m_settings.istoForegroundNegativeColor,
                                  m_settings.istoBackgroundColor);
        (void)m_list->SetCellValue(row, 3,
                                   static_cast<float>(static_cast<double>(t) - previous) / 1000.0F);
    }
}

int CView_SplitFisici::FillSplitCells(int firstRow, const STestLaps& laps, bool withStatistics) {
    const CTLX::SSplitResults& r = laps.splits;
    const int slotsPerLap = r.slotCount;
    int row = firstRow;
    for (const int lap : laps.laps) {
        float running = 0.0F;
        for (int k = 0; k < kSlotColumns && k < slotsPerLap; ++k) {
            // The times lie lap after lap, slotsPerLap to each: with 6 slots, slot 2 of record 3
            // is cell 3 * 6 + 2 = 20. Once a cell is past the end, the lap's later slots are too,
            // so the loop stops.
            const std::size_t cell = static_cast<std::size_t>(lap) * slotsPerLap + k;
            if (cell >= r.times.size()) {
                break;
            }
            const float v = r.times[cell];
            // A negative time means the lap has no split in this slot. The cell stays blank and
            // the running sum is not touched.
            if (v < 0.0F) {
                continue;
            }
            running += v;
            // The mark always goes by the split's own time, even when logic 1 shows the running
            // sum. The comparison is exact, so laps that tie for the best are all marked.
            const bool best = static_cast<std::size_t>(k) < r.best.size() && v == r.best[k].time;
            SetText(row, kFirstSlotColumn + k,
                    splits::FormatSecondsWithUnit(m_settings.logic == 1 ? running : v),
                    best ? m_settings.bestSplitColor : kBlack, best && m_settings.bestSplitBold);
        }
        ++row;
    }
    if (withStatistics) {
        FillSplitStatistics(firstRow, laps);
    }
    return row;
}

void CView_SplitFisici::FillSplitStatistics(int firstRow, const STestLaps& laps) {
    const CTLX::SSplitResults& r = laps.splits;
    const int slotsPerLap = r.slotCount;
    // These are the rows FillLapStatistics has already inserted straight after the laps; only the
    // slot cells are added here.
    const int statisticsRow = firstRow + static_cast<int>(laps.laps.size());
    for (int k = 0; k < kSlotColumns && k < slotsPerLap; ++k) {
        std::vector<double> values;
        for (const int lap : laps.laps) {
            float running = 0.0F;
            float v = -1.0F;
            // After the loop v is the lap's time in slot k itself and running the sum of its timed
            // slots up to k. For splits of 10 and 12 s, slot 1 yields 12, or 22 with logic 1. A
            // lap without a split in slot k is left out of that slot's statistics.
            for (int j = 0; j <= k; ++j) {
                const std::size_t cell = static_cast<std::size_t>(lap) * slotsPerLap + j;
                v = cell < r.times.size() ? r.times[cell] : -1.0F;
                if (v >= 0.0F) {
                    running += v;
                }
            }
            if (v >= 0.0F) {
                values.push_back(m_settings.logic == 1 ? running : v);
            }
        }
        const SStatistics s = StatisticsOf(values);
        if (!s.Shown()) {
            continue;
        }
        const double shown[kStatisticsRows] = {s.minimum, s.maximum, s.average, s.deviation};
        for (int i = 0; i < kStatisticsRows; ++i) {
            SetText(statisticsRow + i, kFirstSlotColumn + k, splits::FormatSeconds(shown[i]),
                    m_settings.statColor);
        }
    }
}

// Adds up the best time of each slot and writes the total as a lap time in column 1. Bests of
// 10.5, 12.25 and 11 s give 33.75 s, passed on as 33750 ms; with logic 1 the slot cells read 10.5,
// 22.75 and 33.75.
void CView_SplitFisici::FillTheoreticalSplits(int row, int slotCount, const STestLaps& laps) {
    const CTLX::SSplitResults& r = laps.splits;
    float sum = 0.0F;
    for (int k = 0; k < slotCount && static_cast<std::size_t>(k) < r.best.size(); ++k) {
        const float h = r.best[static_cast<std::size_t>(k)].time;
        sum += h;
        if (h <= 0.0F) {
            continue;
        }
        SetText(row, kFirstSlotColumn + k,
                splits::FormatSecondsWithUnit(m_settings.logic == 1 ? sum : h),
                m_settings.bestSplitColor, m_settings.bestSplitBold);
    }
    SetText(row, 1, LapTimeText(static_cast<double>(sum) * 1000.0), m_settings.bestSplitColor,
            m_settings.bestSplitBold);
}

void CView_SplitFisici::FillDifferenceCells(int firstRow, const STestLaps& laps) {
    const CTLX::SSplitResults& r = laps.splits;
    const int slotsPerLap = r.slotCount;
    const std::vector<TlxLapRecord>& records = laps.test->GetLapRecords();
    int row = firstRow;
    for (const int lap : laps.laps) {
        const TlxLapRecord& record = records[static_cast<std::size_t>(lap)];
        const bool recordedBest =
            record.GetLapNumber() == laps.bestNumber && record.GetRunNumber() == laps.bestRun;
        float running = 0.0F;
        for (int k = 0; k < kSlotColumns && k < slotsPerLap; ++k) {
            const std::size_t cell = static_cast<std::size_t>(lap) * slotsPerLap + k;
            // A slot that the lap or the best lap has no split in has no difference.
            const std::size_t bestCell =
                static_cast<std::size_t>(std::max(laps.recordedBest, 0)) * slotsPerLap + k;
            const bool bothTimed =
                cell < r.times.size() && r.times[cell] >= 0.0F &&
                (laps.recordedBest < 0 || (bestCell < r.times.size() && r.times[bestCell] >= 0.0F));
            const float e = bothTimed && cell < r.deltas.size() ? r.deltas[cell] : 0.0F;
            if (e == 0.0F) {
                continue;
            }
            // The reference lap gets a slash in place of a number, since its differences would be
            // from itself.
            if (recordedBest) {
                SetText(row, kFirstSlotColumn + k, "/", kBlack);
                continue;
            }
            float value = e;
            if (laps.recordedBest >= 0) {
                // Taking off the recorded best lap's own delta makes that lap the reference: a
                // delta of 0.5 against its 0.25 is shown as 0.25. Without a recorded best lap the
                // stored delta is shown unchanged.
                value = e - (bestCell < r.deltas.size() ? r.deltas[bestCell] : 0.0F);
            }
            running += value;
            SetText(row, kFirstSlotColumn + k,
                    splits::FormatSecondsWithUnit(m_settings.logic == 1 ? running : value), kBlack);
        }
        ++row;
    }
}

// --- Value bars ----------------------------------------------------------------------------------

void CView_SplitFisici::OnListClick(int item, int subItem) {
    if (m_list->GetItemCount() == 0 || item != 0 || subItem < kFirstSlotColumn) {
        return;
    }
    // The header text is the test for a switch cell, so a click on a header cell with another text
    // does nothing.
    if (m_list->GetItemText(0, subItem)
            .compare(QString::fromStdString(m_histoText), Qt::CaseInsensitive) != 0) {
        return;
    }
    const bool checked = m_list->GetCheckbox(0, subItem) == 1;
    if (CTLX* selected = GetSelectedTabTest()) {
        (void)SetHistogramBars(3, subItem, LapsOf(*selected), checked);
        return;
    }
    int row = 3;
    for (CTLX* test : ShownTests()) {
        // SetHistogramBars returns the row after the test's last lap; 2 more skip the blank row
        // and the next title, the same step FillTable uses.
        row = SetHistogramBars(row, subItem, LapsOf(*test), checked) + 2;
    }
}

// Switches one column for one test's lap rows only; statistics, theoretical and difference rows
// keep their text. The numbers are taken from the list's cells, not from the split results, so
// both directions work on what the column holds, running sums included.
int CView_SplitFisici::SetHistogramBars(int firstRow, int column, const STestLaps& laps,
                                        bool checked) {
    const int lastRow = firstRow + static_cast<int>(laps.laps.size());
    const std::vector<double> values = splits::ColumnNumbers(*m_list, column, firstRow, lastRow);
    const auto bestSplit = [this, column](int row) {
        return splits::IsBestSplitCell(*m_list, row, column, m_settings.bestSplitColor,
                                       m_settings.istoForegroundPositiveColor);
    };
    if (!checked) {
        (void)m_list->SetColumnWidth(column, kHistoTextWidth);
        for (int row = firstRow; row < lastRow; ++row) {
            // The best mark and the value are both taken before the bar is deleted, because the
            // bar's colour is one of the two colours the mark is judged by.
            const bool marked = bestSplit(row);
            const double value = values[static_cast<std::size_t>(row - firstRow)];
            (void)m_list->DeleteProgress(row, column);
            // Rows without a positive value get no text back, so a lap with no split in this slot
            // stays blank.
            if (value > 0.0) {
                (void)m_list->SetCellTextAndColours(
                    row, column, QString::fromStdString(splits::FormatSecondsWithUnit(value)),
                    marked ? m_settings.bestSplitColor : kBlack, kWhite);
            }
        }
        return lastRow;
    }
    (void)m_list->SetColumnWidth(column, kHistoBarWidth);
    splits::SetValueBars(*m_list, column, firstRow, values, splits::BarScaleOf(values),
                         [&](int row) -> splits::BarColours {
                             return {bestSplit(row) ? m_settings.istoForegroundPositiveColor
                                                    : m_settings.istoForegroundNegativeColor,
                                     m_settings.istoBackgroundColor};
                         });
    return lastRow;
}
