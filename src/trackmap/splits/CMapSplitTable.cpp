/*
 * Builds the rows of a split table as text cells with mark bits, for one test or for several side
 * by side. Each fill call clears the rows and appends them in display order: headers, titles, lap
 * rows, then summaries. Column 0 holds the test or title text, column 1 the run and lap, segment j
 * sits in column j + 2, and column n + 2 takes the lap time. Times stay in ms for comparing and
 * totalling, and become seconds only for display. The compare table takes its best times from
 * m_best, so ComputeBestSplits has to run before FillCompareTable.
 */
#include "trackmap/splits/CMapSplitTable.h"

#include "data/LapTimeText.h"
#include "platform/lang/LanguageLibrary.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {

// Start values of the comparisons; they never reach a cell.
constexpr float kUntimedBest = 1.0e15F;
constexpr float kMinimumStart = 1.0e14F;
constexpr float kMaximumStart = -1.0e8F;

// "%.3f" whatever the user's locale.
std::string Format3(double value) {
    // The largest float needs 39 digits, a point, three decimals and perhaps a sign, so 64
    // characters hold any finite value that began as a float.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, 3);
    // to_chars writes no terminating zero, so the string is cut at result.ptr.
    return std::string(buffer.data(), result.ptr);
}

std::string LapTimeText(double ms) {
    std::string text;
    // Fractions of a ms are dropped, not rounded: 83456.9 gives 83456. Zero and negative input
    // give 0, which also avoids casting a negative double to an unsigned type, an undefined
    // conversion.
    FormatLapTime(text, ms > 0.0 ? static_cast<std::uint32_t>(std::trunc(ms)) : 0u);
    return text;
}

std::string Text(const char* defaultText, const char* table, const char* key) {
    std::array<char, 256> buffer{};
    return _LANG_String_Get(1, buffer.data(), defaultText, table, key, 10);
}

// The running sum of one row's display values in cumulative mode.
class RowValues {
public:
    explicit RowValues(bool cumulative) : m_cumulative(cumulative) {}
    // With 30.1 and then 25.2 the calls return 30.1 and 55.3 in cumulative mode, 30.1 and 25.2
    // otherwise. The sum grows only when called, so a caller that skips a segment carries the
    // earlier sum on to the next one. Each display row, or pair of rolling rows, needs its own
    // object.
    float Next(float seconds) {
        m_sum = m_cumulative ? m_sum + seconds : seconds;
        return m_sum;
    }

private:
    bool m_cumulative;
    float m_sum = 0.0F;
};

} // namespace

// The segment kinds fix the column count and the mode fixes how values add up. Neither can be
// changed afterwards, and the texts are looked up only here, so a change of map, mode or language
// needs a new table.
CMapSplitTable::CMapSplitTable(std::vector<Kind> kinds, bool cumulative)
    : m_kinds(std::move(kinds)), m_cumulative(cumulative) {
    m_texts.histo = Text("histo", "IDD_FORM_SPLITMAPPA", "MSG_HISTO");
    m_texts.absolute =
        Text("Absolute split times", "APP_MESSAGES", "ID_MSGAPP_ABSOLUTESSPLITTIMES2");
    m_texts.best = Text("best", "APP_MESSAGES", "ID_MSGAPP_BEST2");
    m_texts.run = Text("run", "MSG_TABLE", "MSG_RUN");
    m_texts.lap = Text("lap", "MSG_TABLE", "MSG_LAP");
    m_texts.minimum = Text("minimum value", "IDD_FORM_SPLITMAPPA", "MSG_MIN");
    m_texts.maximum = Text("maximum value", "IDD_FORM_SPLITMAPPA", "MSG_MAX");
    m_texts.average = Text("average value", "IDD_FORM_SPLITMAPPA", "MSG_MED");
    m_texts.deviation = Text("std deviation", "IDD_FORM_SPLITMAPPA", "MSG_STDEV");
    m_texts.theoretical =
        Text("Theoretical best lap", "APP_MESSAGES", "ID_MSGAPP_THEORETICALBESTLAP2");
    m_texts.rolling = Text("Best rolling lap", "APP_MESSAGES", "ID_MSGAPP_BESTROLLINGLAP2");
    m_texts.differences = Text("Split time differences from best lap within test", "APP_MESSAGES",
                               "ID_MSGAPP_SLITDIFFWITHINTEST2");
}

// --- Inputs --------------------------------------------------------------------------------------

bool CMapSplitTable::IsTimed(const SMapSplitInput& test, int lap) {
    // A negative lap wraps to a huge index here, and the test below rejects it. A timing array
    // shorter than the laps makes the surplus laps untimed, so a test without split results has no
    // timed lap at all.
    const auto i = static_cast<std::size_t>(lap);
    if (lap < 0 || i >= test.laps.size() || i >= test.timing.size()) {
        return false;
    }
    return test.laps[i].enabled != 0 && test.laps[i].durationMs != 0 && test.timing[i] == 1;
}

int CMapSplitTable::FindBestLap(SMapSplitInput& test) {
    if (test.laps.empty()) {
        return -1;
    }
    // The lap number is signed and the reference's is read unsigned: a reference of -1 matches
    // no lap.
    const int referenceLap = static_cast<std::uint16_t>(test.bestLapNumber);
    const auto referenceRun = static_cast<std::uint16_t>(test.bestLapRun);
    // Run and lap number must both match, because lap numbers alone may repeat between runs; the
    // first match wins.
    for (std::size_t i = 0; i < test.laps.size(); ++i) {
        if (test.laps[i].runNumber == referenceRun && test.laps[i].lapNumber == referenceLap) {
            return static_cast<int>(i);
        }
    }
    test.bestLapNumber = test.laps.front().lapNumber;
    return 0;
}

// Cells lie lap by lap: with 10 segments, lap 2 and segment 3 read index 23. The stride is this
// table's own segment count, so the times must have been computed for the same number of segments.
// A cell past the end reads as 0, the value that stands for no time.
float CMapSplitTable::Time(const SMapSplitInput& test, int lap, int segment) const {
    const std::size_t cell =
        static_cast<std::size_t>(lap) * m_kinds.size() + static_cast<std::size_t>(segment);
    return cell < test.times.size() ? test.times[cell] : 0.0F;
}

std::string CMapSplitTable::RunLapText(const SMapSplitLap& lap) const {
    return m_texts.run + " " + std::to_string(lap.runNumber) + " " + m_texts.lap + " " +
           std::to_string(lap.lapNumber);
}

// Whether an entry is added depends on the tests and not on the segment, so m_best ends up either
// empty or with one entry per segment in map order. FillCompareTable relies on that to use the
// index as the segment number.
void CMapSplitTable::ComputeBestSplits(const std::vector<const SMapSplitInput*>& tests) {
    m_best.clear();
    for (std::size_t j = 0; j < m_kinds.size(); ++j) {
        bool found = false;
        SBestSplitAll candidate;
        for (std::size_t k = 0; k < tests.size(); ++k) {
            const SMapSplitInput* test = tests[k];
            if (test == nullptr || !test->hasDistanceTable) {
                continue;
            }
            // A test with no entry for the segment takes part with the default start value. If no
            // test timed the segment, that value stays in the entry and later shows it as untimed.
            const SMapSplitInput::SBest best =
                j < test->bestSplits.size() ? test->bestSplits[j] : SMapSplitInput::SBest{};
            // The strict comparison keeps the earlier test on a tie: 31200, 31200 and 30950 pick
            // the third test, while 31200 and 31200 alone pick the first. The stored test index
            // counts skipped and null tests too, so it is valid in the caller's list.
            if (!found || best.timeMs < candidate.timeMs) {
                candidate = {static_cast<int>(k), best.lap, best.timeMs};
                found = true;
            }
        }
        if (found) {
            m_best.push_back(candidate);
        }
    }
}

// --- Rows ----------------------------------------------------------------------------------------

CMapSplitTable::SRow& CMapSplitTable::AddRow() {
    // The returned reference lasts only until the next AddRow, since growing m_rows may move the
    // rows. Finish one row before adding another, or go back to it by index.
    SRow& row = m_rows.emplace_back();
    row.cells.resize(static_cast<std::size_t>(GetColumnCount()));
    return row;
}

void CMapSplitTable::AddTitle(const std::string& text) {
    SRow& row = AddRow();
    row.title = true;
    row.cells[0] = {text, kTitle};
}

void CMapSplitTable::AddHeaderRows() {
    SRow& numbers = AddRow();
    // Both corner kinds share one counter and straights don't use it up: Straight, CornerPlus,
    // CornerMinus, Straight, CornerPlus shows blank, 1, 2, blank, 3.
    int corner = 1;
    for (std::size_t j = 0; j < m_kinds.size(); ++j) {
        SCell& cell = numbers.cells[j + 2];
        // A kind outside the three values matches no case and leaves its cell empty and unmarked,
        // without taking a corner number.
        switch (m_kinds[j]) {
        case Kind::Straight:
            cell.marks = kStraight;
            break;
        case Kind::CornerPlus:
            cell = {std::to_string(corner++), kCornerPlus};
            break;
        case Kind::CornerMinus:
            cell = {std::to_string(corner++), kCornerMinus};
            break;
        }
    }
    // From here on the numbers reference may no longer be valid, because this call can move the
    // rows.
    SRow& histo = AddRow();
    for (std::size_t j = 0; j < m_kinds.size(); ++j) {
        histo.cells[j + 2] = {m_texts.histo, kHisto};
    }
}

// bestTimes: the times that earn the best-split mark, one per segment (a missing one leaves the
// cell empty).
void CMapSplitTable::AddLapRow(const SMapSplitInput& test, int lap, int best, bool withRolling,
                               const std::vector<float>* bestTimes) {
    const int n = GetSegmentCount();
    const SMapSplitLap& record = test.laps[static_cast<std::size_t>(lap)];
    const unsigned bestMark = lap == best ? kBestLap : kNone;
    SRow& row = AddRow();
    row.cells[0] = {lap == best ? test.testName + " (" + m_texts.best + ")" : test.testName,
                    bestMark};
    row.cells[1] = {RunLapText(record), bestMark};
    const std::int64_t g = test.rollingStart;
    RowValues values(m_cumulative);
    for (int j = 0; j < n; ++j) {
        const float s = Time(test, lap, j);
        // The skip comes before values.Next, so an untimed segment adds nothing to the running
        // sum. With bestTimes empty, every segment cell stays blank while the name, the run and
        // lap and the lap time are still shown.
        if (s == 0.0F || bestTimes == nullptr || static_cast<std::size_t>(j) >= bestTimes->size()) {
            continue;
        }
        SCell& cell = row.cells[static_cast<std::size_t>(j) + 2];
        cell.text = Format3(values.Next(s / 1000.0F));
        // The rolling lap covers n consecutive cells and may cross from one lap into the next.
        // With n = 10 and a start of 27 it covers 27 to 36: segments 7 to 9 of lap 2 and 0 to 6 of
        // lap 3.
        const std::int64_t index = static_cast<std::int64_t>(lap) * n + j;
        if (withRolling && g >= 0 && index >= g && index <= g + n - 1) {
            cell.marks |= kRollingLap;
        }
        // Compared in ms before dividing or summing, so the same cells are marked in both display
        // modes. Laps that tie for the best are all marked.
        if (s == (*bestTimes)[static_cast<std::size_t>(j)]) {
            cell.marks |= kBestSplit;
        }
    }
    // Without rolling marks, as in the compare table, the lap time is shown but carries no
    // best-lap mark.
    row.cells[static_cast<std::size_t>(n) + 2] = {record.lapTimeText, withRolling ? bestMark : 0u};
}

void CMapSplitTable::AddStatistics(const SMapSplitInput& test) {
    const int n = GetSegmentCount();
    const int laps = static_cast<int>(test.laps.size());
    const std::array<const std::string*, 4> titles{&m_texts.minimum, &m_texts.maximum,
                                                   &m_texts.average, &m_texts.deviation};
    // The four rows by index: adding a row may move the others.
    const std::size_t firstRow = m_rows.size();
    for (const std::string* title : titles) {
        AddRow().cells[0] = {*title, kStatistic};
    }
    // One slot per lap, kept across the segment loop: in cumulative mode it holds that lap's
    // running sum. Moving it inside the loop would turn cumulative statistics into plain ones.
    std::vector<float> x(static_cast<std::size_t>(laps), 0.0F);
    for (int j = 0; j < n; ++j) {
        float minimum = kMinimumStart;
        float maximum = kMaximumStart;
        double sum = 0.0;
        int m = 0;
        for (int i = 0; i < laps; ++i) {
            const SMapSplitLap& lap = test.laps[static_cast<std::size_t>(i)];
            const float s = Time(test, i, j);
            // Minimum, maximum and average take each enabled lap with a duration and a time for
            // this segment. The deviation loop below instead takes the laps that IsTimed accepts,
            // so the two counts m and k can differ.
            if (lap.enabled == 0 || lap.durationMs == 0 || s == 0.0F) {
                continue;
            }
            float& xi = x[static_cast<std::size_t>(i)];
            xi = m_cumulative ? s / 1000.0F + xi : s / 1000.0F;
            minimum = xi < minimum ? xi : minimum;
            maximum = xi > maximum ? xi : maximum;
            sum += xi;
            ++m;
        }
        if (m == 0) {
            continue; // no contribution: the four cells stay empty
        }
        // m is at least 1 here, so the division is defined.
        const double average = sum / m;
        double q = 0.0;
        int k = 0;
        for (int i = 0; i < laps; ++i) {
            if (IsTimed(test, i)) {
                const double d = x[static_cast<std::size_t>(i)] - average;
                q += d * d;
                ++k;
            }
        }
        // Sample deviation, dividing by k - 1: values 10, 12 and 14 around 12 give q = 8 and k =
        // 3, so the square root of 4, which is 2. A single lap would divide by zero and shows 0
        // instead.
        const double deviation = k >= 2 ? std::sqrt(q / (k - 1)) : 0.0;
        const std::array<double, 4> values{minimum, maximum, average, deviation};
        for (std::size_t r = 0; r < values.size(); ++r) {
            m_rows[firstRow + r].cells[static_cast<std::size_t>(j) + 2] = {Format3(values[r]),
                                                                           kStatistic};
        }
    }
}

// Shows the rolling lap on two rows, one for the lap it starts in and one for the lap after. The
// caller must have checked that rollingStart is not negative and that there is at least one
// segment, since both divisions below depend on it.
void CMapSplitTable::AddRollingRows(const SMapSplitInput& test, bool marked) {
    const int n = GetSegmentCount();
    const int laps = static_cast<int>(test.laps.size());
    // With n = 10 and a start of 27, rl is 2 and rs is 7: the first row shows segments 7 to 9 of
    // lap 2 and the second shows 0 to 6 of lap 3.
    const int rl = test.rollingStart / n;
    const int rs = test.rollingStart % n;
    const unsigned mark = marked ? kRollingLap : kNone;
    // Shared by both rows, so a cumulative sum runs on from the first row into the second, as does
    // totalMs.
    RowValues values(m_cumulative);
    float totalMs = 0.0F;
    const auto fill = [&](SRow& row, int lap, int from, int to) {
        row.cells[0].text = test.testName;
        // A lap outside the list leaves a row with the test name only and adds nothing to the
        // total.
        if (lap < 0 || lap >= laps) {
            return;
        }
        row.cells[1].text = RunLapText(test.laps[static_cast<std::size_t>(lap)]);
        for (int j = from; j < to; ++j) {
            const float s = Time(test, lap, j);
            row.cells[static_cast<std::size_t>(j) + 2] = {Format3(values.Next(s / 1000.0F)), mark};
            totalMs += s;
        }
    };
    fill(AddRow(), rl, rs, n);
    SRow& b = AddRow();
    fill(b, rl + 1, 0, rs);
    // The total goes on the second row, once both parts have been added.
    b.cells[static_cast<std::size_t>(n) + 2].text = LapTimeText(totalMs);
}

// --- Tables --------------------------------------------------------------------------------------

void CMapSplitTable::FillSplitTable(SMapSplitInput& test) {
    m_rows.clear();
    const int n = GetSegmentCount();
    if (n == 0) {
        return;
    }
    AddHeaderRows();
    AddTitle(m_texts.absolute);
    // This may change test.bestLapNumber, which is why the test is not const; the caller can then
    // store the new reference.
    const int best = FindBestLap(test);
    // Segments beyond the end of bestSplits keep the start value and so count as untimed.
    std::vector<float> bestTimes(static_cast<std::size_t>(n), kUntimedBest);
    for (std::size_t j = 0; j < bestTimes.size() && j < test.bestSplits.size(); ++j) {
        bestTimes[j] = test.bestSplits[j].timeMs;
    }
    const int laps = static_cast<int>(test.laps.size());
    for (int i = 0; i < laps; ++i) {
        if (IsTimed(test, i)) {
            AddLapRow(test, i, best, true, &bestTimes);
        }
    }
    AddStatistics(test);

    AddTitle(m_texts.theoretical);
    SRow& theory = AddRow();
    theory.cells[0] = {test.testName, kBestSplit};
    theory.cells[1] = {m_texts.best, kBestSplit};
    RowValues values(m_cumulative);
    float totalMs = 0.0F;
    bool complete = true;
    for (int j = 0; j < n; ++j) {
        const float t = bestTimes[static_cast<std::size_t>(j)];
        // The start value equals the default of SBest::timeMs, so this catches both a missing
        // entry and one that no lap ever set.
        if (t >= kUntimedBest) {
            complete = false; // no lap timed the segment
            continue;
        }
        theory.cells[static_cast<std::size_t>(j) + 2] = {Format3(values.Next(t / 1000.0F)),
                                                         kBestSplit};
        totalMs += t;
    }
    // A total over only some of the segments would look like a very fast lap, so it appears only
    // when each segment has a best time. Bests of 30000, 25000 and 28500 give the text for 83500
    // ms.
    if (complete) {
        theory.cells[static_cast<std::size_t>(n) + 2] = {LapTimeText(totalMs), kBestSplit};
    }

    if (test.rollingStart >= 0) {
        AddTitle(m_texts.rolling);
        AddRollingRows(test, true);
    }

    AddTitle(m_texts.differences);
    // No laps means no best index; the 0 is then never used, as the loop below has nothing to run
    // over.
    const std::uint32_t bestMs =
        best >= 0 ? test.laps[static_cast<std::size_t>(best)].officialMs : 0u;
    for (int i = 0; i < laps; ++i) {
        if (!IsTimed(test, i)) {
            continue;
        }
        const SMapSplitLap& lap = test.laps[static_cast<std::size_t>(i)];
        const unsigned bestMark = i == best ? kBestLap : kNone;
        SRow& row = AddRow();
        row.cells[0] = {i == best ? test.testName + " (" + m_texts.best + ")" : test.testName,
                        bestMark};
        row.cells[1] = {RunLapText(lap), bestMark};
        RowValues differences(m_cumulative);
        for (int j = 0; j < n; ++j) {
            const float s = Time(test, i, j);
            if (s == 0.0F) {
                continue;
            }
            // Deltas use the same lap-by-lap layout as the times; a missing one counts as no
            // difference.
            const std::size_t cell = static_cast<std::size_t>(i) * static_cast<std::size_t>(n) +
                                     static_cast<std::size_t>(j);
            const float d = cell < test.deltas.size() ? test.deltas[cell] : 0.0F;
            // The mark depends on the split time itself, not on the difference shown in the cell.
            row.cells[static_cast<std::size_t>(j) + 2] = {
                Format3(differences.Next(d / 1000.0F)),
                s == bestTimes[static_cast<std::size_t>(j)] ? kBestSplit : kNone};
        }
        // The values are unsigned, so the smaller is taken from the larger and the sign is put in
        // front by hand. Against a best of 83500, a lap of 83210 shows a minus and 290 ms. Such
        // laps can occur because the best lap comes from the test's reference, not from a search
        // for the shortest time.
        row.cells[static_cast<std::size_t>(n) + 2].text =
            lap.officialMs < bestMs ? "-" + LapTimeText(bestMs - lap.officialMs)
                                    : LapTimeText(lap.officialMs - bestMs);
    }
}

void CMapSplitTable::FillCompareTable(const std::vector<SMapSplitInput*>& tests, int tabCount) {
    m_rows.clear();
    const int n = GetSegmentCount();
    // An empty list of tests passes this check and yields the headers and titles with no lap rows.
    if (n == 0 || tabCount < 2 || tests.size() == 1) {
        return;
    }
    AddHeaderRows();
    // Read from m_best as the last ComputeBestSplits left it; after the tests change, that call
    // must come first or the marks follow old values.
    std::vector<float> bestTimes;
    for (const SBestSplitAll& entry : m_best) {
        bestTimes.push_back(entry.timeMs);
    }
    for (std::size_t k = 0; k < tests.size(); ++k) {
        // Unlike in ComputeBestSplits, each pointer must be valid here.
        SMapSplitInput& test = *tests[k];
        if (k == 0) {
            AddTitle(m_texts.absolute);
        } else {
            // An empty row separates one test's laps from the next, while the title appears once
            // above the first.
            AddRow();
        }
        const int best = FindBestLap(test);
        for (int i = 0; i < static_cast<int>(test.laps.size()); ++i) {
            if (IsTimed(test, i)) {
                AddLapRow(test, i, best, false, &bestTimes);
            }
        }
    }
    AddRow();
    AddTitle(m_texts.theoretical);
    SRow& theory = AddRow();
    theory.cells[0] = {m_texts.best, kBestSplit};
    theory.cells[1] = {m_texts.best, kBestSplit};
    RowValues values(m_cumulative);
    float totalMs = 0.0F;
    // If m_best is empty because no test had a distance table, the theoretical row keeps its
    // labels but shows no splits and no total.
    bool complete = m_best.size() == static_cast<std::size_t>(n);
    for (std::size_t j = 0; j < m_best.size() && j < static_cast<std::size_t>(n); ++j) {
        const float t = m_best[j].timeMs;
        if (t >= kUntimedBest) {
            complete = false;
            continue;
        }
        theory.cells[j + 2] = {Format3(values.Next(t / 1000.0F)), kBestSplit};
        totalMs += t;
    }
    if (complete) {
        theory.cells[static_cast<std::size_t>(n) + 2] = {LapTimeText(totalMs), kBestSplit};
    }
    AddRow();
    AddTitle(m_texts.rolling);
    for (SMapSplitInput* test : tests) {
        if (test->rollingStart >= 0) {
            AddRollingRows(*test, false);
        }
    }
}
