#pragma once
// The tests recordset: table TAB_PROVE, one row per registered test file, in the order the
// tests were registered.

#include "testdb/CXRS.h"
#include "testdb/IRSDb.h"

class CRSDbProve : public CXRS, public IRSDbProve {
public:
    explicit CRSDbProve(platform::odbc::OdbcConnection* connection);

    int Query(STestRow* row, int request, const char* filter) override;
    int Update(STestRow* row, int reopen) override;
    int Delete(const int32_t* code) override;
    int Insert(STestRow* row) override;
    void InsertMany(std::span<STestRow> rows, std::vector<int>& results) override;
    int FindTestWithMapOnTrack(STestRow* row) override;
    const platform::odbc::OdbcError& GetLastDbError() const override { return LastError(); }

private:
    // The selection of a request that reopens, or false for a request that keeps the set.
    [[nodiscard]] bool SelectionFor(int request, const STestRow& row, const char* filter,
                                    SSelection& selection, int& refused);
    void ReadRow(STestRow& row) const;
    // Every field but the code and the counter into the edit buffer.
    void WriteFields(const STestRow& row);
};
