/*
 * Binds the general recordset to the maps table and adds nothing.
 */
#include "testdb/CRSDbMappe.h"

#include "testdb/TestDbTables.h"

CRSDbMappe::CRSDbMappe(platform::odbc::OdbcConnection* connection)
    : CXRS(connection, testdb::MapsTable()) {}
