#pragma once
// The records of the channel report: column entries with their per-test data, rows and cells.
// Owned by the report model (CChanRepModel); pointers to tests, channels and measures borrow.

#include <cstdint>
#include <string>
#include <vector>

class CTLX;
class CTLXMisura;
class IMisura;

enum class ChanRepStatisticKind {
    Lap = 100,
    Minimum = 101,
    TimeOfMinimum = 102,
    DistanceOfMinimum = 103,
    Average = 104,
    Maximum = 105,
    TimeOfMaximum = 106,
    DistanceOfMaximum = 107,
    Integral = 108,
    AbsIntegral = 109,
    Range = 110,
};

enum class ChanRepRowKind {
    Data = 0, // also the statistics rows (cell 0 of class Statistics)
    TestTitle = 1,
    Separator = 2,
    SplitNumberTitle = 3,
    BlockTitle = 4,
    MapBlockTitle = 5,
};

enum class ChanRepCellClass {
    Normal = 0,
    Alarm = 1,
    Evidence = 2,
    EvidenceAlarm = 3,
    Statistics = 4,
};

// One covered test's side of a column entry. minimum and maximum are the whole-test extremes,
// widened by the column's values for the time, distance and integral kinds (the bar scale).
struct ChanRepTestColumn {
    CTLXMisura* channel = nullptr;
    int channelIndex = -1; // -1: the test has no channel of the measure's name
    float minimum = 1e28F;
    float average = 0.0F;
    float maximum = -1e28F;
};

struct ColumnMisuraShown {
    IMisura* measure = nullptr; // none for the lap entries
    ChanRepStatisticKind kind = ChanRepStatisticKind::Lap;
    std::string caption;
    std::vector<ChanRepTestColumn> tests; // one per covered test, in test order
    std::uint16_t span = 1;
    std::uint16_t position = 1; // 1-based within the group
};

struct ChanRepCell {
    std::string note;
    ChanRepCellClass cellClass = ChanRepCellClass::Normal;
    float value = 0.0F;
    std::string text;
};

struct ChanRepRow {
    CTLX* test = nullptr; // set with the first channel cell the test has
    int lap = -1;         // lap index, or the interval's position (from 1) on interval rows
    int split = -1;
    std::string note;
    bool bestLap = false;
    bool interval = false;          // a row of the selected intervals' block
    std::vector<ChanRepCell> cells; // data rows: one per column entry; title rows: one
    int testNumber = -1;            // position among the covered tests
    ChanRepRowKind kind = ChanRepRowKind::Data;

    [[nodiscard]] bool IsDataRow() const {
        return kind == ChanRepRowKind::Data &&
               (cells.empty() || cells[0].cellClass != ChanRepCellClass::Statistics);
    }
};
