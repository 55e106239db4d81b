#pragma once
// Default channel configuration of the expansion modules (table SLAVE_CANALI_DEFAULT_CONF): for a
// channel known by name and number on a module, its sensor, function, position and programming
// code. Held in a map by CONTATORE.

#include "channels/CXRecordset.h"

#include <cstdint>
#include <map>
#include <string>

class CRSSlaveCanaliDefaultConf : public CXRecordset {
public:
    struct SLAVE_CANALI_DEFAULT_CONF_DB {
        int32_t counter = -1;         // CONTATORE
        int32_t slaveCode = -1;       // CODICE_SLAVE
        int32_t channelNumber = -1;   // NUM_CANALE
        std::string channelName;      // NOME_CANALE
        int32_t sensorCode = -1;      // CODICE_SENS
        int32_t function = -1;        // FUNZIONE
        int32_t position = -1;        // POSIZIONE
        int32_t programmingCode = -1; // CODICE_PROGRAMMAZ
    };

    explicit CRSSlaveCanaliDefaultConf(platform::odbc::OdbcConnection* connection);

    [[nodiscard]] bool LoadMap();
    // The first row (by CONTATORE) whose name equals channelName exactly and whose module code,
    // channel number and sensor code equal the given ones; a negative number matches any.
    // False, with every number -1 and an empty name, when none matches.
    [[nodiscard]] bool FindChannel(SLAVE_CANALI_DEFAULT_CONF_DB& row,
                                   const std::string& channelName, int channelNumber, int unitCode,
                                   int sensorCode) const;

    const std::map<int32_t, SLAVE_CANALI_DEFAULT_CONF_DB>& GetMap() const { return m_map; }

private:
    std::map<int32_t, SLAVE_CANALI_DEFAULT_CONF_DB> m_map;
};
