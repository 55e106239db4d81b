#pragma once
// Default channel configuration of the loggers (table DEFAULT_CONF_CANALI_LOGGER): for a channel
// known by name and number on a logger model, its sensor, function, position and programming
// code. Held in a map by COUNTER.

#include "channels/CXRecordset.h"

#include <cstdint>
#include <map>
#include <string>

class CRSDefaultConfCanaliLogger : public CXRecordset {
public:
    struct DEFAULT_CONF_CANALI_LOGGER_DB {
        int32_t counter = -1;         // COUNTER
        int32_t loggerCode = -1;      // CODE_LOGGER
        int32_t channelNumber = -1;   // NUM_CANALE
        std::string channelName;      // NOME_CANALE
        int32_t sensorCode = -1;      // CODICE_SENS
        int32_t function = -1;        // FUNZIONE
        int32_t position = -1;        // POSIZIONE
        int32_t programmingCode = -1; // CODICE_PROGRAMMAZ
    };

    explicit CRSDefaultConfCanaliLogger(platform::odbc::OdbcConnection* connection);

    [[nodiscard]] bool LoadMap();
    // The first row (by COUNTER) whose name equals channelName exactly and whose logger code,
    // channel number and sensor code equal the given ones; a negative number matches any.
    // False, with every number -1 and an empty name, when none matches.
    [[nodiscard]] bool FindChannel(DEFAULT_CONF_CANALI_LOGGER_DB& row,
                                   const std::string& channelName, int channelNumber, int unitCode,
                                   int sensorCode) const;

    const std::map<int32_t, DEFAULT_CONF_CANALI_LOGGER_DB>& GetMap() const { return m_map; }

private:
    std::map<int32_t, DEFAULT_CONF_CANALI_LOGGER_DB> m_map;
};
