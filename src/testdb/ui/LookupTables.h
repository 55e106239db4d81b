#pragma once
// The four lookup tables of the tests database seen alike by the dialogs that list and edit
// them: each kind's names, its writes, the tests request that finds its users and the test's
// text that holds its value. Lists are kept in one order so that positions agree between them.

#include "testdb/STestFileServices.h"
#include "testdb/TestDbRows.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class IDBFileTLX;
class TlxTestInfo;

namespace testdb {

// The stored numbers are the editor's kinds.
enum class LookupKind : int {
    Invalid = -1,
    Vehicles = 1,
    Drivers = 2,
    Championships = 3,
    Tracks = 4,
};
// Arrays indexed by kind: one slot per number, 0 unused.
inline constexpr std::size_t kLookupSlots = static_cast<std::size_t>(LookupKind::Tracks) + 1;

struct SLookupLine {
    std::int32_t code = -1;
    std::string name;
};

// "TAB_VEICOLI" and the others; Invalid for any other name.
[[nodiscard]] LookupKind LookupKindOfTable(std::string_view tableName);
[[nodiscard]] const char* LookupTableName(LookupKind kind);

// The table's rows sorted as the dialogs' lists show them: names ignoring letter case
// (Windows-1252 letters), equal names in the table's order.
[[nodiscard]] std::vector<SLookupLine> ReadLookupLines(IDBFileTLX& database, LookupKind kind);
void SortLookupLines(std::vector<SLookupLine>& lines);
// The code of the row of that name (request -5); -1 when none.
[[nodiscard]] std::int32_t FindLookupCode(IDBFileTLX& database, LookupKind kind,
                                          const std::string& name);
// The recordsets' results.
[[nodiscard]] int InsertLookup(IDBFileTLX& database, LookupKind kind, const std::string& name);
[[nodiscard]] int RenameLookup(IDBFileTLX& database, LookupKind kind, std::int32_t code,
                               const std::string& name);
[[nodiscard]] int DeleteLookup(IDBFileTLX& database, LookupKind kind, std::int32_t code);

// The tests using a code, in the tests table's order.
[[nodiscard]] std::vector<STestRow> TestsUsing(IDBFileTLX& database, LookupKind kind,
                                               std::int32_t code);
// The row's code of the kind.
[[nodiscard]] std::int32_t& KindCode(STestRow& row, LookupKind kind);
// Opens the test file, writes text into the test's text of the kind and saves it with its
// backup; false when the file does not open or does not save.
bool RewriteTestText(const STestFileServices& services, const std::string& path, LookupKind kind,
                     const std::string& text);

} // namespace testdb
