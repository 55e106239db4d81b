/*
 * Serves sensor rows by code, from a map filled by LoadMap or from a query when the map gives no
 * answer. Both the load and the query read a row through CurrentRow, so they fill the same fields.
 */
#include "channels/CRSSensori.h"

namespace odbc = platform::odbc;

CRSSensori::CRSSensori(odbc::OdbcConnection* connection)
    : CXRecordset(connection, "SELECT CODICE_SENSORE, CODICE_UNITMIS_BASE, FUNZIONE_O_SPEZZATA, "
                              "COEFF_A4, COEFF_A3, COEFF_A2, COEFF_A1, COEFF_A0 FROM FW_SENSORI") {}

CRSSensori::SENSORE_DB CRSSensori::CurrentRow() const {
    SENSORE_DB row;
    // Columns are read by position, so these indexes must follow the SELECT list in the
    // constructor: COEFF_A4 is 3 and COEFF_A0 is 7.
    row.code = odbc::AsInt32(Column(0));
    row.baseUnit = odbc::AsUInt8(Column(1));
    row.functionOrCurve = odbc::AsUInt8(Column(2));
    row.a4 = odbc::AsFloat(Column(3));
    row.a3 = odbc::AsFloat(Column(4));
    row.a2 = odbc::AsFloat(Column(5));
    row.a1 = odbc::AsFloat(Column(6));
    row.a0 = odbc::AsFloat(Column(7));
    return row;
}

bool CRSSensori::LoadMap() {
    m_map.clear();
    return LoadAllRows([this] {
        SENSORE_DB row = CurrentRow();
        m_map[row.code] = row;
    });
}

int CRSSensori::Get(SENSORE_DB* record, int operation, const char* filter, const char* sort,
                    std::span<const odbc::OdbcValue> values) {
    if (!record) {
        return -1;
    }
    if (GetFromMap(m_map, operation, record->code, *record)) {
        return 1;
    }
    int result = PositionForGet(operation, filter, sort, values, "CODICE_SENSORE = ?",
                                {odbc::OdbcValue(int64_t{record->code})});
    // On any other result there is no current row to read.
    if (result == 1) {
        *record = CurrentRow();
    }
    return result;
}
