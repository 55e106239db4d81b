/*
 * Probes the curve points table by opening an empty query on it.
 */
#include "channels/CRSPuntiSpezzate.h"

CRSPuntiSpezzate::CRSPuntiSpezzate(platform::odbc::OdbcConnection* connection)
    : CXRecordset(connection, "SELECT CODE_SPEZZATA, ORDINAMENTO_PUNTI, ASCISSA_PUNTO, "
                              "ORDINATA_PUNTO FROM TAB_PUNTI_SPEZZATE") {
    m_strSort = "ORDINAMENTO_PUNTI";
}

bool CRSPuntiSpezzate::CheckTable() {
    Close();
    const std::string sort = m_strSort;
    m_strFilter = "1 = 0";
    m_filterValues.clear();
    m_strSort.clear();
    bool ok = OpenDynaset();
    Close();
    m_strFilter.clear();
    // The sort is put back even after a failed open, so later queries keep their order.
    m_strSort = sort;
    return ok;
}
