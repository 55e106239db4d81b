/*
 * A plain base works on a common code-and-name row, and a template forwards the virtual calls of
 * an interface to it. The concrete classes only name their interface and row type and hand over
 * their table description. A call thus arrives through the interface, passes the template and runs
 * in the base, which shares the open set and the last error with the general recordset.
 */
#pragma once
// The four lookup recordsets (vehicles, drivers, championships, tracks): one implementation
// over the table description of each, since the tables differ only by their names.

#include "testdb/CXRS.h"
#include "testdb/IRSDb.h"

#include <map>
#include <string>

class CRSDbLookupBase : public CXRS {
public:
    CRSDbLookupBase(platform::odbc::OdbcConnection* connection,
                    platform::odbc::TableDescription table);

    [[nodiscard]] int QueryRow(SLookupRow* row, int request, const char* filter,
                               const std::string& sort);
    // Nonzero reopen looks the row up by its code and closes the set afterwards; zero edits the
    // current row and ignores the code.
    [[nodiscard]] int UpdateRow(const SLookupRow* row, int reopen);
    [[nodiscard]] int DeleteRow(const int32_t* code);
    // newCode, when given, receives the code the table gave the row.
    [[nodiscard]] int InsertRow(const SLookupRow* row, int32_t* newCode = nullptr);
    [[nodiscard]] int LoadAllRows(std::map<int32_t, std::string>* map);

private:
    // Takes effect at the next opening; an open set keeps its order.
    void SetSort(const std::string& sort);
};

// Row has to be SLookupRow or derive from it, since its pointers are passed to the base as they
// are.
template <typename Interface, typename Row>
class CRSDbLookup : public CRSDbLookupBase, public Interface {
public:
    using CRSDbLookupBase::CRSDbLookupBase;

    int Query(Row* row, int request, const char* filter, const std::string& sort) override {
        return QueryRow(row, request, filter, sort);
    }
    int Update(Row* row, int reopen) override { return UpdateRow(row, reopen); }
    int Delete(const int32_t* code) override { return DeleteRow(code); }
    int Insert(Row* row) override { return InsertRow(row); }
    // newCode keeps its old value unless the row was stored.
    int InsertGivingCode(const Row& row, int32_t& newCode) override {
        return InsertRow(&row, &newCode);
    }
    int LoadAll(std::map<int32_t, std::string>* map) override { return LoadAllRows(map); }
    const platform::odbc::OdbcError& GetLastDbError() const override { return LastError(); }
};

class CRSDbVeicoli : public CRSDbLookup<IRSDbVeicoli, SVehicleRow> {
public:
    explicit CRSDbVeicoli(platform::odbc::OdbcConnection* connection);
};

class CRSDbPiloti : public CRSDbLookup<IRSDbPiloti, SDriverRow> {
public:
    explicit CRSDbPiloti(platform::odbc::OdbcConnection* connection);
};

class CRSDbCampionati : public CRSDbLookup<IRSDbCampionati, SChampionshipRow> {
public:
    explicit CRSDbCampionati(platform::odbc::OdbcConnection* connection);
};

class CRSDbPiste : public CRSDbLookup<IRSDbPiste, STrackRow> {
public:
    explicit CRSDbPiste(platform::odbc::OdbcConnection* connection);
};
