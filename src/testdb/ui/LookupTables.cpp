/*
 * Puts one set of calls over four lookup recordsets that the rest of the code tells apart by a
 * kind. A public call passes its kind to WithTable, which picks the recordset and hands it to one
 * of the small templates that query or change it. A null recordset and an invalid kind end alike:
 * no lines, code -1 or Refused. TestsUsing goes from a code to the tests that hold it, and
 * RewriteTestText changes the text kept inside a test file.
 */
#include "testdb/ui/LookupTables.h"

#include "data/CTLX.h"
#include "platform/LetterCase1252.h"
#include "testdb/IDBFileTLX.h"
#include "testdb/XRSCodes.h"

#include <algorithm>
#include <array>

namespace testdb {

namespace {

// The position is the number of the LookupKind, so the order must follow the enum; slot 0 is a
// filler that belongs to no kind.
constexpr auto kTableNames =
    std::to_array<const char*>({"", "TAB_VEICOLI", "TAB_PILOTI", "TAB_CAMPIONATI", "TAB_PISTE"});
static_assert(kTableNames.size() == kLookupSlots);

// First starts the walk and Next continues it with the same row. Any result but Done ends it, so a
// query that fails midway looks like the end of the table and the lines gathered so far stay.
template <typename Row> void Walk(IRSDbLookup<Row>* table, std::vector<SLookupLine>& lines) {
    if (table == nullptr) {
        return;
    }
    Row row;
    for (int r = table->Query(&row, static_cast<int>(XRSRequest::First), nullptr, "");
         r == ToInt(XRSResult::Done);
         r = table->Query(&row, static_cast<int>(XRSRequest::Next), nullptr, "")) {
        lines.push_back({row.code, row.name});
    }
}

// The name goes in and the code comes back through the same row. A null table and a failed query
// answer -1 just as a missing name does.
template <typename Row> std::int32_t Find(IRSDbLookup<Row>* table, const std::string& name) {
    Row row;
    row.name = name;
    return table != nullptr && table->Query(&row, static_cast<int>(XRSRequest::ByName), nullptr,
                                            "") == ToInt(XRSResult::Done)
               ? row.code
               : -1;
}

template <typename Row> int Insert(IRSDbLookup<Row>* table, const std::string& name) {
    Row row;
    row.name = name;
    return table != nullptr ? table->Insert(&row) : ToInt(XRSResult::Refused);
}

template <typename Row>
int Rename(IRSDbLookup<Row>* table, std::int32_t code, const std::string& name) {
    Row row;
    row.code = code;
    row.name = name;
    return table != nullptr ? table->Update(&row, 1) : ToInt(XRSResult::Refused);
}

// The recordset gets the address of this by-value copy, which is gone once the call returns.
template <typename Row> int Remove(IRSDbLookup<Row>* table, std::int32_t code) {
    return table != nullptr ? table->Delete(&code) : ToInt(XRSResult::Refused);
}

// Calls f with the kind's recordset interface; answers fallback for an invalid kind.
template <typename F, typename R> R WithTable(IDBFileTLX& db, LookupKind kind, R fallback, F f) {
    // Each case may pass a recordset of another row type, so f has to be a generic callable. The
    // result type is deduced from fallback alone.
    switch (kind) {
    case LookupKind::Vehicles:
        return f(db.GetRSDbVeicoli());
    case LookupKind::Drivers:
        return f(db.GetRSDbPiloti());
    case LookupKind::Championships:
        return f(db.GetRSDbCampionati());
    case LookupKind::Tracks:
        return f(db.GetRSDbPiste());
    case LookupKind::Invalid:
        break;
    }
    return fallback;
}

// Any kind but the first three becomes the track request, so Invalid has to be turned away before
// this is called. The choice must match KindCode, which fills the field the request searches by.
XRSRequest TestsRequest(LookupKind kind) {
    switch (kind) {
    case LookupKind::Vehicles:
        return XRSRequest::ByVehicle;
    case LookupKind::Drivers:
        return XRSRequest::ByDriver;
    case LookupKind::Championships:
        return XRSRequest::ByChampionship;
    default:
        return XRSRequest::ByTrack;
    }
}

void SetKindText(TlxTestInfo& info, LookupKind kind, const std::string& text) {
    switch (kind) {
    case LookupKind::Vehicles:
        info.SetVehicle(text);
        break;
    case LookupKind::Drivers:
        info.SetDriver(text);
        break;
    case LookupKind::Championships:
        info.SetChampionship(text);
        break;
    case LookupKind::Tracks:
        info.SetTrack(text);
        break;
    case LookupKind::Invalid:
        break;
    }
}

} // namespace

LookupKind LookupKindOfTable(std::string_view tableName) {
    // Starting at 1 keeps an empty name from matching the filler. "TAB_PILOTI" matches at i = 2,
    // which is Drivers.
    for (std::size_t i = 1; i < kTableNames.size(); ++i) {
        if (tableName == kTableNames[i]) {
            return static_cast<LookupKind>(i);
        }
    }
    return LookupKind::Invalid;
}

const char* LookupTableName(LookupKind kind) {
    const int index = static_cast<int>(kind);
    // Invalid (-1) and 0 both fail the lower bound and give an empty text, not a null pointer.
    return index > 0 && index < static_cast<int>(kTableNames.size()) ? kTableNames[index] : "";
}

void SortLookupLines(std::vector<SLookupLine>& lines) {
    // Names that differ only in case compare equal, so the stable sort keeps their order: "beta",
    // "Alpha", "Beta" becomes "Alpha", "beta", "Beta".
    std::stable_sort(lines.begin(), lines.end(), [](const SLookupLine& a, const SLookupLine& b) {
        return platform::CompareIgnoringCase1252(a.name, b.name) < 0;
    });
}

std::vector<SLookupLine> ReadLookupLines(IDBFileTLX& database, LookupKind kind) {
    std::vector<SLookupLine> lines;
    // The 0 only gives WithTable a result type; the rows arrive through the captured vector.
    WithTable(database, kind, 0, [&](auto* table) {
        Walk(table, lines);
        return 0;
    });
    SortLookupLines(lines);
    return lines;
}

std::int32_t FindLookupCode(IDBFileTLX& database, LookupKind kind, const std::string& name) {
    return WithTable(database, kind, -1, [&](auto* table) { return Find(table, name); });
}

int InsertLookup(IDBFileTLX& database, LookupKind kind, const std::string& name) {
    return WithTable(database, kind, ToInt(XRSResult::Refused),
                     [&](auto* table) { return Insert(table, name); });
}

int RenameLookup(IDBFileTLX& database, LookupKind kind, std::int32_t code,
                 const std::string& name) {
    return WithTable(database, kind, ToInt(XRSResult::Refused),
                     [&](auto* table) { return Rename(table, code, name); });
}

int DeleteLookup(IDBFileTLX& database, LookupKind kind, std::int32_t code) {
    return WithTable(database, kind, ToInt(XRSResult::Refused),
                     [&](auto* table) { return Remove(table, code); });
}

// The reference points into the caller's row and lives no longer than it does. Invalid gives the
// track code.
std::int32_t& KindCode(STestRow& row, LookupKind kind) {
    switch (kind) {
    case LookupKind::Vehicles:
        return row.vehicleCode;
    case LookupKind::Drivers:
        return row.driverCode;
    case LookupKind::Championships:
        return row.championshipCode;
    default:
        return row.trackCode;
    }
}

std::vector<STestRow> TestsUsing(IDBFileTLX& database, LookupKind kind, std::int32_t code) {
    std::vector<STestRow> rows;
    IRSDbProve* tests = database.GetRSDbProve();
    // The check on the code lets the -1 of FindLookupCode be passed straight in: it finds no
    // tests.
    if (tests == nullptr || kind == LookupKind::Invalid || code < 0) {
        return rows;
    }
    STestRow row;
    // The searched code must be in the row before the first query, in the field that belongs to
    // the request.
    KindCode(row, kind) = code;
    for (int r = tests->Query(&row, static_cast<int>(TestsRequest(kind)), nullptr);
         r == ToInt(XRSResult::Done);
         r = tests->Query(&row, static_cast<int>(XRSRequest::Next), nullptr)) {
        rows.push_back(row);
    }
    return rows;
}

bool RewriteTestText(const STestFileServices& services, const std::string& path, LookupKind kind,
                     const std::string& text) {
    CTLX test(services.vehicleType, services.profile, services.unitsManager, services.math, -1);
    int error = 0;
    // Open answers 0 on failure, and nothing is changed or saved then. The error number stays in
    // here; the caller learns only true or false.
    if (test.Open(path, 1, 1, 0, error, services.vehicleType, -1) == 0) {
        return false;
    }
    SetKindText(test.GetTestInfo(), kind, text);
    return test.SaveWithBackup(error) != 0;
}

} // namespace testdb
