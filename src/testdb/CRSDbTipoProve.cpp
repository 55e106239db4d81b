/*
 * Keeps the test types: a query by code or for all rows reopens the set first, while the step
 * requests work on what is open. A new row is either numbered by the base or stored under the code
 * its caller gives. Insert then tries to leave the set open on all rows, whereas InsertWithCode
 * leaves it closed.
 */
#include "testdb/CRSDbTipoProve.h"

#include "testdb/TestDbTables.h"

#include <algorithm>

namespace odbc = platform::odbc;
using namespace testdb;

CRSDbTipoProve::CRSDbTipoProve(odbc::OdbcConnection* connection)
    : CXRS(connection, TestTypesTable()) {}

// A negative code leaves the filter empty, which selects all rows. No move is asked for, so an
// open set without rows still counts as success.
bool CRSDbTipoProve::QueryByCode(int code) {
    SSelection selection;
    if (code >= 0) {
        selection = Equal(Table().columns[kTypeCode].name, int64_t{code});
    }
    selection.reopen = true;
    return Select(std::move(selection), odbc::RecordMove::None) != ToInt(XRSResult::OpenFailed);
}

int CRSDbTipoProve::Query(STestTypeRow* row, int request) {
    if (!row) {
        return ToInt(XRSResult::Refused);
    }
    int result = ToInt(XRSResult::NoRow);
    switch (request) {
    case static_cast<int>(XRSRequest::ByName):
    case static_cast<int>(XRSRequest::First):
        // ByName looks up row->code here, not the name; First passes -1 to get the whole table.
        if (!QueryByCode(request == static_cast<int>(XRSRequest::First) ? -1 : row->code)) {
            result = ToInt(XRSResult::Refused);
        } else {
            result = MoveFirstIfAny();
        }
        break;
    case static_cast<int>(XRSRequest::Next):
        result = MoveNextIfAny() == 1 && !m_set.IsEOF() ? 1 : 0;
        break;
    case static_cast<int>(XRSRequest::Last):
        result = MoveLastIfAny();
        break;
    case static_cast<int>(XRSRequest::Current):
        result = ToInt(XRSResult::NoRow);
        break;
    default:
        // Any other number is taken as a code.
        result = QueryByCode(request) ? ToInt(XRSResult::Done) : ToInt(XRSResult::Refused);
        break;
    }
    // Only a current row is copied: off the rows there is nothing to read.
    if (IsOpen() && !m_set.IsBOF() && !m_set.IsEOF()) {
        row->code = m_set.Int32(kTypeCode);
        row->name = m_set.Text(kTypeName);
        row->displayOrder = m_set.Int32(kTypeDisplayOrder);
    }
    return result;
}

int CRSDbTipoProve::NextCode() {
    if (!QueryByCode(-1)) {
        return -1;
    }
    // Starting at -1 gives 0 for an empty table; codes 0, 4 and 20 give 21.
    int64_t highest = -1;
    for (m_set.MoveFirst(); !m_set.IsEOF(); m_set.MoveNext()) {
        highest = std::max<int64_t>(highest, m_set.Int32(kTypeCode));
    }
    return static_cast<int>(std::max<int64_t>(highest + 1, 0));
}

int CRSDbTipoProve::Insert(STestTypeRow row) {
    // The result is held here because the reopening below must not change the answer.
    const int result = InsertWithNextCode(kTypeCode, [&] {
        m_set.SetText(kTypeName, row.name);
        m_set.SetInt32(kTypeDisplayOrder, row.displayOrder);
    });
    // The set stays open on every row afterwards.
    (void)QueryByCode(-1);
    return result == ToInt(XRSResult::Done) ? 1 : 0;
}

// Does not look for the code among the rows, so the caller has to know that it is missing.
int CRSDbTipoProve::InsertWithCode(const STestTypeRow& row) {
    if (!QueryByCode(-1)) {
        return 0;
    }
    m_set.AddNew();
    m_set.SetInt32(kTypeCode, row.code);
    m_set.SetText(kTypeName, row.name);
    m_set.SetInt32(kTypeDisplayOrder, row.displayOrder);
    const bool stored = UpdateRecord();
    CloseIfOpen();
    return stored ? 1 : 0;
}
