#pragma once
// The sensors database: a SQLite file in the program's DATABASE folder reached read-only through
// its File DSN, with the eight recordsets it owns (seven hold their table in memory). Answers
// the units manager's lookups and gives a logged channel its default sensor function.

#include "channels/SSensorFunctionRecord.h"
#include "platform/odbc/OdbcConnection.h"

#include <cstdint>
#include <memory>
#include <string>

class CRSStringheUnita;
class CRSUnitaVisualizzate;
class CRSConvUnitaBase;
class CRSSensori;
class CRSPuntiSpezzate;
class CRSDefaultConfCanaliLogger;
class CRSFwConfCanaliEcu;
class CRSSlaveCanaliDefaultConf;

class CDBSensori {
public:
    static constexpr const char* kDefaultName = "Configs_20800VEK";
    static constexpr const char* kDsnFileName = "VEKDB.dsn";

    // name: the database file name without its ".mdb" extension.
    explicit CDBSensori(std::string name = kDefaultName);
    ~CDBSensori();
    CDBSensori(const CDBSensori&) = delete;
    CDBSensori& operator=(const CDBSensori&) = delete;

    // Opens <folder>/<name>.mdb read-only through <folder>/VEKDB.dsn and loads the tables.
    // False at once (error text untouched) for an empty folder or when already open; any
    // other failure fills errorText with the message the application shows and leaves the
    // database closed.
    [[nodiscard]] bool Open(const std::string& folder, std::string& errorText);
    // Deletes the recordsets and creates the eight anew, each loading its table; false (with
    // none left) when one cannot be created.
    [[nodiscard]] bool AllocateRecordsets();
    void CloseRecordsets();
    void DeleteRecordsets();
    void CloseDatabase();
    bool IsOpen() const { return m_open != 0; }
    const std::string& GetName() const { return m_name; }

    // The default function and position of a logged channel (both 0 when none is found).
    // sourceKind: 0 every table, 1 logger, 2 expansion module, 3 ECU, 4 none (library only).
    void GetChannelSensorFunction(int32_t& function, int32_t& position, int32_t sensorCode,
                                  const std::string& channelName, int16_t channelNumber,
                                  int32_t loggerCode, int32_t sourceKind);
    // False only when the record cannot be allocated.
    [[nodiscard]] bool FindSensorFunction(std::unique_ptr<SSensorFunctionRecord>& record,
                                          int32_t sensorCode, const std::string& channelName,
                                          int16_t channelNumber, int32_t loggerCode,
                                          int32_t sourceKind);
    [[nodiscard]] bool CreateSensorFunctionRecord(std::unique_ptr<SSensorFunctionRecord>& record,
                                                  int32_t sensorCode);

    // The recordsets (null while not allocated); owned by the database.
    CRSStringheUnita* GetStringheUnita() const { return m_stringheUnita.get(); }
    CRSUnitaVisualizzate* GetUnitaVisualizzate() const { return m_unitaVisualizzate.get(); }
    CRSConvUnitaBase* GetConvUnitaBase() const { return m_convUnitaBase.get(); }
    CRSSensori* GetSensori() const { return m_sensori.get(); }
    CRSPuntiSpezzate* GetPuntiSpezzate() const { return m_puntiSpezzate.get(); }
    CRSDefaultConfCanaliLogger* GetDefaultConfCanaliLogger() const {
        return m_defaultConfCanaliLogger.get();
    }
    CRSFwConfCanaliEcu* GetFwConfCanaliEcu() const { return m_fwConfCanaliEcu.get(); }
    CRSSlaveCanaliDefaultConf* GetSlaveCanaliDefaultConf() const {
        return m_slaveCanaliDefaultConf.get();
    }

    platform::odbc::OdbcConnection& GetConnection() { return m_connection; }

private:
    [[nodiscard]] std::string OpenErrorHead(const std::string& folder) const;

    int m_open = 0;
    std::string m_name;
    // Declared before the recordsets, which use it: it goes last.
    platform::odbc::OdbcConnection m_connection;
    std::unique_ptr<CRSStringheUnita> m_stringheUnita;
    std::unique_ptr<CRSUnitaVisualizzate> m_unitaVisualizzate;
    std::unique_ptr<CRSConvUnitaBase> m_convUnitaBase;
    std::unique_ptr<CRSSensori> m_sensori;
    std::unique_ptr<CRSPuntiSpezzate> m_puntiSpezzate;
    std::unique_ptr<CRSDefaultConfCanaliLogger> m_defaultConfCanaliLogger;
    std::unique_ptr<CRSFwConfCanaliEcu> m_fwConfCanaliEcu;
    std::unique_ptr<CRSSlaveCanaliDefaultConf> m_slaveCanaliDefaultConf;
};
