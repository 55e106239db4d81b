#pragma once
// Sensors (table FW_SENSORI): each sensor code's base unit and either a 4th-degree polynomial
// of the raw value (function-or-curve 1) or the built-in characteristic of its code.

#include "channels/CXRecordset.h"

#include <cstdint>
#include <map>

class CRSSensori : public CXRecordset {
public:
    struct SENSORE_DB {
        int32_t code = 0;            // CODICE_SENSORE
        uint8_t baseUnit = 0;        // CODICE_UNITMIS_BASE
        uint8_t functionOrCurve = 0; // FUNZIONE_O_SPEZZATA, 1 = polynomial
        float a4 = 0.0f;
        float a3 = 0.0f;
        float a2 = 0.0f;
        float a1 = 0.0f;
        float a0 = 0.0f;
    };

    explicit CRSSensori(platform::odbc::OdbcConnection* connection);

    [[nodiscard]] bool LoadMap();
    // As CRSUnitaVisualizzate::Get; the key is the record's sensor code.
    [[nodiscard]] int Get(SENSORE_DB* record, int operation, const char* filter = nullptr,
                          const char* sort = nullptr,
                          std::span<const platform::odbc::OdbcValue> values = {});

    const std::map<int32_t, SENSORE_DB>& GetMap() const { return m_map; }

private:
    SENSORE_DB CurrentRow() const;

    std::map<int32_t, SENSORE_DB> m_map;
};
