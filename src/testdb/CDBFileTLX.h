#pragma once
// The tests database: the connection to <folder>/<name>.mdb through its File DSN, the eight
// recordsets over its tables (all present or all absent) and the texts of the 21 test types.
// Created once at start-up through CreateTestDatabase; user-interface thread only.

#include "platform/odbc/OdbcConnection.h"
#include "testdb/IDBFileTLX.h"
#include "testdb/STestTypeText.h"

#include <memory>
#include <string>
#include <vector>

class CRSDbCampionati;
class CRSDbMappe;
class CRSDbPiloti;
class CRSDbPiste;
class CRSDbProve;
class CRSDbRun;
class CRSDbTipoProve;
class CRSDbVeicoli;

class CDBFileTLX : public IDBFileTLX {
public:
    // folder without its trailing separator, name without extension.
    CDBFileTLX(std::string folder, std::string name);
    ~CDBFileTLX() override;
    CDBFileTLX(const CDBFileTLX&) = delete;
    CDBFileTLX& operator=(const CDBFileTLX&) = delete;

    // Connects, creates TAB_RUN when missing, makes the recordsets and seeds test types 4 to
    // 20 when missing. 1 ready; 0 with the reason in error, or with error untouched when the
    // folder or the name is empty or the database is already open.
    [[nodiscard]] int OpenTestDatabase(std::string& error);
    [[nodiscard]] bool IsOpen() const { return m_open != 0; }

    IRSDbProve* GetRSDbProve() override;
    IRSDbRun* GetRSDbRun() override;
    IRSDbPiloti* GetRSDbPiloti() override;
    IRSDbCampionati* GetRSDbCampionati() override;
    IRSDbVeicoli* GetRSDbVeicoli() override;
    IRSDbPiste* GetRSDbPiste() override;
    IRSDbTipoProve* GetRSDbTipoProve() override;
    void GetTestTypeText(int code, std::string& defaultText, std::string& table,
                         std::string& key) const override;
    [[nodiscard]] bool BeginBatch() override;
    bool EndBatch(bool commit) override;
    [[nodiscard]] bool GetRegisteredFileNames(const std::string& folder,
                                              std::set<std::string>& names) override;

    // The connection, for the program's own maintenance statements (tests, tools).
    platform::odbc::OdbcConnection& Connection() { return m_connection; }

private:
    [[nodiscard]] int OpenSteps(std::string& error);
    [[nodiscard]] bool EnsureRunsTable(const std::vector<std::string>& tables, std::string& error);
    [[nodiscard]] static bool HasTablesOfRecordsets(const std::vector<std::string>& tables);
    void CreateRecordsets();
    [[nodiscard]] bool SeedTestTypes(std::string& error);
    void DeleteRecordsets();
    [[nodiscard]] std::string JoinedErrorStart() const;
    [[nodiscard]] std::string DatabaseErrorText(const platform::odbc::OdbcError& error) const;
    void Fail();

    int m_open = 0;
    bool m_inBatch = false;
    std::string m_name;
    std::string m_folder;
    platform::odbc::OdbcConnection m_connection;
    std::unique_ptr<CRSDbTipoProve> m_testTypes;
    std::unique_ptr<CRSDbMappe> m_maps;
    std::unique_ptr<CRSDbProve> m_tests;
    std::unique_ptr<CRSDbRun> m_runs;
    std::unique_ptr<CRSDbPiloti> m_drivers;
    std::unique_ptr<CRSDbCampionati> m_championships;
    std::unique_ptr<CRSDbVeicoli> m_vehicles;
    std::unique_ptr<CRSDbPiste> m_tracks;
    const std::array<STestTypeText, testdb::kTestTypeCount>& m_testTypeTexts;
};
