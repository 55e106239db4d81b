/*
 * Loads the module channel defaults into a map and searches them there without touching the
 * database again. LoadMap must come first, since an unfilled map holds no row to match.
 */
#include "channels/CRSSlaveCanaliDefaultConf.h"

#include "channels/ChannelConfSearch.h"

namespace odbc = platform::odbc;

CRSSlaveCanaliDefaultConf::CRSSlaveCanaliDefaultConf(odbc::OdbcConnection* connection)
    : CXRecordset(connection,
                  "SELECT CONTATORE, CODICE_SLAVE, NUM_CANALE, NOME_CANALE, CODICE_SENS, "
                  "FUNZIONE, POSIZIONE, CODICE_PROGRAMMAZ FROM "
                  "SLAVE_CANALI_DEFAULT_CONF") {}

bool CRSSlaveCanaliDefaultConf::LoadMap() {
    m_map.clear();
    return LoadAllRows([this] {
        // The reader fetches columns by index, so the SELECT list has to keep its order. The
        // member pointer tells it which field receives the module code.
        const auto row = channels::ReadChannelConfRow(
            [this](int i) -> const odbc::OdbcValue& { return Column(i); },
            &SLAVE_CANALI_DEFAULT_CONF_DB::slaveCode);
        m_map[row.counter] = row;
    });
}

bool CRSSlaveCanaliDefaultConf::FindChannel(SLAVE_CANALI_DEFAULT_CONF_DB& row,
                                            const std::string& channelName, int channelNumber,
                                            int unitCode, int sensorCode) const {
    using Row = SLAVE_CANALI_DEFAULT_CONF_DB;
    // Unit code stands before channel number here, the reverse of the argument order below.
    static constexpr channels::ChannelConfKeys<Row> kKeys{&Row::channelName, &Row::slaveCode,
                                                          &Row::channelNumber, &Row::sensorCode};
    return channels::FindChannelConf(m_map, kKeys, row, channelName, channelNumber, unitCode,
                                     sensorCode);
}
