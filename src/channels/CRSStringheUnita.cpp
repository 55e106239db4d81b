/*
 * Finds the text of a base unit, first in the map and then by a query, so GetText also works
 * before LoadMap has run.
 */
#include "channels/CRSStringheUnita.h"

namespace odbc = platform::odbc;

CRSStringheUnita::CRSStringheUnita(odbc::OdbcConnection* connection)
    : CXRecordset(connection, "SELECT CODICE_UNITA_BASE, STRINGA_UNITAMISURA FROM FW_UNITABASE") {}

std::string CRSStringheUnita::CurrentText() const {
    return odbc::AsText(Column(1), 255);
}

bool CRSStringheUnita::LoadMap() {
    m_map.clear();
    return LoadAllRows([this] { m_map[odbc::AsUInt8(Column(0))] = CurrentText(); });
}

void CRSStringheUnita::GetText(std::string& text, int code) {
    text.clear();
    // The range is tested before the cast to eight bits: 256 would otherwise become 0 and find
    // another unit's text.
    if (!m_map.empty() && code >= 0 && code <= 255) {
        auto it = m_map.find(static_cast<uint8_t>(code));
        if (it != m_map.end()) {
            text = it->second;
            return;
        }
    }
    Close();
    m_strFilter = "CODICE_UNITA_BASE = ?";
    m_filterValues = {odbc::OdbcValue(int64_t{code})};
    if (!OpenDynaset()) {
        return;
    }
    // BOF and EOF together mean an empty result.
    if (!IsBOF() || !IsEOF()) {
        MoveFirst();
        text = CurrentText();
    }
}
