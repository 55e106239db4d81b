/*
 * Opens a test database over an ODBC connection, checks its tables, completes what may be absent
 * and hands out one recordset per table. CreateTestDatabase is the way in: it constructs the
 * object and runs OpenTestDatabase, which wraps OpenSteps and undoes a partial opening through
 * Fail. The recordsets hold a pointer to the one connection owned here, so they are dropped before
 * it closes. Batches are transactions on that same connection and cover what the recordsets write
 * in between.
 */
#include "testdb/CDBFileTLX.h"

#include "base/XFile_RQB.h"
#include "platform/TextEncoding.h"
#include "testdb/CRSDbLookup.h"
#include "testdb/CRSDbMappe.h"
#include "testdb/CRSDbProve.h"
#include "testdb/CRSDbRun.h"
#include "testdb/CRSDbTipoProve.h"
#include "testdb/TestDbTables.h"

#include <algorithm>
#include <new>

namespace odbc = platform::odbc;

namespace {

bool HasTable(const std::vector<std::string>& tables, std::string_view name) {
    // SQLite treats table names ignoring ASCII case.
    return std::any_of(tables.begin(), tables.end(),
                       [&](const std::string& t) { return platform::EqualsNoCase(t, name); });
}

} // namespace

// Nothing is opened here. The trailing backslash is removed because OpenSteps joins the folder and
// the file name with a slash of its own.
CDBFileTLX::CDBFileTLX(std::string folder, std::string name)
    : m_name(std::move(name)), m_folder(XFile_RQB::RemoveTrailingBackslash(std::move(folder))),
      m_testTypeTexts(testdb::TestTypeTexts()) {}

CDBFileTLX::~CDBFileTLX() {
    // The commit needs a connection that is still open, so it comes before the recordsets and the
    // connection are released.
    if (m_inBatch) {
        (void)EndBatch(true); // what was written is kept
    }
    DeleteRecordsets();
    m_connection.Close();
    m_open = 0;
}

void CDBFileTLX::DeleteRecordsets() {
    m_testTypes.reset();
    m_maps.reset();
    m_tests.reset();
    m_runs.reset();
    m_drivers.reset();
    m_championships.reset();
    m_vehicles.reset();
    m_tracks.reset();
}

// Brings the object back to its unopened state, so OpenTestDatabase may be called again. The
// recordsets go first because they point to the connection.
void CDBFileTLX::Fail() {
    DeleteRecordsets();
    m_connection.Close();
    m_open = 0;
}

std::string CDBFileTLX::JoinedErrorStart() const {
    return "ERROR opening VEK Test Database '" + m_name + ".mdb' \nin folder '" + m_folder + "'.\n";
}

std::string CDBFileTLX::DatabaseErrorText(const odbc::OdbcError& error) const {
    // "ERROR opening VEK Test Database '%s.mdb'\nin folder '%s'.\n\nReturn code: %d\n%s\n%s"
    std::string text = "ERROR opening VEK Test Database '" + m_name + ".mdb'\nin folder '" +
                       m_folder + "'.\n\nReturn code: " + std::to_string(error.returnCode) + "\n" +
                       error.message + "\n";
    text += "State:" + error.sqlState + ",Native:" + std::to_string(error.nativeCode) +
            ",Origin:" + error.origin;
    return text;
}

// Returns 1 on success and 0 otherwise. An empty folder or name, or a database already open, gives
// 0 and leaves error untouched. Exceptions do not leave this function on the way through
// OpenSteps: they become an error text.
int CDBFileTLX::OpenTestDatabase(std::string& error) {
    if (m_folder.empty() || m_name.empty() || m_open != 0) {
        return 0;
    }
    try {
        const int result = OpenSteps(error);
        if (result == 0) {
            // OpenSteps returns at the first failure and may leave the connection open and m_open
            // set, so the clean-up is done here for all its exits. The error text it wrote is
            // kept.
            Fail();
        }
        return result;
    } catch (const std::bad_alloc& e) {
        // Released before the message is put together, since building the text needs memory again.
        Fail();
        error = JoinedErrorStart() + "\n" + platform::TruncateUtf8(e.what(), 255);
    } catch (...) {
        Fail();
        error = JoinedErrorStart();
    }
    return 0;
}

// The order matters: the values are checked before they enter the connection string, the tables
// before anything is created, and TAB_RUN exists before the recordsets are made. Seeding comes
// last because it works through the test type recordset.
int CDBFileTLX::OpenSteps(std::string& error) {
    const std::string dbPath = m_folder + "/" + m_name + ".mdb";
    const std::string dsnPath = m_folder + "/" + m_name + ".dsn";
    // A value holding ';', '{' or '}' would change the meaning of the connection string.
    if (!odbc::IsSafeConnectionValue(m_folder) || !odbc::IsSafeConnectionValue(m_name)) {
        error = JoinedErrorStart();
        return 0;
    }
    (void)XFile_RQB::SetFileStatusNormal(dbPath);
    // DATABASE takes the full path: a relative name makes this driver open (or create) a file
    // in the working folder.
    const std::string connect = "FileDSN=" + dsnPath + ";SERVER=" + m_folder +
                                ";UID=sa;DATABASE=" + dbPath + ";DefaultDir=" + m_folder +
                                ";DBQ=" + dbPath;
    odbc::OdbcError dbError;
    if (!m_connection.Open(connect, odbc::OpenMode::ReadWrite, &dbError) ||
        // The driver sets NORMAL, which can lose the last commits to a power cut.
        !m_connection.Execute("PRAGMA synchronous=FULL", {}, &dbError)) {
        error = DatabaseErrorText(dbError);
        return 0;
    }
    // Set before the remaining checks. If one of them fails, Fail sets it back to 0.
    m_open = 1;
    std::vector<std::string> tables;
    if (!m_connection.ListTables(tables, &dbError)) {
        error = DatabaseErrorText(dbError);
        return 0;
    }
    // Checked before anything is written: a foreign or damaged file stays as it was.
    if (!HasTablesOfRecordsets(tables)) {
        error = JoinedErrorStart() + "\nUnable to allocate recordsets";
        return 0;
    }
    if (!EnsureRunsTable(tables, error)) {
        return 0;
    }
    CreateRecordsets();
    if (!SeedTestTypes(error)) {
        return 0;
    }
    return 1;
}

// Creates the runs table in a database that lacks it. The list of tables was read earlier and is
// not refreshed, which does no harm because the later steps do not use it.
bool CDBFileTLX::EnsureRunsTable(const std::vector<std::string>& tables, std::string& error) {
    if (HasTable(tables, "TAB_RUN")) {
        return true;
    }
    odbc::OdbcError dbError;
    if (!m_connection.Execute(testdb::CreateRunsTableSql(), {}, &dbError)) {
        error = DatabaseErrorText(dbError);
        return false;
    }
    return true;
}

bool CDBFileTLX::HasTablesOfRecordsets(const std::vector<std::string>& tables) {
    // A recordset over a table the file lacks could never open. TAB_RUN is made when missing.
    for (const char* table : {"TAB_CAMPIONATI", "TAB_PILOTI", "TAB_PISTE", "TAB_PROVE",
                              "TAB_VEICOLI", "TAB_MAPPE", "VEK_TIPOPROVE"}) {
        if (!HasTable(tables, table)) {
            return false;
        }
    }
    return true;
}

void CDBFileTLX::CreateRecordsets() {
    // Clears any earlier set first, so that old and new recordsets do not exist side by side on
    // the connection.
    DeleteRecordsets();
    m_championships = std::make_unique<CRSDbCampionati>(&m_connection);
    m_drivers = std::make_unique<CRSDbPiloti>(&m_connection);
    m_tracks = std::make_unique<CRSDbPiste>(&m_connection);
    m_tests = std::make_unique<CRSDbProve>(&m_connection);
    m_vehicles = std::make_unique<CRSDbVeicoli>(&m_connection);
    m_runs = std::make_unique<CRSDbRun>(&m_connection);
    m_maps = std::make_unique<CRSDbMappe>(&m_connection);
    m_testTypes = std::make_unique<CRSDbTipoProve>(&m_connection);
}

// Adds the test types from code 4 upwards that the table lacks. Rows already there are left as
// they are, so a second run over a complete table inserts nothing. The first failure stops the
// loop, and rows inserted before it are not taken back here.
bool CDBFileTLX::SeedTestTypes(std::string& error) {
    for (int code = 4; code < testdb::kTestTypeCount; ++code) {
        STestTypeRow row;
        row.code = code;
        const int found = m_testTypes->Query(&row, static_cast<int>(XRSRequest::ByName));
        // Tested before the count, so that a refused query is taken neither for a row found nor
        // for one to be inserted.
        if (found == ToInt(XRSResult::Refused)) {
            error = DatabaseErrorText(m_testTypes->LastError());
            return false;
        }
        if (found >= 1) {
            continue;
        }
        // Under its own code: a gap below the highest code must not shift the types above it.
        const STestTypeText& text = m_testTypeTexts[static_cast<std::size_t>(code)];
        row.name = text.defaultText;
        row.displayOrder = text.displayOrder;
        if (m_testTypes->InsertWithCode(row) != 1) {
            error = DatabaseErrorText(m_testTypes->LastError());
            return false;
        }
    }
    m_testTypes->CloseIfOpen();
    return true;
}

// This getter and those below lend a pointer that the object keeps owning. It is null until the
// database has opened, and it becomes invalid when the recordsets are deleted.
IRSDbProve* CDBFileTLX::GetRSDbProve() {
    return m_tests.get();
}

IRSDbRun* CDBFileTLX::GetRSDbRun() {
    return m_runs.get();
}

IRSDbPiloti* CDBFileTLX::GetRSDbPiloti() {
    return m_drivers.get();
}

IRSDbCampionati* CDBFileTLX::GetRSDbCampionati() {
    return m_championships.get();
}

IRSDbVeicoli* CDBFileTLX::GetRSDbVeicoli() {
    return m_vehicles.get();
}

IRSDbPiste* CDBFileTLX::GetRSDbPiste() {
    return m_tracks.get();
}

IRSDbTipoProve* CDBFileTLX::GetRSDbTipoProve() {
    return m_testTypes.get();
}

void CDBFileTLX::GetTestTypeText(int code, std::string& defaultText, std::string& table,
                                 std::string& key) const {
    // A negative code gives entry 0; no entry outside the 21 is ever read.
    const int index = code < 0 ? 0 : code % testdb::kTestTypeCount;
    const STestTypeText& text = m_testTypeTexts[static_cast<std::size_t>(index)];
    defaultText = text.defaultText;
    table = text.table;
    key = text.key;
}

// On success the caller owns the result and gives it back through DestroyTestDatabase. error
// receives a text then as well, so success must be judged by the pointer and not by an empty text.
// On failure the object is destroyed here and null is returned.
IDBFileTLX* CreateTestDatabase(const std::string& folder, const std::string& name,
                               std::string& error) {
    auto database = std::make_unique<CDBFileTLX>(folder, name);
    if (database->OpenTestDatabase(error) != 1) {
        return nullptr;
    }
    error = "Opening db is ok";
    return database.release();
}

void DestroyTestDatabase(IDBFileTLX* database) {
    delete database;
}

bool CDBFileTLX::BeginBatch() {
    // Batches do not nest: a second begin returns false and leaves the running one alone.
    // m_inBatch is raised only once the transaction has started, so EndBatch and the destructor
    // never end one that did not.
    if (m_inBatch || !m_connection.IsOpen() || !m_connection.BeginTransaction(nullptr)) {
        return false;
    }
    m_inBatch = true;
    return true;
}

bool CDBFileTLX::GetRegisteredFileNames(const std::string& folder, std::set<std::string>& names) {
    if (!m_connection.IsOpen()) {
        return false;
    }
    namespace odbc = platform::odbc;
    const odbc::TableDescription table = testdb::TestsTable();
    // Table and column names come from the table description, while the folder is passed as a
    // parameter, so quotes in it need no escaping.
    const std::string& fileName = table.columns[testdb::kProveFileName].name;
    const std::string& folderName = table.columns[testdb::kProveFolder].name;
    // The folder cut as the look-up by name cuts it, so that both find the same rows.
    const std::vector<odbc::OdbcValue> params = {odbc::CutText(folder, odbc::ColumnType::LongText)};
    std::vector<std::vector<odbc::OdbcValue>> rows;
    if (!m_connection.SelectCached("SELECT " + fileName + " FROM " + table.table + " WHERE " +
                                       folderName + " = ?",
                                   params, rows, nullptr)) {
        return false;
    }
    // Emptied only after the query succeeded, so a failed call leaves the caller's set as it was.
    names.clear();
    for (const std::vector<odbc::OdbcValue>& row : rows) {
        if (!row.empty()) {
            // Values that are not text are skipped, and the set reduces repeated names to one.
            if (const auto* text = std::get_if<std::string>(&row[0])) {
                names.insert(*text);
            }
        }
    }
    return true;
}

bool CDBFileTLX::EndBatch(bool commit) {
    if (!m_inBatch) {
        return false;
    }
    // Lowered before the driver is asked, so the batch counts as over whatever the answer. A
    // further call returns false without touching the connection, and the destructor does not
    // commit again.
    m_inBatch = false;
    return commit ? m_connection.Commit(nullptr) : m_connection.Rollback(nullptr);
}
