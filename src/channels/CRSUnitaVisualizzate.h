#pragma once
// Displayed units and the base unit each is bound to (table FW_UNITAMISURA_VISUALIZ).

#include "channels/CXRecordset.h"

#include <cstdint>
#include <map>

class CRSUnitaVisualizzate : public CXRecordset {
public:
    struct UNI_VIS_DB {
        int32_t code = 0;     // CODICE_UNITA_VISUALIZZATA
        uint8_t baseUnit = 0; // CODE_UNITAMISURA_BASE
    };

    explicit CRSUnitaVisualizzate(platform::odbc::OdbcConnection* connection);

    [[nodiscard]] bool LoadMap();
    // Operations of CXRecordset (-5 by the record's code: map first, then a query). Results:
    // 1 row copied into record, 0 no row, -1 null record / query without filter / unknown
    // operation, -2 cannot open.
    [[nodiscard]] int Get(UNI_VIS_DB* record, int operation, const char* filter = nullptr,
                          const char* sort = nullptr,
                          std::span<const platform::odbc::OdbcValue> values = {});

    const std::map<int32_t, UNI_VIS_DB>& GetMap() const { return m_map; }

private:
    UNI_VIS_DB CurrentRow() const;

    std::map<int32_t, UNI_VIS_DB> m_map;
};
