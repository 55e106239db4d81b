/*
 * Opens a database file through ODBC, loads its registered tables into row maps and writes pending
 * rows back. OpenDatabase connects, upgrades the schema, creates the recordsets and loads the
 * rows; a step that fails closes the connection again. RegisterTable fills five parallel vectors,
 * so one index stands for a recordset and its four maps. Changes wait in the added, updated and
 * deleted maps until a save runs over them, and emptying those maps afterwards is a separate call.
 */
#include "gps/manager/db/CDbGeneric.h"

#include "base/XFileIni_RQB.h"
#include "base/XFile_RQB.h"
#include "gps/manager/db/CRSetColumn.h"
#include "gps/manager/db/CRecordSetBase_RQB.h"
#include "gps/manager/db/CRSetTable.h"
#include "platform/odbc/OdbcConnection.h"

#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

namespace NS_Db060203 {

namespace {

// The File DSN for the SQLite driver: a missing database fails instead of being created
// empty, and a locked file is waited for 2 s per try instead of freezing the window.
bool WriteFileDsn(const std::string& folder) {
    XFileIni_RQB ini;
    ini.SetFile(folder, std::string(kFileDsnName));
    ini.SetSection("ODBC");
    return ini.WriteString("DRIVER", "SQLite3") && ini.WriteInt("NoCreat", 1) &&
           ini.WriteInt("Timeout", 2000);
}

bool IsRegularFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace

std::string ConnectErrorText(std::string_view database, const platform::odbc::OdbcError& error) {
    std::string text = "ERROR opening VEK Database '";
    text.append(database);
    text += ".mdb'.\nReturn code: " + std::to_string(error.returnCode) + "\n" + error.message +
            "\n" + StateText(error);
    return text;
}

CDbGeneric::CDbGeneric(std::string folder, std::string fileName, int keepOpen)
    : m_folder(XFile_RQB::AddTrailingBackslash(std::move(folder))), m_fileName(std::move(fileName)),
      m_keepOpen(keepOpen) {}

// The recordsets are destroyed while the connection is still open, the order that FailLoad and an
// open with keepOpen 0 follow too.
CDbGeneric::~CDbGeneric() {
    DeleteRecordsets();
    Close();
}

std::string CDbGeneric::DatabaseName() const {
    // Cuts at the last dot: "track.old.mdb" gives "track.old", and a name without a dot is
    // returned whole.
    const std::size_t dot = m_fileName.rfind('.');
    return dot == std::string::npos ? m_fileName : m_fileName.substr(0, dot);
}

CRecGeneric* CDbGeneric::GetRecordset(int table) const {
    // An index out of range gives null. The pointer is borrowed: DeleteRecordsets, which a new
    // open also runs, destroys the recordset behind it.
    if (table < 0 || table >= GetTableCount()) {
        return nullptr;
    }
    return m_recordsets[static_cast<std::size_t>(table)].get();
}

bool CDbGeneric::Connect(const std::string& folderGiven, const std::string& fileName,
                         bool readCatalog, bool withColumns) {
    const std::string folder = XFile_RQB::AddTrailingBackslash(folderGiven);
    const std::string dsn = folder + std::string(kFileDsnName);
    // An existing source file is used as it stands, so changed settings in WriteFileDsn do not
    // reach folders that already have one.
    if (!XFile_RQB::PathOfFileExists(dsn) && !WriteFileDsn(folder)) {
        m_lastError = {};
        m_lastError.message = "Cannot write the data source file '" + dsn + "'";
        return false;
    }
    const std::string database = folder + fileName;
    if (!IsRegularFile(database)) {
        return false;
    }
    (void)XFile_RQB::SetFileStatusNormal(database);
    // unixODBC cannot quote these inside a value: such a folder would change what is opened.
    if (!platform::odbc::IsSafeConnectionValue(folder) ||
        !platform::odbc::IsSafeConnectionValue(fileName)) {
        m_lastError = {};
        m_lastError.message = "The folder '" + folder + "' cannot be passed to the driver";
        return false;
    }
    // The driver takes a relative DATABASE as a file in the working folder: the path is whole.
    return ConnectOpened("FILEDSN=" + dsn + ";DATABASE=" + database, readCatalog, withColumns);
}

bool CDbGeneric::ConnectOpened(const std::string& connect, bool readCatalog, bool withColumns) {
    // A file that is no database, or one another program holds locked, fails here already:
    // the user is told why, as a failed recordset tells.
    if (!m_connection.Open(connect, platform::odbc::OpenMode::ReadWrite, &m_lastError) ||
        !m_connection.Execute("PRAGMA synchronous=FULL", {}, &m_lastError)) {
        m_connection.Close();
        Report(ConnectErrorText(DatabaseName(), m_lastError));
        return false;
    }
    // The catalogue is an extra: failing to read it does not fail the connection.
    if (readCatalog) {
        (void)ReadTableCatalog(withColumns);
    }
    return true;
}

bool CDbGeneric::OpenDatabase(bool readCatalog, bool withColumns) {
    try {
        return OpenSteps(readCatalog, withColumns);
    } catch (const std::bad_alloc& e) {
        // Runs before the message is built, which gives the memory of the half-loaded rows back
        // first. Exceptions other than bad_alloc pass through to the caller.
        FailLoad();
        Report("ERROR opening VEK Database '" + DatabaseName() + ".mdb'.\n\n" + e.what());
        return false;
    }
}

void CDbGeneric::FailLoad() {
    // Nothing half-loaded stays: the open fails as a whole.
    DeleteRecordsets();
    Close();
    // The maps are emptied but not deleted, because this class merely points to them. Clearing
    // m_all then drops the pointers, so a later LoadTables has no map to fill.
    for (XMapStructRec* map : m_all) {
        if (map) {
            map->DeleteAll();
        }
    }
    m_all.clear();
}

bool CDbGeneric::OpenSteps(bool readCatalog, bool withColumns) {
    if (!Connect(m_folder, m_fileName, readCatalog, withColumns) || !IsOpen()) {
        return false;
    }
    if (!UpgradeSchema()) {
        Close();
        return false;
    }
    // RegisterTable appends, so what an earlier open registered must go first; otherwise the old
    // tables would keep the low indexes and the new ones would follow them.
    DeleteRecordsets();
    m_all.clear();
    m_added.clear();
    m_updated.clear();
    m_deleted.clear();
    if (!CreateTables()) {
        Close();
        return false;
    }
    // A table that cannot be read (its message shown) would look empty: the open fails.
    if (!LoadTables()) {
        FailLoad();
        return false;
    }
    // The loaded rows stay in their maps, but the recordsets and the connection go. The save
    // passes loop over the recordsets, so they have no table to write until recordsets are
    // registered again.
    if (m_keepOpen == 0) {
        DeleteRecordsets();
        Close();
    }
    return true;
}

bool CDbGeneric::LoadTables() {
    bool ok = true;
    // A failure does not stop the loop, so the other tables are still read. A table without a map
    // for its rows is skipped and does not count as a failure.
    for (std::size_t t = 0; t < m_recordsets.size(); ++t) {
        if (m_recordsets[t] && t < m_all.size() && m_all[t] &&
            !m_recordsets[t]->LoadAll(*m_all[t])) {
            ok = false;
        }
    }
    return ok;
}

// Takes over the recordset, while the maps stay the caller's and must outlive their use here. A
// null map means that the table has no such list. The five vectors must grow together, and the
// order of calls fixes both the table index and the order of writing.
void CDbGeneric::RegisterTable(std::unique_ptr<CRecGeneric> recordset, XMapStructRec* all,
                               XMapStructRec* added, XMapStructRec* updated,
                               XMapStructRec* deleted) {
    m_recordsets.push_back(std::move(recordset));
    m_all.push_back(all);
    m_added.push_back(added);
    m_updated.push_back(updated);
    m_deleted.push_back(deleted);
}

bool CDbGeneric::DeletionPass() {
    bool ok = true;
    // Goes backwards: with three tables the order is 2, 1, 0, so rows of later tables leave before
    // the rows of earlier tables that they may refer to. The test comes before the decrement,
    // which lets index 0 be visited without the unsigned counter wrapping inside the loop.
    for (std::size_t t = m_recordsets.size(); t-- > 0;) {
        CRecGeneric* recordset = m_recordsets[t].get();
        XMapStructRec* map = t < m_deleted.size() ? m_deleted[t] : nullptr;
        if (!recordset || !map) {
            continue;
        }
        map->ForEach([&](CStructRec& row) {
            if (!recordset->DeleteRecord(&row)) {
                ok = false;
            }
        });
    }
    return ok;
}

bool CDbGeneric::WritePass(const std::vector<XMapStructRec*>& maps) {
    bool ok = true;
    // Goes forwards, the reverse of DeletionPass, so rows of earlier tables exist before later
    // tables refer to them. A row that fails is noted and the rest are still written.
    for (std::size_t t = 0; t < m_recordsets.size(); ++t) {
        CRecGeneric* recordset = m_recordsets[t].get();
        XMapStructRec* map = t < maps.size() ? maps[t] : nullptr;
        if (!recordset || !map) {
            continue;
        }
        map->ForEach([&](CStructRec& row) {
            if (!recordset->WriteRecord(&row)) {
                ok = false;
            }
        });
    }
    return ok;
}

bool CDbGeneric::SavePendingChecked(int& step) {
    bool ok = true;
    // Keeps the code of the first failure: if additions and updates both fail, step names the
    // addition. The passes are evaluated as arguments, so the later ones run even after a failure.
    // When nothing fails, step is left untouched.
    const auto pass = [&](bool passed, SaveStep code) {
        if (!passed && ok) {
            step = static_cast<int>(code);
            ok = false;
        }
    };
    pass(DeletionPass(), SaveStep::FirstDeletion);
    pass(WritePass(m_added), SaveStep::Addition);
    pass(WritePass(m_updated), SaveStep::Update);
    // Goes over the same deleted rows again, now that additions and updates are written. A failure
    // of the first deletion still counts, even if this pass succeeds.
    pass(DeletionPass(), SaveStep::SecondDeletion);
    return ok;
}

void CDbGeneric::SavePending() {
    int step = 0;
    (void)SavePendingChecked(step);
}

void CDbGeneric::ReloadAll() {
    // The maps are emptied first so that the reload does not mix old rows with new ones. Pointers
    // to the old rows must not be used after this.
    for (XMapStructRec* map : m_all) {
        if (map) {
            map->DeleteAll();
        }
    }
    // A table that cannot be read has shown its message and stays empty.
    (void)LoadTables();
}

// Calls Clear where FreePending calls DeleteAll, which deletes the rows as well. FreePending is
// the one to use when the pending maps hold the last pointers to their rows.
void CDbGeneric::ClearPending() {
    for (auto* maps : {&m_added, &m_updated, &m_deleted}) {
        for (XMapStructRec* map : *maps) {
            if (map) {
                map->Clear();
            }
        }
    }
}

void CDbGeneric::FreePending() {
    for (auto* maps : {&m_added, &m_updated, &m_deleted}) {
        for (XMapStructRec* map : *maps) {
            if (map) {
                map->DeleteAll();
            }
        }
    }
}

void CDbGeneric::DeleteRecordsets() {
    m_recordsets.clear();
}

bool CDbGeneric::ReadTableCatalog(bool withColumns) {
    m_tables.DeleteAll();
    CRSetTable tables(*this);
    if (!tables.Open(&m_lastError)) {
        return false;
    }
    bool ok = true;
    // The key is the row's place in the result, counted for skipped rows too: with a view in row
    // 2, the tables of rows 1 and 3 get keys 1 and 3. Lookups must therefore walk the entries and
    // not count on keys without gaps.
    for (int row = 1; !tables.IsEOF(); ++row, tables.MoveNext()) {
        if (tables.table_type != "TABLE") {
            continue;
        }
        auto entry = std::make_unique<CTableEntry>();
        entry->name = tables.table_name;
        // A table whose columns cannot be read still gets its entry; the failure shows in the
        // result alone.
        if (withColumns && !ReadColumnCatalog(*entry)) {
            ok = false;
        }
        // The map takes over the entry here and deletes it in DeleteItemObject.
        m_tables.SetAt(row, entry.release());
    }
    return ok;
}

bool CDbGeneric::ReadColumnCatalog(CTableEntry& entry) {
    entry.columns.DeleteAll();
    CRSetColumn columns(*this);
    // The parameter has to be set before Open, which runs the query with it.
    columns.m_tableNameParam = entry.name;
    if (!columns.Open(&m_lastError)) {
        return false;
    }
    for (int row = 1; !columns.IsEOF(); ++row, columns.MoveNext()) {
        auto column = std::make_unique<CColumnEntry>();
        column->name = columns.column_name;
        column->typeName = columns.type_name;
        column->dataType = columns.data_type;
        entry.columns.SetAt(row, column.release());
    }
    return true;
}

} // namespace NS_Db060203
