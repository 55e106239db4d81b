/*
 * Links a displayed unit's code to its base unit, answering from the loaded map or, failing that,
 * from a query. Both ways end in the same record layout.
 */
#include "channels/CRSUnitaVisualizzate.h"

namespace odbc = platform::odbc;

CRSUnitaVisualizzate::CRSUnitaVisualizzate(odbc::OdbcConnection* connection)
    : CXRecordset(connection, "SELECT CODICE_UNITA_VISUALIZZATA, CODE_UNITAMISURA_BASE FROM "
                              "FW_UNITAMISURA_VISUALIZ") {}

CRSUnitaVisualizzate::UNI_VIS_DB CRSUnitaVisualizzate::CurrentRow() const {
    UNI_VIS_DB row;
    // The indexes follow the SELECT list in the constructor.
    row.code = odbc::AsInt32(Column(0));
    row.baseUnit = odbc::AsUInt8(Column(1));
    return row;
}

bool CRSUnitaVisualizzate::LoadMap() {
    m_map.clear();
    return LoadAllRows([this] {
        UNI_VIS_DB row = CurrentRow();
        m_map[row.code] = row;
    });
}

int CRSUnitaVisualizzate::Get(UNI_VIS_DB* record, int operation, const char* filter,
                              const char* sort, std::span<const odbc::OdbcValue> values) {
    if (!record) {
        return -1;
    }
    if (GetFromMap(m_map, operation, record->code, *record)) {
        return 1;
    }
    // The key condition and its bound value are handed over with the caller's own filter and sort;
    // the operation decides how the recordset is positioned.
    int result = PositionForGet(operation, filter, sort, values, "CODICE_UNITA_VISUALIZZATA = ?",
                                {odbc::OdbcValue(int64_t{record->code})});
    if (result == 1) {
        *record = CurrentRow();
    }
    return result;
}
