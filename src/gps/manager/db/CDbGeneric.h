#pragma once
// A database of tables described as row types: opened through a File DSN that it writes beside
// the database file, every table loaded whole into a map keyed by the row key, and the pending
// additions, updates and deletions written back in one fixed order with a step code naming the
// first failing pass. The recordsets are owned here; the maps by the concrete database.

#include "gps/manager/db/CDatabase_RQB.h"
#include "gps/manager/db/CRecGeneric.h"
#include "gps/manager/db/XMapStructRec.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace NS_Db060203 {

inline constexpr std::string_view kFileDsnName = "DBRQB.dsn";

// The step codes of a failed save, by pass.
enum class SaveStep : int { Addition = 0, Update = 1, FirstDeletion = 2, SecondDeletion = 3 };

// The message of a connection that failed on an existing file (no database, locked, refused).
[[nodiscard]] std::string ConnectErrorText(std::string_view database,
                                           const platform::odbc::OdbcError& error);

class CDbGeneric : public CDatabase_RQB {
public:
    // folder ends in "/" (one is added when missing); fileName has its extension.
    CDbGeneric(std::string folder, std::string fileName, int keepOpen);
    ~CDbGeneric() override;

    // Connect, UpgradeSchema, CreateTables and the load of every table; with keep-open 0 the
    // recordsets go and the database is closed afterwards (the maps stay). A table that cannot
    // be read, or out of memory, fails the open with the database closed and the maps empty.
    [[nodiscard]] bool OpenDatabase(bool readCatalog, bool withColumns);
    // Writes the File DSN when missing and connects; false for a missing database file. A "/"
    // is added to the folder when it lacks one.
    [[nodiscard]] bool Connect(const std::string& folder, const std::string& fileName,
                               bool readCatalog, bool withColumns);
    void RegisterTable(std::unique_ptr<CRecGeneric> recordset, XMapStructRec* all,
                       XMapStructRec* added, XMapStructRec* updated, XMapStructRec* deleted);

    virtual void SavePending();
    // On failure step is the code of the first failing pass; untouched on success.
    [[nodiscard]] virtual bool SavePendingChecked(int& step);
    virtual void ReloadAll();
    virtual void ClearPending();
    virtual void FreePending();
    [[nodiscard]] virtual bool CreateTables() = 0;
    virtual void DeleteRecordsets();
    [[nodiscard]] virtual bool UpgradeSchema() { return true; }

    [[nodiscard]] bool ReadTableCatalog(bool withColumns);
    [[nodiscard]] bool ReadColumnCatalog(CTableEntry& entry);

    [[nodiscard]] std::string DatabaseName() const override;
    const std::string& GetFolder() const { return m_folder; }
    const std::string& GetFileName() const { return m_fileName; }
    [[nodiscard]] int GetTableCount() const { return static_cast<int>(m_recordsets.size()); }
    // The recordset of a table number, null out of range.
    [[nodiscard]] CRecGeneric* GetRecordset(int table) const;

protected:
    // The five steps of OpenDatabase; out of memory leaves them by an exception.
    [[nodiscard]] bool OpenSteps(bool readCatalog, bool withColumns);
    [[nodiscard]] bool ConnectOpened(const std::string& connect, bool readCatalog,
                                     bool withColumns);
    // The four passes; each visits every record even after a failure. The result of each pass.
    [[nodiscard]] bool DeletionPass();
    [[nodiscard]] bool WritePass(const std::vector<XMapStructRec*>& maps);
    // Every registered table into its all-records map; false when one could not be read.
    [[nodiscard]] bool LoadTables();
    void FailLoad();

    std::string m_folder;
    std::string m_fileName;
    int m_keepOpen;
    std::vector<std::unique_ptr<CRecGeneric>> m_recordsets;
    std::vector<XMapStructRec*> m_all;
    std::vector<XMapStructRec*> m_added;
    std::vector<XMapStructRec*> m_deleted;
    std::vector<XMapStructRec*> m_updated;
};

} // namespace NS_Db060203
