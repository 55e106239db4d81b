#pragma once
// The runs recordset: table TAB_RUN, the runs of the registered tests, in the order they were
// added. Of the spare columns only the three texts are read and written.

#include "testdb/CXRS.h"
#include "testdb/IRSDb.h"

class CRSDbRun : public CXRS, public IRSDbRun {
public:
    explicit CRSDbRun(platform::odbc::OdbcConnection* connection);

    int Query(SRunRow* row, int request, const char* filter) override;
    int Update(SRunRow* row, int reopen) override;
    int Delete(const int32_t* code) override;
    int Insert(SRunRow* row, int32_t* newCode) override;
    const platform::odbc::OdbcError& GetLastDbError() const override { return LastError(); }

private:
    void ReadRow(SRunRow& row) const;
    void WriteFields(const SRunRow& row);
};
