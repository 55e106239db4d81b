/*
 * Carries out the requests on a code-and-name table: a request number becomes a selection and a
 * move, the base recordset opens and steps, and the current row is copied to the caller only on
 * success. The sort is kept between calls and read when the set opens, so it must be set before
 * the opening. Changes go through the base by code, with the name as the one field copied in.
 */
#include "testdb/CRSDbLookup.h"

#include "platform/LetterCase1252.h"
#include "testdb/TestDbTables.h"

namespace odbc = platform::odbc;
using odbc::RecordMove;
using testdb::kLookupCode;
using testdb::kLookupName;

CRSDbLookupBase::CRSDbLookupBase(odbc::OdbcConnection* connection, odbc::TableDescription table)
    : CXRS(connection, std::move(table)) {}

void CRSDbLookupBase::SetSort(const std::string& sort) {
    // A text that names no column of the table leaves the counter's order.
    SetSortColumn(sort.empty() ? -1 : m_set.FindColumn(sort));
}

// Step requests go on from the row where the last query left the set. An insertion or a deletion
// in between closes the set and so ends the walk.
int CRSDbLookupBase::QueryRow(SLookupRow* row, int request, const char* filter,
                              const std::string& sort) {
    if (!row) {
        return ToInt(XRSResult::Refused);
    }
    const std::string& codeName = Table().columns[kLookupCode].name;
    SSelection selection;
    RecordMove move = RecordMove::First;
    switch (static_cast<XRSRequest>(request)) {
    case XRSRequest::Restriction: {
        const std::string_view columns[] = {codeName};
        if (!Restriction(filter, columns, selection)) {
            return ToInt(XRSResult::Refused);
        }
        break;
    }
    case XRSRequest::ByName: {
        // Names compare ignoring letter case, in our code: SQLite's NOCASE folds ASCII only.
        selection.reopen = true;
        const std::string name = odbc::CutText(row->name, odbc::ColumnType::Text);
        // The name is captured by value, because the base keeps this test as a member beyond the
        // call.
        selection.keep = [name](const odbc::OdbcTableRecordset::Row& r) {
            return platform::EqualsIgnoringCase1252(odbc::AsText(r[kLookupName], 1 << 16), name);
        };
        break;
    }
    case XRSRequest::ByMapOrCode:
        selection = Equal(codeName, int64_t{row->code});
        break;
    default:
        if (!WalkRequest(static_cast<XRSRequest>(request), selection, move)) {
            return ToInt(XRSResult::Refused);
        }
        break;
    }
    // A step on an open set ignores the sort argument: reordering needs an opening, so a Next with
    // another sort goes on in the old order.
    if (selection.reopen || !IsOpen()) {
        SetSort(sort);
    }
    const int result = Select(std::move(selection), move);
    if (result == ToInt(XRSResult::Done)) {
        row->code = m_set.Int32(kLookupCode);
        row->name = m_set.Text(kLookupName);
    }
    return result;
}

int CRSDbLookupBase::UpdateRow(const SLookupRow* row, int reopen) {
    if (!row) {
        return ToInt(XRSResult::Refused);
    }
    return UpdateByCode(kLookupCode, row->code, reopen,
                        [&] { m_set.SetText(kLookupName, row->name); });
}

int CRSDbLookupBase::DeleteRow(const int32_t* code) {
    return DeleteByCode(kLookupCode, code);
}

int CRSDbLookupBase::InsertRow(const SLookupRow* row, int32_t* newCode) {
    // An empty name is turned down before the set is touched, so an open walk survives it.
    if (!row || row->name.empty()) {
        return ToInt(XRSResult::Refused);
    }
    int64_t code = 0;
    const int result = InsertWithNextCode(
        kLookupCode, [&] { m_set.SetText(kLookupName, row->name); }, &code);
    if (newCode != nullptr && result == ToInt(XRSResult::Done)) {
        *newCode = static_cast<int32_t>(code);
    }
    return result;
}

int CRSDbLookupBase::LoadAllRows(std::map<int32_t, std::string>* map) {
    if (!map) {
        return ToInt(XRSResult::Refused);
    }
    // Cleared before the query, so a failed or empty one leaves an empty map and not old entries.
    map->clear();
    // All rows, the sort as last set.
    SSelection all;
    all.reopen = true;
    const int result = Select(std::move(all), RecordMove::First);
    if (result != ToInt(XRSResult::Done)) {
        return result;
    }
    // emplace keeps the first name met for a repeated code: rows (5, A) and (5, B) in that order
    // leave 5 with A. The set ends open, past its last row.
    for (; !m_set.IsEOF(); m_set.MoveNext()) {
        map->emplace(m_set.Int32(kLookupCode), m_set.Text(kLookupName));
    }
    return ToInt(XRSResult::Done);
}

CRSDbVeicoli::CRSDbVeicoli(odbc::OdbcConnection* connection)
    : CRSDbLookup(connection, testdb::VehiclesTable()) {}

CRSDbPiloti::CRSDbPiloti(odbc::OdbcConnection* connection)
    : CRSDbLookup(connection, testdb::DriversTable()) {}

CRSDbCampionati::CRSDbCampionati(odbc::OdbcConnection* connection)
    : CRSDbLookup(connection, testdb::ChampionshipsTable()) {}

CRSDbPiste::CRSDbPiste(odbc::OdbcConnection* connection)
    : CRSDbLookup(connection, testdb::TracksTable()) {}
