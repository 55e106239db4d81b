/*
 * Fixes the layout of the test list: a constant table gives each column its text key, caption,
 * alignment and kind of sort key, and FormatTestListRow returns the texts at the same positions.
 * STestListLookups carries the names that replace the codes of a row.
 */
#pragma once
// The texts of one row of the tests browser's test list, and how each column sorts.

#include "testdb/ListSort.h"
#include "testdb/STestTypeText.h"
#include "testdb/TestDbRows.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testdb {

inline constexpr int kTestListColumns = 14;
// Counts characters, not bytes; FormatTestListRow cuts longer names.
inline constexpr int kTestNameShownChars = 39;
inline constexpr int kImageLoaded = 20;
inline constexpr int kImageNotLoaded = 21;
inline constexpr int kImageTreeItem = 10;

// The sort kind is needed because the cells are texts: compared as text, "10" would come before
// "9".
struct STestListColumn {
    std::string_view key;
    std::string_view caption;
    bool rightAligned;
    SortKeyKind sortKey;
};

// The position here is the column number and must match the index FormatTestListRow writes: entry
// 5, the best laptime, is texts[5]. The assertion below catches a wrong count, but not a changed
// order.
inline constexpr auto kTestListColumnInfo = std::to_array<STestListColumn>({
    {"IDS_10135_TESTNAME", "Test name", false, SortKeyKind::Text},
    {"IDS_10162_FILEDATE", "File date", true, SortKeyKind::Date},
    {"IDS_10205_NUMBEROFLAPS", "Number of laps", true, SortKeyKind::Integer},
    {"IDS_10206_BESTLAP", "Best lap", true, SortKeyKind::Integer},
    {"IDS_10239_RUNBESTLAP", "Run with the best lap", true, SortKeyKind::Integer},
    {"IDS_10214_BESTTIME", "Best laptime", true, SortKeyKind::LapTime},
    {"IDS_10167_PILOTA", "Driver", false, SortKeyKind::Text},
    {"IDS_10165_TESTTYPE", "Test type", false, SortKeyKind::Text},
    {"IDS_10166_VEICOLO", "Vehicle", false, SortKeyKind::Text},
    {"IDS_10171_CAMPIONATO", "Championship", false, SortKeyKind::Text},
    {"IDS_10190_PISTA", "Track", false, SortKeyKind::Text},
    {"IDS_10197_COMMENTO", "Comment", false, SortKeyKind::Text},
    {"IDS_10143_FILEPATH", "File path", false, SortKeyKind::Text},
    {"IDS_10131_FILENAME", "File name", false, SortKeyKind::Text},
});
static_assert(kTestListColumnInfo.size() == kTestListColumns);

using CodeNames = std::map<int32_t, std::string>;

struct STestListLookups {
    CodeNames vehicles;
    CodeNames drivers;
    CodeNames championships;
    CodeNames tracks;
    std::vector<std::string> testTypeNames; // position = test-type code
};

using DateWriter = std::function<std::string(int64_t)>;

// The 14 column texts of a test row.
[[nodiscard]] std::array<std::string, kTestListColumns>
FormatTestListRow(const STestRow& row, const STestListLookups& lookups,
                  const DateWriter& writeDate);

} // namespace testdb
