#pragma once
// The tests database as the rest of the program sees it: the recordsets' interfaces and the
// texts of the test types. Made by CreateTestDatabase, deleted by DestroyTestDatabase.

#include "testdb/IRSDb.h"

#include <set>
#include <string>

class IDBFileTLX {
public:
    virtual ~IDBFileTLX() = default;
    // The recordsets' interfaces, null when absent; the database keeps ownership.
    [[nodiscard]] virtual IRSDbProve* GetRSDbProve() = 0;
    [[nodiscard]] virtual IRSDbRun* GetRSDbRun() = 0;
    [[nodiscard]] virtual IRSDbPiloti* GetRSDbPiloti() = 0;
    [[nodiscard]] virtual IRSDbCampionati* GetRSDbCampionati() = 0;
    [[nodiscard]] virtual IRSDbVeicoli* GetRSDbVeicoli() = 0;
    [[nodiscard]] virtual IRSDbPiste* GetRSDbPiste() = 0;
    [[nodiscard]] virtual IRSDbTipoProve* GetRSDbTipoProve() = 0;
    // The texts of the test type code modulo 21 (a negative code gives entry 0), to be shown
    // through the language library.
    virtual void GetTestTypeText(int code, std::string& defaultText, std::string& table,
                                 std::string& key) const = 0;
    // Groups the writes of every recordset until EndBatch into one transaction, so that many
    // rows written together are flushed once. False when no batch began (another is open, or
    // the database cannot group writes): the writes are then made one by one. EndBatch commits
    // (or, with commit false, undoes) what the batch wrote; false when that failed.
    [[nodiscard]] virtual bool BeginBatch() { return false; }
    virtual bool EndBatch(bool /*commit*/) { return false; }
    // The file names of the tests table's rows in folder (as the rows store it), in one query,
    // for a batch that asks "already registered?" of many files of one folder. False when the
    // database cannot answer that way: each file is then looked up by its name.
    [[nodiscard]] virtual bool GetRegisteredFileNames(const std::string& /*folder*/,
                                                      std::set<std::string>& /*names*/) {
        return false;
    }
};

// Opens <folder>/<name>.mdb through <folder>/<name>.dsn. On success error is "Opening db is ok"
// and the database is returned, owned by the caller until DestroyTestDatabase; on failure null,
// with the reason in error (left as it was for an empty folder or name).
[[nodiscard]] IDBFileTLX* CreateTestDatabase(const std::string& folder, const std::string& name,
                                             std::string& error);
// Null is ignored.
void DestroyTestDatabase(IDBFileTLX* database);
