/*
 * Keeps the rows of the ECU channel table in memory and answers lookups from that copy. LoadMap
 * has to run before FindChannel, because the search goes through the map and sends no query of its
 * own. The matching itself is left to FindChannelConf, which learns from a set of member pointers
 * which fields to compare.
 */
#include "channels/CRSFwConfCanaliEcu.h"

#include "channels/ChannelConfSearch.h"

namespace odbc = platform::odbc;

CRSFwConfCanaliEcu::CRSFwConfCanaliEcu(odbc::OdbcConnection* connection)
    : CXRecordset(connection, "SELECT ORDINAMENTO, CODE_ECU, CODE_CANALE_ECU, NUM_CANALE_FISICO, "
                              "CTRL_NAME_CANALE_ECU, CODE_SENSORE, FUNZIONE, POSIZIONE, "
                              "CODICE_PROGRAMMAZ FROM FW_CONF_CANALI_ECU") {}

bool CRSFwConfCanaliEcu::LoadMap() {
    m_map.clear();
    return LoadAllRows([this] {
        // By name, so that the row does not depend on the order of the SELECT list.
        FW_CONF_CANALI_ECU_DB row;
        row.ecuCode = odbc::AsInt32(Column(FindColumn("CODE_ECU")));
        row.order = odbc::AsInt32(Column(FindColumn("ORDINAMENTO")));
        row.ecuChannelCode = odbc::AsInt32(Column(FindColumn("CODE_CANALE_ECU")));
        row.physicalChannel = odbc::AsInt32(Column(FindColumn("NUM_CANALE_FISICO")));
        row.controlName = odbc::AsText(Column(FindColumn("CTRL_NAME_CANALE_ECU")), 255);
        row.sensorCode = odbc::AsInt32(Column(FindColumn("CODE_SENSORE")));
        row.function = odbc::AsInt32(Column(FindColumn("FUNZIONE")));
        row.position = odbc::AsInt32(Column(FindColumn("POSIZIONE")));
        row.programmingCode = odbc::AsInt32(Column(FindColumn("CODICE_PROGRAMMAZ")));
        // A second row with the same ORDINAMENTO would replace the first one here.
        m_map[row.order] = row;
    });
}

bool CRSFwConfCanaliEcu::FindChannel(FW_CONF_CANALI_ECU_DB& row, const std::string& channelName,
                                     int channelNumber, int unitCode, int sensorCode) const {
    using Row = FW_CONF_CANALI_ECU_DB;
    // The order is name, unit code, channel number, sensor code, while FindChannel takes the
    // channel number before the unit code. The three numeric members share one type, so a swapped
    // pair would still compile.
    static constexpr channels::ChannelConfKeys<Row> kKeys{&Row::controlName, &Row::ecuChannelCode,
                                                          &Row::physicalChannel, &Row::sensorCode};
    return channels::FindChannelConf(m_map, kKeys, row, channelName, channelNumber, unitCode,
                                     sensorCode);
}
