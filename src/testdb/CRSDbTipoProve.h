#pragma once
// The test-types recordset: table VEK_TIPOPROVE, with request rules of its own (every request
// but the moves reopens the set by code).

#include "testdb/CXRS.h"
#include "testdb/IRSDb.h"

class CRSDbTipoProve : public CXRS, public IRSDbTipoProve {
public:
    explicit CRSDbTipoProve(platform::odbc::OdbcConnection* connection);

    int Query(STestTypeRow* row, int request) override;
    int Insert(STestTypeRow row) override;
    const platform::odbc::OdbcError& GetLastDbError() const override { return LastError(); }

    // Reopens on the code (all rows for a negative code); true when open.
    [[nodiscard]] bool QueryByCode(int code);
    // One more than the highest code, starting from 0; -1 when the set cannot be opened.
    [[nodiscard]] int NextCode();
    // Adds a row under its own code (the seeding of the built-in types): 1 stored, 0 not.
    [[nodiscard]] int InsertWithCode(const STestTypeRow& row);
};
