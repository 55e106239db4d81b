#pragma once
// Conversions between base units (table FW_CONVERSIONI_UNITABASE): out = A0 + A1 * in, or its
// reciprocal when the inversion flag is set. Keyed by OUT * 65536 + IN.

#include "channels/CXRecordset.h"

#include <cstdint>
#include <map>

class CRSConvUnitaBase : public CXRecordset {
public:
    struct CONV_UNITA_BASE_DB {
        uint8_t in = 0;        // CODE_UNITAMIS_BASE_IN
        uint8_t out = 0;       // CODE_UNITAMIS_BASE_OUT
        float a1 = 0.0f;       // COEFF_A1, the gain
        float a0 = 0.0f;       // COEFF_A0, the offset
        int32_t inversion = 0; // INVERSIONE, 0 or 1
    };

    explicit CRSConvUnitaBase(platform::odbc::OdbcConnection* connection);

    [[nodiscard]] static int32_t MakeKey(uint8_t in, uint8_t out) {
        return static_cast<int32_t>(out) * 65536 + static_cast<int32_t>(in);
    }

    [[nodiscard]] bool LoadMap();
    // As CRSUnitaVisualizzate::Get; the key is the record's in and out units.
    [[nodiscard]] int Get(CONV_UNITA_BASE_DB* record, int operation, const char* filter = nullptr,
                          const char* sort = nullptr,
                          std::span<const platform::odbc::OdbcValue> values = {});

    const std::map<int32_t, CONV_UNITA_BASE_DB>& GetMap() const { return m_map; }

private:
    CONV_UNITA_BASE_DB CurrentRow() const;

    std::map<int32_t, CONV_UNITA_BASE_DB> m_map;
};
