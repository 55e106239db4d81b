#pragma once
// Shared by the default channel configuration tables (loggers, expansion modules, ECUs): the
// first-match search by channel name, with numbers that a negative value leaves open, and the
// reading of the row layout the logger and module tables have in common.

#include "platform/odbc/OdbcValue.h"

#include <cstdint>
#include <map>
#include <string>

namespace channels {

// The members of a row that the search compares.
template <class Row> struct ChannelConfKeys {
    std::string Row::*name;
    int32_t Row::*unitCode;
    int32_t Row::*channelNumber;
    int32_t Row::*sensorCode;
};

// The first row (in key order) whose name equals channelName exactly and whose unit code,
// channel number and sensor code equal the given ones; a negative number matches any. False,
// with row reset to its defaults, when none matches.
template <class Row>
[[nodiscard]] bool
FindChannelConf(const std::map<int32_t, Row>& rows, const ChannelConfKeys<Row>& keys, Row& row,
                const std::string& channelName, int channelNumber, int unitCode, int sensorCode) {
    row = Row{};
    for (const auto& [key, r] : rows) {
        if (r.*keys.name != channelName) {
            continue;
        }
        if (sensorCode >= 0 && r.*keys.sensorCode != sensorCode) {
            continue;
        }
        if (unitCode >= 0 && r.*keys.unitCode != unitCode) {
            continue;
        }
        if (channelNumber >= 0 && r.*keys.channelNumber != channelNumber) {
            continue;
        }
        row = r;
        return true;
    }
    return false;
}

// One row of the logger and module tables, whose columns are: counter, unit code, NUM_CANALE,
// NOME_CANALE, CODICE_SENS, FUNZIONE, POSIZIONE, CODICE_PROGRAMMAZ. column(i) gives the current
// row's value of column i.
template <class Row, class ColumnAt>
Row ReadChannelConfRow(ColumnAt column, int32_t Row::*unitCode) {
    namespace odbc = platform::odbc;
    Row row;
    row.counter = odbc::AsInt32(column(0));
    row.*unitCode = odbc::AsInt32(column(1));
    row.channelNumber = odbc::AsInt32(column(2));
    row.channelName = odbc::AsText(column(3), 255);
    row.sensorCode = odbc::AsInt32(column(4));
    row.function = odbc::AsInt32(column(5));
    row.position = odbc::AsInt32(column(6));
    row.programmingCode = odbc::AsInt32(column(7));
    return row;
}

} // namespace channels
