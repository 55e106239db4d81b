#pragma once
// Base units and their texts (table FW_UNITABASE), held in a map by base-unit code.

#include "channels/CXRecordset.h"

#include <cstdint>
#include <map>
#include <string>

class CRSStringheUnita : public CXRecordset {
public:
    explicit CRSStringheUnita(platform::odbc::OdbcConnection* connection);

    // Empties the map and fills it from the whole table; false when the table cannot be read.
    [[nodiscard]] bool LoadMap();
    // The text of a base unit: from the map, else from a query; empty when there is none.
    void GetText(std::string& text, int code);

    const std::map<uint8_t, std::string>& GetMap() const { return m_map; }

private:
    [[nodiscard]] std::string CurrentText() const;

    std::map<uint8_t, std::string> m_map;
};
