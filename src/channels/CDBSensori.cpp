/*
 * Opens the sensors database over one read-only ODBC connection, fills its recordsets, and works
 * out which function and position a logged channel gets. Open checks the folder and the file,
 * connects, then builds the recordsets through AllocateRecordsets; a failed connection or load
 * leaves the object marked closed. A channel lookup starts from the sensor library's answer, and
 * FindSensorFunction turns to the configuration tables only when that answer is 0 or generic. The
 * recordsets are given the address of the connection member, so CloseDatabase drops them before it
 * closes the connection. While they are absent, a lookup rests on the library alone.
 */
#include "channels/CDBSensori.h"

#include "channels/CRSConvUnitaBase.h"
#include "channels/CRSDefaultConfCanaliLogger.h"
#include "channels/CRSFwConfCanaliEcu.h"
#include "channels/CRSPuntiSpezzate.h"
#include "channels/CRSSensori.h"
#include "channels/CRSSlaveCanaliDefaultConf.h"
#include "channels/CRSStringheUnita.h"
#include "channels/CRSUnitaVisualizzate.h"
#include "platform/AllocationFailure.h"
#include "platform/NumberText.h"
#include "platform/TextEncoding.h"
#include "platform/sensors/SensorLibrary.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

namespace odbc = platform::odbc;

CDBSensori::CDBSensori(std::string name) : m_name(std::move(name)) {}

// Defined here because the header only forward-declares the recordset classes, and unique_ptr
// needs the complete types to delete them.
CDBSensori::~CDBSensori() {
    CloseDatabase();
}

// The head ends in a newline, so the further "\n" its callers add makes the blank line before the
// message.
std::string CDBSensori::OpenErrorHead(const std::string& folder) const {
    return "ERROR opening VEK Sensor Database '" + m_name + ".mdb' \nin folder '" + folder + "'.\n";
}

bool CDBSensori::Open(const std::string& folder, std::string& errorText) {
    // A second Open does not switch folders: CloseDatabase has to come first.
    if (folder.empty() || m_open) {
        return false;
    }
    const std::string head = OpenErrorHead(folder);
    // Our own failures read like a framework exception: the head, a blank line, the message.
    auto ownFailure = [&](const std::string& message) {
        m_open = 0;
        errorText = head + "\n" + platform::TruncateUtf8(message, 255);
        return false;
    };
    // unixODBC cannot quote these inside a connection-string value: a folder holding them
    // would change what the string says.
    if (!odbc::IsSafeConnectionValue(folder)) {
        return ownFailure("The folder name cannot contain ';', '{' or '}'.");
    }

    // Trailing slashes go so that the joined paths hold a single one: "/data/db//" gives
    // "/data/db/" plus the file name. The size test keeps a lone "/" from becoming empty.
    std::string base = folder;
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    const std::string dbPath = base + "/" + m_name + ".mdb";
    const std::string dsnPath = base + "/" + kDsnFileName;
    std::error_code ec;
    // The error_code overload does not throw for a path that cannot be examined; such a path is
    // reported as missing, like a folder of that name.
    if (!std::filesystem::is_regular_file(dbPath, ec)) {
        return ownFailure("The database file '" + dbPath + "' does not exist.");
    }

    // The DATABASE value is the file for the SQLite driver: always the full path, or a
    // relative name would open (or create) a file in the working directory.
    const std::string connect = "FILEDSN=" + dsnPath + ";DATABASE=" + dbPath;
    odbc::OdbcError error;
    if (!m_connection.Open(connect, odbc::OpenMode::ReadOnly, &error)) {
        m_open = 0;
        // The first two lines repeat the text of OpenErrorHead, so a change of wording belongs in
        // both places.
        errorText = platform::FormatC(
            "ERROR opening VEK Sensor Database '%s.mdb' \nin folder '%s'.\n\nReturn code: "
            "%d\n%s\n%s",
            m_name.c_str(), folder.c_str(), error.nativeCode, error.message.c_str(),
            error.sqlState.c_str());
        return false;
    }
    m_open = 1;
    if (!AllocateRecordsets()) {
        errorText = head + "\n" + "Unable to allocate recordsets";
        // Without its recordsets the database answers nothing: it is closed rather than left
        // half open.
        CloseDatabase();
        return false;
    }
    return true;
}

// All or nothing: each recordset is stored in its member before it is loaded, so a failure at any
// of them must also drop those already loaded. Raw pointers taken earlier from the getters dangle
// after this call, even when it succeeds.
bool CDBSensori::AllocateRecordsets() {
    DeleteRecordsets();
    auto fail = [this] {
        DeleteRecordsets();
        return false;
    };
    m_stringheUnita = std::make_unique<CRSStringheUnita>(&m_connection);
    if (!m_stringheUnita->LoadMap()) {
        return fail();
    }
    m_unitaVisualizzate = std::make_unique<CRSUnitaVisualizzate>(&m_connection);
    if (!m_unitaVisualizzate->LoadMap()) {
        return fail();
    }
    m_convUnitaBase = std::make_unique<CRSConvUnitaBase>(&m_connection);
    if (!m_convUnitaBase->LoadMap()) {
        return fail();
    }
    m_sensori = std::make_unique<CRSSensori>(&m_connection);
    if (!m_sensori->LoadMap()) {
        return fail();
    }
    // The one recordset that is checked instead of loaded into memory here.
    m_puntiSpezzate = std::make_unique<CRSPuntiSpezzate>(&m_connection);
    if (!m_puntiSpezzate->CheckTable()) {
        return fail();
    }
    m_defaultConfCanaliLogger = std::make_unique<CRSDefaultConfCanaliLogger>(&m_connection);
    if (!m_defaultConfCanaliLogger->LoadMap()) {
        return fail();
    }
    m_fwConfCanaliEcu = std::make_unique<CRSFwConfCanaliEcu>(&m_connection);
    if (!m_fwConfCanaliEcu->LoadMap()) {
        return fail();
    }
    m_slaveCanaliDefaultConf = std::make_unique<CRSSlaveCanaliDefaultConf>(&m_connection);
    if (!m_slaveCanaliDefaultConf->LoadMap()) {
        return fail();
    }
    return true;
}

// The recordsets stay allocated after this; only DeleteRecordsets frees them. A recordset added to
// the class needs an entry both here and there.
void CDBSensori::CloseRecordsets() {
    CXRecordset* all[] = {m_stringheUnita.get(),   m_unitaVisualizzate.get(),
                          m_convUnitaBase.get(),   m_sensori.get(),
                          m_puntiSpezzate.get(),   m_defaultConfCanaliLogger.get(),
                          m_fwConfCanaliEcu.get(), m_slaveCanaliDefaultConf.get()};
    for (CXRecordset* rs : all) {
        if (rs && rs->IsOpen()) {
            rs->Close();
        }
    }
}

void CDBSensori::DeleteRecordsets() {
    m_stringheUnita.reset();
    m_unitaVisualizzate.reset();
    m_convUnitaBase.reset();
    m_sensori.reset();
    m_puntiSpezzate.reset();
    m_defaultConfCanaliLogger.reset();
    m_fwConfCanaliEcu.reset();
    m_slaveCanaliDefaultConf.reset();
}

// Can be called in any state, also halfway through a failed Open: absent recordsets and a closed
// connection are skipped.
void CDBSensori::CloseDatabase() {
    CloseRecordsets();
    DeleteRecordsets();
    if (m_connection.IsOpen()) {
        m_connection.Close();
    }
    m_open = 0;
}

bool CDBSensori::CreateSensorFunctionRecord(std::unique_ptr<SSensorFunctionRecord>& record,
                                            int32_t sensorCode) {
    record.reset(new (std::nothrow) SSensorFunctionRecord);
    if (!record) {
        return false;
    }
    // The nothrow new covers only the record itself; making room in its list can still throw.
    // Either failure ends the same way, with a null record and false.
    try {
        record->functionList.emplace();
        record->functionList->reserve(25);
    } catch (const std::bad_alloc&) {
        platform::NoteAllocationFailure();
        record.reset();
        return false;
    }
    if (sensorCode >= 0) {
        record->sensorCode = sensorCode;
        platform::sensors::GetExistingUniqueFunctionForSensor(
            sensorCode, record->function, record->position, &*record->functionList);
    } else {
        // A negative code means no sensor. The list is removed rather than left empty, because
        // FindSensorFunction would reject every configured function against an empty list, while
        // without one it accepts what the tables say.
        record->function = 0;
        record->position = 0;
        record->functionList.reset();
    }
    return true;
}

bool CDBSensori::FindSensorFunction(std::unique_ptr<SSensorFunctionRecord>& record,
                                    int32_t sensorCode, const std::string& channelName,
                                    int16_t channelNumber, int32_t loggerCode, int32_t sourceKind) {
    if (!CreateSensorFunctionRecord(record, sensorCode)) {
        return false;
    }
    SSensorFunctionRecord& r = *record;
    r.channelName = channelName;
    r.sourceKind = sourceKind;
    r.loggerCode = loggerCode;
    r.channelNumber = channelNumber;

    // A specific function from the library is final, and no table is consulted. Only 0 or a
    // generic function goes on to the search.
    if (r.function != 0 && platform::sensors::IsFunctionGenericType(r.function) != 1) {
        return true;
    }

    // Saved because takeFrom overwrites both fields in the record, and the fallback at the end
    // needs them.
    const int32_t libraryFunction = r.function;
    const int32_t libraryPosition = r.position;
    bool found = false; // a search gave a function other than 0
    // One configuration table's answer; a row with a negative function configures nothing.
    const auto takeFrom = [&](const auto& table, auto& row, int32_t kind) {
        if (!table.FindChannel(row, channelName, channelNumber, loggerCode, sensorCode) ||
            row.function < 0) {
            return false;
        }
        r.function = row.function;
        r.position = row.position;
        r.programmingCode = row.programmingCode;
        r.sourceKind = kind;
        return true;
    };
    if ((sourceKind == 1 || sourceKind == 0) && m_defaultConfCanaliLogger) {
        CRSDefaultConfCanaliLogger::DEFAULT_CONF_CANALI_LOGGER_DB row;
        // A row with function 0 is copied into the record but does not count as found, so source
        // kind 0 goes on to the next table. With 0 in the logger row and 7 in the expansion module
        // row, the record ends with function 7 and source kind 2.
        found = takeFrom(*m_defaultConfCanaliLogger, row, 1) && row.function != 0;
    }
    if (!found && (sourceKind == 2 || sourceKind == 0) && m_slaveCanaliDefaultConf) {
        CRSSlaveCanaliDefaultConf::SLAVE_CANALI_DEFAULT_CONF_DB row;
        found = takeFrom(*m_slaveCanaliDefaultConf, row, 2) && row.function != 0;
    }
    if (!found && (sourceKind == 3 || sourceKind == 0) && m_fwConfCanaliEcu) {
        CRSFwConfCanaliEcu::FW_CONF_CANALI_ECU_DB row;
        // Being the last table, it needs no found flag; the order is taken over even when the
        // row's function is 0.
        if (takeFrom(*m_fwConfCanaliEcu, row, 3)) {
            r.ecuOrder = row.order;
        }
    }
    // A configured function the sensor cannot have falls back to the library's answer,
    // position included.
    if (r.function != libraryFunction && r.functionList) {
        const auto& list = *r.functionList;
        if (std::find(list.begin(), list.end(), r.function) == list.end()) {
            r.function = libraryFunction;
            r.position = libraryPosition;
        }
    }
    return true;
}

void CDBSensori::GetChannelSensorFunction(int32_t& function, int32_t& position, int32_t sensorCode,
                                          const std::string& channelName, int16_t channelNumber,
                                          int32_t loggerCode, int32_t sourceKind) {
    // Cleared first, so a record that cannot be allocated leaves the caller with 0 and 0 instead
    // of old values.
    function = 0;
    position = 0;
    std::unique_ptr<SSensorFunctionRecord> record;
    if (FindSensorFunction(record, sensorCode, channelName, channelNumber, loggerCode,
                           sourceKind) &&
        record) {
        function = record->function;
        position = record->position;
    }
}
