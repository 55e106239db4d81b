#pragma once
// Default channel configuration of the ECUs (table FW_CONF_CANALI_ECU): for a channel known by
// control name and physical channel number, its sensor, function, position and programming
// code. Columns are bound by name; held in a map by ORDINAMENTO, the row's unique key.

#include "channels/CXRecordset.h"

#include <cstdint>
#include <map>
#include <string>

class CRSFwConfCanaliEcu : public CXRecordset {
public:
    struct FW_CONF_CANALI_ECU_DB {
        int32_t ecuCode = -1;         // CODE_ECU
        int32_t order = -1;           // ORDINAMENTO
        int32_t ecuChannelCode = -1;  // CODE_CANALE_ECU
        int32_t physicalChannel = -1; // NUM_CANALE_FISICO
        std::string controlName;      // CTRL_NAME_CANALE_ECU
        int32_t sensorCode = -1;      // CODE_SENSORE
        int32_t function = -1;        // FUNZIONE
        int32_t position = -1;        // POSIZIONE
        int32_t programmingCode = -1; // CODICE_PROGRAMMAZ
    };

    explicit CRSFwConfCanaliEcu(platform::odbc::OdbcConnection* connection);

    [[nodiscard]] bool LoadMap();
    // The first row (by ORDINAMENTO) whose control name equals channelName exactly and whose
    // CODE_CANALE_ECU, NUM_CANALE_FISICO and CODE_SENSORE equal unitCode, channelNumber and
    // sensorCode; a negative number matches any. False, with every number -1 and an empty name,
    // when none matches.
    [[nodiscard]] bool FindChannel(FW_CONF_CANALI_ECU_DB& row, const std::string& channelName,
                                   int channelNumber, int unitCode, int sensorCode) const;

    const std::map<int32_t, FW_CONF_CANALI_ECU_DB>& GetMap() const { return m_map; }

private:
    std::map<int32_t, FW_CONF_CANALI_ECU_DB> m_map;
};
