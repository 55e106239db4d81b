/*
 * Loads the default logger channels into a map and searches them there, so FindChannel sees only
 * what the last LoadMap stored. Reading and matching are shared templates, told through member
 * pointers which fields of this row type to use.
 */
#include "channels/CRSDefaultConfCanaliLogger.h"

#include "channels/ChannelConfSearch.h"

namespace odbc = platform::odbc;

CRSDefaultConfCanaliLogger::CRSDefaultConfCanaliLogger(odbc::OdbcConnection* connection)
    : CXRecordset(connection, "SELECT COUNTER, CODE_LOGGER, NUM_CANALE, NOME_CANALE, CODICE_SENS, "
                              "FUNZIONE, POSIZIONE, CODICE_PROGRAMMAZ FROM "
                              "DEFAULT_CONF_CANALI_LOGGER") {}

bool CRSDefaultConfCanaliLogger::LoadMap() {
    m_map.clear();
    return LoadAllRows([this] {
        const auto row = channels::ReadChannelConfRow(
            [this](int i) -> const odbc::OdbcValue& { return Column(i); },
            &DEFAULT_CONF_CANALI_LOGGER_DB::loggerCode);
        // A repeated counter overwrites the row stored before it.
        m_map[row.counter] = row;
    });
}

bool CRSDefaultConfCanaliLogger::FindChannel(DEFAULT_CONF_CANALI_LOGGER_DB& row,
                                             const std::string& channelName, int channelNumber,
                                             int unitCode, int sensorCode) const {
    using Row = DEFAULT_CONF_CANALI_LOGGER_DB;
    // The order matters: the second member is compared with unitCode, which for this table means
    // the logger code.
    static constexpr channels::ChannelConfKeys<Row> kKeys{&Row::channelName, &Row::loggerCode,
                                                          &Row::channelNumber, &Row::sensorCode};
    return channels::FindChannelConf(m_map, kKeys, row, channelName, channelNumber, unitCode,
                                     sensorCode);
}
