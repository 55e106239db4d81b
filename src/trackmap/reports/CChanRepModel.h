#pragma once
// The channel report as a table without a window: the column entries of a report window, the
// rows of every covered test with their cells and block statistics, sorting by a column, the
// printed page layout and the export table. Rebuilt as a whole by Build; the sort column and
// direction survive rebuilds. User-interface thread only.

#include "trackmap/reports/ChanRepRecords.h"

#include <cstdint>
#include <string>
#include <vector>

class CTLX;
class CTLXGiro;
class CTLXTratto;
class IFinestra;
class IProfile;
class ISalvaDatiRapportoMisure;

struct SChanRepBuildInput {
    CTLX* test = nullptr;           // the selected tab's test, or none ("Test compare")
    std::vector<CTLX*> loadedTests; // the document's tests in order
    bool snapMode = false;          // "Snap ON/OFF"
    bool mapLoaded = false;         // a track map is loaded
    int mapSplitCount = 0;          // its split lines
    ISalvaDatiRapportoMisure* settings = nullptr; // none: only the lap blocks
    IFinestra* window = nullptr;                  // the report's layout window
    IProfile* profile = nullptr;
    int displayDpi = 96;
};

// Rows and list columns of one printed page; rows count the two header rows first (0 and 1),
// then the value rows from 2.
struct SChanRepPage {
    std::vector<int> rows;
    std::vector<int> columns;
};

struct SChanRepExportCell {
    int row = 0;
    int column = 0;
    std::string text;
};

class CChanRepModel {
public:
    static constexpr int kNoColumn = -13;
    static constexpr int kBeyondEntries = -12;
    static constexpr int kAddRemoveColumn = -333;
    static constexpr int kSeparatorColumn = -1;
    static constexpr int kLapEntries = 3;

    // The header's columns and rows, then every row; returns the number of covered tests.
    int Build(const SChanRepBuildInput& input);

    // The entry of list column c: -13 outside the columns, the mapped value when 0 or negative
    // (-1 a separator), -12 above the entry count, -333 the Add/Remove column, else the entry.
    [[nodiscard]] int GetEntryOfColumn(int column) const;
    [[nodiscard]] static bool IsLapColumn(int entry) { return entry < kLapEntries; }

    // Sorts the data rows of every block by entry k: ascending, or descending when the
    // ascending pass moves nothing or k was the last column sorted ascending.
    void SortByColumn(int entry);
    [[nodiscard]] int GetSortColumn() const { return m_sortColumn; }
    [[nodiscard]] int GetSortDirection() const { return m_sortDirection; } // 1 up, 0 down

    // Page p (from 1) of the printout with R rows and C column entries a page (0 counts as 1).
    [[nodiscard]] int GetPageCount(int rowsAPage, int columnsAPage) const;
    [[nodiscard]] SChanRepPage GetPage(int page, int rowsAPage, int columnsAPage) const;
    // The same over a column map and a number of value rows (the map holds entries, -1 for
    // separators and the entry count for the Add/Remove column, which is not printed).
    [[nodiscard]] static int PageCount(const std::vector<int>& columnMap, int entryCount,
                                       int valueRows, int rowsAPage, int columnsAPage);
    [[nodiscard]] static SChanRepPage PageLayout(const std::vector<int>& columnMap, int entryCount,
                                                 int valueRows, int page, int rowsAPage,
                                                 int columnsAPage);

    // The two header rows, then one row per value row, one text per column entry.
    [[nodiscard]] std::vector<SChanRepExportCell> BuildExportTable() const;

    [[nodiscard]] const std::vector<ColumnMisuraShown>& GetEntries() const { return m_entries; }
    [[nodiscard]] const std::vector<int>& GetColumnMap() const { return m_columnMap; }
    [[nodiscard]] const std::vector<int>& GetColumnWidths() const { return m_widths; }
    [[nodiscard]] int GetLapGroupWidth() const { return m_lapGroupWidth; }
    // Rows 0 and 1 of the header: group titles and captions, one cell per entry.
    [[nodiscard]] const std::vector<ChanRepRow>& GetHeaderRows() const { return m_header; }
    [[nodiscard]] const std::vector<ChanRepRow>& GetRows() const { return m_rows; }
    [[nodiscard]] const std::vector<CTLX*>& GetCoveredTests() const { return m_tests; }
    [[nodiscard]] bool GetStatisticsOn() const { return m_statisticsOn; }

private:
    // What a row's cells are computed over.
    struct SInterval {
        enum class Kind { Lap, Split, MapSector, Segment } kind = Kind::Lap;
        const CTLXGiro* lap = nullptr;
        int n = -1;
        const CTLXTratto* segment = nullptr;
    };
    struct SBlockResult {
        int usedLaps = 0;
        int splitCount = 0;
    };

    void BuildColumns(const SChanRepBuildInput& input);
    void AddColumnEntry(IMisura* measure, ChanRepStatisticKind kind, std::string caption);
    void ResolveTestChannel(CTLX& test, IMisura& measure, ColumnMisuraShown& entry,
                            int testNumber) const;
    void BuildHeaderRows();

    ChanRepRow& AddRow(int testNumber, std::string text, ChanRepRowKind kind);
    void AddTitleRows(int testNumber, std::string title, ChanRepRowKind kind);
    int AddLapRows(int t, CTLX& test);
    void AddIntervalRows(int t, CTLX& test);
    SBlockResult AddSplitRowsByLap(int t, CTLX& test, bool map);
    void AddSplitRowsBySplitNumber(int t, CTLX& test, bool map, int splitCount);
    void AddSplitBlocks(const std::vector<int>& shownLaps, bool map);
    void AddStatisticsRows(int t);

    void FillChannelCells(ChanRepRow& row, int t, const SInterval& interval, bool accumulate);
    struct SExtreme {
        float value = 0.0F;
        float timeS = 0.0F;
        float distance = 0.0F;
    };
    [[nodiscard]] bool ComputeExtreme(const CTLX& test, int channel, bool minimum,
                                      const SInterval& interval, SExtreme& out) const;
    // Average, integrals and range.
    [[nodiscard]] bool Compute(const CTLX& test, int channel, ChanRepStatisticKind kind,
                               const SInterval& interval, float& value) const;
    void Accumulate(int entry, float value);
    void ResetAccumulators();
    [[nodiscard]] ChanRepCellClass ClassifyExtreme(const ColumnMisuraShown& entry, int t,
                                                   const CTLX& test, int channel,
                                                   float value) const;
    [[nodiscard]] std::string ChannelText(const CTLX& test, int channel, float value) const;
    [[nodiscard]] bool Differences() const;

    std::vector<ColumnMisuraShown> m_entries;
    std::vector<int> m_columnMap;
    std::vector<int> m_widths;
    int m_lapGroupWidth = 0;
    std::vector<ChanRepRow> m_header;
    std::vector<ChanRepRow> m_rows;
    std::vector<CTLX*> m_tests;
    SChanRepBuildInput m_input;

    bool m_statisticsOn = false;
    std::size_t m_blockStart = 0;
    std::vector<float> m_accMin;
    std::vector<float> m_accMax;
    std::vector<float> m_accSum;

    int m_sortColumn = 0;
    int m_sortDirection = 1;
};
