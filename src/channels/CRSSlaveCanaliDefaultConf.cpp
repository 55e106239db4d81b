#include "channels/CRSSlaveCanaliDefaultConf.h"

namespace odbc = platform::odbc;

CRSSlaveCanaliDefaultConf::CRSSlaveCanaliDefaultConf(odbc::OdbcConnection* connection)
    : CXRecordset(connection, "SELECT CONTATORE, CODICE_SLAVE, NUM_CANALE, NOME_CANALE, CODICE_SENS, "
                              "FUNZIONE, POSIZIONE, CODICE_PROGRAMMAZ FROM "
                              "SLAVE_CANALI_DEFAULT_CONF")
{
}

bool CRSSlaveCanaliDefaultConf::LoadMap()
{
    m_map.clear();
    return LoadAllRows([this] {
        SLAVE_CANALI_DEFAULT_CONF_DB row;
        row.counter = odbc::AsInt32(Column(0));
        row.slaveCode = odbc::AsInt32(Column(1));
        row.channelNumber = odbc::AsInt32(Column(2));
        row.channelName = odbc::AsText(Column(3), 255);
        row.sensorCode = odbc::AsInt32(Column(4));
        row.function = odbc::AsInt32(Column(5));
        row.position = odbc::AsInt32(Column(6));
        row.programmingCode = odbc::AsInt32(Column(7));
        m_map[row.counter] = row;
    });
}

bool CRSSlaveCanaliDefaultConf::FindChannel(SLAVE_CANALI_DEFAULT_CONF_DB& row,
                                             const std::string& channelName, int channelNumber,
                                             int unitCode, int sensorCode) const
{
    row = SLAVE_CANALI_DEFAULT_CONF_DB{};
    for (const auto& [key, r] : m_map) {
        if (r.channelName != channelName)
            continue;
        if (sensorCode >= 0 && r.sensorCode != sensorCode)
            continue;
        if (unitCode >= 0 && r.slaveCode != unitCode)
            continue;
        if (channelNumber >= 0 && r.channelNumber != channelNumber)
            continue;
        row = r;
        return true;
    }
    return false;
}
