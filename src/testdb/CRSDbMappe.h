#pragma once
// The maps recordset: table TAB_MAPPE, kept in the database with the others; no operation opens
// it.

#include "testdb/CXRS.h"

class CRSDbMappe : public CXRS {
public:
    explicit CRSDbMappe(platform::odbc::OdbcConnection* connection);
};
