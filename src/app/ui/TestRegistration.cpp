#include "app/ui/TestRegistration.h"

#include "data/CTLX.h"
#include "base/XFile_RQB.h"
#include "platform/TextEncoding.h"
#include "testdb/IDBFileTLX.h"
#include "testdb/XRSCodes.h"

#include <ctime>
#include <filesystem>
#include <system_error>

namespace {

// Seconds since 1970 of a test's date and time read as local time; 0 when it names no time.
std::int64_t LocalSeconds(const CTLX::STestDateTime& date) {
    if (date == CTLX::STestDateTime{}) {
        return 0;
    }
    std::tm local{};
    local.tm_year = date.year - 1900;
    local.tm_mon = date.month - 1;
    local.tm_mday = date.day;
    local.tm_hour = date.hour;
    local.tm_min = date.minute;
    local.tm_sec = date.second;
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    return seconds == static_cast<std::time_t>(-1) ? 0 : static_cast<std::int64_t>(seconds);
}

constexpr std::size_t kNameCharacters = 39;
constexpr const char* kNoName = "None";
constexpr std::int64_t kRunFactor = 1000000;

bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// The row of that name, added first when the table lacks it; -1 when no code could be had
// (the recordset has its error).
template <typename Row> std::int32_t CodeOfName(IRSDbLookup<Row>* table, const std::string& name) {
    if (table == nullptr) {
        return -1;
    }
    const int byName = static_cast<int>(XRSRequest::ByName);
    Row row;
    row.name = name;
    if (table->Query(&row, byName, nullptr, "") == ToInt(XRSResult::Done)) {
        return row.code;
    }
    Row added;
    added.name = name;
    (void)table->Insert(&added); // a failure shows in the second lookup
    Row again;
    again.name = name;
    return table->Query(&again, byName, nullptr, "") == ToInt(XRSResult::Done) ? again.code : -1;
}

bool IsRegistered(IDBFileTLX* database, const std::string& path) {
    IRSDbProve* tests = database != nullptr ? database->GetRSDbProve() : nullptr;
    if (tests == nullptr) {
        return false;
    }
    STestRow row;
    app::SplitTestPath(path, row.folder, row.fileName);
    return tests->Query(&row, static_cast<int>(XRSRequest::ByName), nullptr) ==
           ToInt(XRSResult::Done);
}

// Opens the test as every caller but the document's loader does; tells the callback the error.
bool OpenTest(const app::SRegistrationServices& services, CTLX& test, const std::string& path) {
    int error = 0;
    if (test.Open(path, 1, 1, 0, error, services.vehicleType, -1) != 0) {
        return true;
    }
    const auto& table = data::TlxErrorTable();
    const std::size_t index = error >= 0 && static_cast<std::size_t>(error) < table.size()
                                  ? static_cast<std::size_t>(error)
                                  : static_cast<std::size_t>(data::Code(data::TlxError::Generic));
    if (services.openFailed) {
        services.openFailed(table[index]);
    }
    return false;
}

void FillNames(IDBFileTLX& database, const TlxTestInfo& info, STestRow& row) {
    const std::string championship =
        info.IsChampionshipNeverWritten() ? "" : info.GetChampionship();
    row.vehicleCode = CodeOfName(database.GetRSDbVeicoli(), app::RegisteredName(info.GetVehicle()));
    row.driverCode = CodeOfName(database.GetRSDbPiloti(), app::RegisteredName(info.GetDriver()));
    row.championshipCode =
        CodeOfName(database.GetRSDbCampionati(), app::RegisteredName(championship));
    row.trackCode = CodeOfName(database.GetRSDbPiste(), app::RegisteredName(info.GetTrack()));
}

void FillFromTest(const CTLX& test, STestRow& row) {
    const TlxTestInfo& info = test.GetTestInfo();
    row.testName = info.GetTestName();
    if (row.testName.empty()) {
        // The tests table needs a name; the file's own stands in for a test never named.
        row.testName = std::filesystem::path(test.GetFileName()).stem().string();
    }
    row.comment = info.GetNotes();
    row.fileName = test.GetFileName();
    row.folder = test.GetFolderPath();
    row.testTime = LocalSeconds(test.GetTestTime());
    row.fileTime = row.testTime;
    row.imported = 1;
    row.testTypeCode = 0;
    const TlxFileHeader& header = test.GetHeader();
    row.lapCount = header.GetLapCount();
    row.bestLap = app::BestLapCode(header.GetBestLapRun(), header.GetBestLapNumber());
    row.bestTime = static_cast<std::int32_t>(header.GetBestLapMs());
}

} // namespace

namespace app {

std::string RegisteredName(std::string_view text) {
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size() && characters < kNameCharacters;
         ++characters) {
        (void)platform::DecodeUtf8(text, end); // only the position it moves to matters
    }
    return end == 0 ? std::string(kNoName) : std::string(text.substr(0, end));
}

void SplitTestPath(const std::string& path, std::string& folder, std::string& fileName) {
    const std::size_t separator = path.find_last_of("/\\");
    const std::size_t split = separator == std::string::npos ? 0 : separator + 1;
    folder = path.substr(0, split);
    fileName = path.substr(split);
}

std::int32_t BestLapCode(std::int64_t run, std::int64_t lap) {
    const auto code = static_cast<std::uint64_t>(run * kRunFactor + lap);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(code & 0xFFFFFFFFU));
}

bool RegisterTest(const SRegistrationServices& services, const std::string& path,
                  std::int64_t* date) {
    if (!FileExists(path)) {
        return false;
    }
    CTLX test(services.vehicleType, services.profile, services.unitsManager, services.math, -1);
    (void)XFile_RQB::SetFileStatusNormal(path); // a file that stays read-only fails to open
    if (services.database == nullptr || IsRegistered(services.database, path)) {
        return false;
    }
    if (!OpenTest(services, test, path)) {
        return false;
    }
    STestRow row;
    FillFromTest(test, row);
    if (date != nullptr) {
        *date = row.testTime;
    }
    FillNames(*services.database, test.GetTestInfo(), row);
    IRSDbProve* tests = services.database->GetRSDbProve();
    if (tests == nullptr) {
        return false;
    }
    STestRow lender;
    lender.Assign(row);
    if (tests->FindTestWithMapOnTrack(&lender) == ToInt(XRSResult::Done)) {
        row.mapName = lender.mapName;
    }
    return tests->Insert(&row) == ToInt(XRSResult::Done);
}

int GetRegisteredDate(const SRegistrationServices& services, const std::string& path,
                      std::int64_t& date) {
    if (!FileExists(path)) {
        return 0;
    }
    (void)XFile_RQB::SetFileStatusNormal(path);
    if (!IsRegistered(services.database, path)) {
        return 0;
    }
    CTLX test(services.vehicleType, services.profile, services.unitsManager, services.math, -1);
    if (!OpenTest(services, test, path)) {
        return 0;
    }
    date = LocalSeconds(test.GetTestTime());
    return 1;
}

} // namespace app
