#pragma once
// The interfaces of the tests database's recordsets, virtual operations in slot order. Each
// takes a row record and answers the results of XRSCodes.h; the database keeps ownership of
// the recordsets behind them. One recordset serves every caller: a walk continues where the
// last call left it. filter, when given, is a code restriction text (CodeRestriction.h).

#include "platform/odbc/OdbcError.h"
#include "testdb/TestDbRows.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

class IXRS {
public:
    virtual ~IXRS() = default;
};

class IRSDbTipoProve {
public:
    [[nodiscard]] virtual int Query(STestTypeRow* row, int request) = 0;
    [[nodiscard]] virtual int Insert(STestTypeRow row) = 0;
    // The last database error of this recordset (empty message when none yet).
    [[nodiscard]] virtual const platform::odbc::OdbcError& GetLastDbError() const = 0;

protected:
    ~IRSDbTipoProve() = default;
};

class IRSDbRun {
public:
    [[nodiscard]] virtual int Query(SRunRow* row, int request, const char* filter) = 0;
    [[nodiscard]] virtual int Update(SRunRow* row, int reopen) = 0;
    [[nodiscard]] virtual int Delete(const int32_t* code) = 0;
    // newCode receives the code given to the new row.
    [[nodiscard]] virtual int Insert(SRunRow* row, int32_t* newCode) = 0;
    [[nodiscard]] virtual const platform::odbc::OdbcError& GetLastDbError() const = 0;

protected:
    ~IRSDbRun() = default;
};

// The lookup tables (vehicles, drivers, championships, tracks): one shape over four rows.
template <typename Row> class IRSDbLookup {
public:
    // sort: a column of the table (names ignoring letter case, then the counter); empty or
    // another text: the counter's order.
    [[nodiscard]] virtual int Query(Row* row, int request, const char* filter,
                                    const std::string& sort) = 0;
    [[nodiscard]] virtual int Update(Row* row, int reopen) = 0;
    [[nodiscard]] virtual int Delete(const int32_t* code) = 0;
    [[nodiscard]] virtual int Insert(Row* row) = 0;
    // As Insert; newCode receives the code the table gave the row when it was added.
    [[nodiscard]] virtual int InsertGivingCode(const Row& row, int32_t& newCode) = 0;
    // Code -> name of every row.
    [[nodiscard]] virtual int LoadAll(std::map<int32_t, std::string>* map) = 0;
    [[nodiscard]] virtual const platform::odbc::OdbcError& GetLastDbError() const = 0;

protected:
    ~IRSDbLookup() = default;
};

class IRSDbVeicoli : public IRSDbLookup<SVehicleRow> {};
class IRSDbPiloti : public IRSDbLookup<SDriverRow> {};
class IRSDbCampionati : public IRSDbLookup<SChampionshipRow> {};
class IRSDbPiste : public IRSDbLookup<STrackRow> {};

class IRSDbProve {
public:
    [[nodiscard]] virtual int Query(STestRow* row, int request, const char* filter) = 0;
    [[nodiscard]] virtual int Update(STestRow* row, int reopen) = 0;
    [[nodiscard]] virtual int Delete(const int32_t* code) = 0;
    [[nodiscard]] virtual int Insert(STestRow* row) = 0;
    // Adds the rows in order as Insert one after the other would; results[i] is what Insert
    // would have answered for row i. For a batch of many rows.
    virtual void InsertMany(std::span<STestRow> rows, std::vector<int>& results) {
        results.clear();
        for (STestRow& row : rows) {
            results.push_back(Insert(&row));
        }
    }
    // A registered test on the row's track, in another folder and under another file name,
    // whose map name can be lent; the last row read lands in row. 1 found, 0 none.
    [[nodiscard]] virtual int FindTestWithMapOnTrack(STestRow* row) = 0;
    [[nodiscard]] virtual const platform::odbc::OdbcError& GetLastDbError() const = 0;

protected:
    ~IRSDbProve() = default;
};
