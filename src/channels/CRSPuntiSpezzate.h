#pragma once
// Points of piecewise curves (table TAB_PUNTI_SPEZZATE). Created with its sort; nothing reads
// it, but the table must exist.

#include "channels/CXRecordset.h"

class CRSPuntiSpezzate : public CXRecordset {
public:
    explicit CRSPuntiSpezzate(platform::odbc::OdbcConnection* connection);

    // True when the table can be queried with its columns (no row is read).
    [[nodiscard]] bool CheckTable();
};
