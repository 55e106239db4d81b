#pragma once
// The split table of the split-times window: per loaded test, every timed lap's split times on
// the track map's segments, the best splits, statistics, the theoretical best lap, the best
// rolling lap and the differences from the best lap; or all tests compared. Rows of cells with
// their marks, free of widgets; the window turns marks into colours.

#include <cstdint>
#include <string>
#include <vector>

// One lap as the table reads it.
struct SMapSplitLap {
    std::int16_t enabled = 0;
    std::uint32_t durationMs = 0;
    std::int16_t lapNumber = 0;
    std::uint16_t runNumber = 0;
    std::uint32_t officialMs = 0;
    std::string lapTimeText;
};

// One test's map split results, in ms: cell (lap, segment) at lap x segmentCount + segment.
struct SMapSplitInput {
    std::string testName;
    bool hasDistanceTable = true;
    std::vector<SMapSplitLap> laps;
    std::vector<float> times;  // 0 where the lap has no time for the segment
    std::vector<float> deltas; // against the test's best lap
    struct SBest {
        int lap = 0;
        float timeMs = 1.0e15F; // a segment no lap timed keeps the start value
    };
    std::vector<SBest> bestSplits;    // per segment
    std::vector<std::int16_t> timing; // per lap: 1 every segment timed and the lap enabled
    std::int32_t rollingStart = -1;   // lap x segmentCount + segment, -1 for none
    // The header's best-lap reference; the lap number is written back when it matches no lap.
    std::int16_t bestLapNumber = -1;
    std::int16_t bestLapRun = 0;
};

class CMapSplitTable {
public:
    enum Mark : unsigned {
        kNone = 0,
        kTitle = 1u << 0,
        kStraight = 1u << 1,
        kCornerPlus = 1u << 2,
        kCornerMinus = 1u << 3,
        kHisto = 1u << 4,
        kBestLap = 1u << 5,
        kBestSplit = 1u << 6,
        kRollingLap = 1u << 7,
        kStatistic = 1u << 8,
    };
    struct SCell {
        std::string text;
        unsigned marks = kNone;
    };
    struct SRow {
        std::vector<SCell> cells; // segmentCount + 3
        bool title = false;       // only column 0 holds text
    };
    // The best split of one segment over all tests.
    struct SBestSplitAll {
        int test = 0;
        int lap = 0;
        float timeMs = 0.0F;
    };
    // Segment kinds as the map record stores them.
    enum class Kind : std::uint16_t { Straight = 0, CornerPlus = 1, CornerMinus = 2 };

    // kinds: one per map segment (1 to 90); cumulative: the "Logic" setting.
    CMapSplitTable(std::vector<Kind> kinds, bool cumulative);

    [[nodiscard]] int GetSegmentCount() const { return static_cast<int>(m_kinds.size()); }
    [[nodiscard]] int GetColumnCount() const { return GetSegmentCount() + 3; }
    [[nodiscard]] const std::vector<SRow>& GetRows() const { return m_rows; }
    [[nodiscard]] const std::vector<SBestSplitAll>& GetBestSplitsAll() const { return m_best; }

    // The best split of each segment over the tests with a distance table, the earlier test
    // kept on ties; nothing when no test has one.
    void ComputeBestSplits(const std::vector<const SMapSplitInput*>& tests);
    // The table of one test; its best-lap reference may be written back.
    void FillSplitTable(SMapSplitInput& test);
    // The "Test compare" table; empty unless the strip holds two tabs or more and the count of
    // tests is not 1.
    void FillCompareTable(const std::vector<SMapSplitInput*>& tests, int tabCount);

    // The best lap's index (the reference matching no lap gives lap 0, written back); -1
    // without laps.
    [[nodiscard]] static int FindBestLap(SMapSplitInput& test);
    [[nodiscard]] static bool IsTimed(const SMapSplitInput& test, int lap);

private:
    struct STexts {
        std::string histo, absolute, best, run, lap, minimum, maximum, average, deviation,
            theoretical, rolling, differences;
    };

    SRow& AddRow();
    void AddTitle(const std::string& text);
    void AddHeaderRows();
    void AddLapRow(const SMapSplitInput& test, int lap, int best, bool withRolling,
                   const std::vector<float>* bestTimes);
    void AddStatistics(const SMapSplitInput& test);
    void AddRollingRows(const SMapSplitInput& test, bool marked);
    [[nodiscard]] std::string RunLapText(const SMapSplitLap& lap) const;
    [[nodiscard]] float Time(const SMapSplitInput& test, int lap, int segment) const;

    std::vector<Kind> m_kinds;
    bool m_cumulative = false;
    STexts m_texts;
    std::vector<SRow> m_rows;
    std::vector<SBestSplitAll> m_best;
};
