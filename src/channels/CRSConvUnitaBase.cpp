/*
 * Reads unit conversion rows into a map and answers lookups from that map first, going to the
 * database only when the map gives no match. Both routes use the in and out codes already set in
 * the caller's record.
 */
#include "channels/CRSConvUnitaBase.h"

namespace odbc = platform::odbc;

CRSConvUnitaBase::CRSConvUnitaBase(odbc::OdbcConnection* connection)
    : CXRecordset(connection, "SELECT CODE_UNITAMIS_BASE_IN, CODE_UNITAMIS_BASE_OUT, COEFF_A1, "
                              "COEFF_A0, INVERSIONE FROM FW_CONVERSIONI_UNITABASE") {}

CRSConvUnitaBase::CONV_UNITA_BASE_DB CRSConvUnitaBase::CurrentRow() const {
    CONV_UNITA_BASE_DB row;
    row.in = odbc::AsUInt8(Column(0));
    row.out = odbc::AsUInt8(Column(1));
    row.a1 = odbc::AsFloat(Column(2));
    row.a0 = odbc::AsFloat(Column(3));
    // The column numbers follow the SELECT list in the constructor, so the two must change
    // together.
    row.inversion = odbc::AsBool(Column(4)) ? 1 : 0;
    return row;
}

bool CRSConvUnitaBase::LoadMap() {
    m_map.clear();
    return LoadAllRows([this] {
        CONV_UNITA_BASE_DB row = CurrentRow();
        // In 3 and out 2 give key 131075; a later row with the same pair replaces the earlier one.
        m_map[MakeKey(row.in, row.out)] = row;
    });
}

int CRSConvUnitaBase::Get(CONV_UNITA_BASE_DB* record, int operation, const char* filter,
                          const char* sort, std::span<const odbc::OdbcValue> values) {
    if (!record) {
        return -1;
    }
    if (GetFromMap(m_map, operation, MakeKey(record->in, record->out), *record)) {
        return 1;
    }
    int result = PositionForGet(
        operation, filter, sort, values, "CODE_UNITAMIS_BASE_IN = ? AND CODE_UNITAMIS_BASE_OUT = ?",
        {odbc::OdbcValue(int64_t{record->in}), odbc::OdbcValue(int64_t{record->out})});
    if (result == 1) {
        *record = CurrentRow();
    }
    return result;
}
