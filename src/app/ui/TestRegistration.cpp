#include "app/ui/TestRegistration.h"

#include "data/CTLX.h"
#include "base/XFile_RQB.h"
#include "platform/LetterCase1252.h"
#include "platform/TextEncoding.h"
#include "platform/odbc/OdbcTableRecordset.h"
#include "testdb/IDBFileTLX.h"
#include "testdb/TestImport.h"
#include "testdb/XRSCodes.h"

#include <array>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>
#include <filesystem>
#include <system_error>

namespace {

// Seconds since 1970 of a test's date and time read as local time, as the tests table reads its
// dates back; 0 when it names no time.
std::int64_t LocalSeconds(const CTLX::STestDateTime& date) {
    return platform::odbc::LocalTimeFromTimestamp(
        {date.year, date.month, date.day, date.hour, date.minute, date.second});
}

constexpr std::size_t kNameCharacters = 39;
constexpr const char* kNoName = "None";

bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Makes the test writable unless one look at it shows that it is a writable file already;
// false when there is no such file.
bool MakeWritableTestFile(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::is_regular_file(status)) {
        return false;
    }
    const bool writable = (status.permissions() & std::filesystem::perms::owner_write) !=
                          std::filesystem::perms::none;
    // A path with '\\' names another file to the file layer than to the status.
    if (!writable || path.find('\\') != std::string::npos) {
        (void)XFile_RQB::SetFileStatusNormal(path); // a file that stays read-only fails to open
    }
    return true;
}

// Adds the name and looks it up again for its code; -1 when none could be had.
template <typename Row> std::int32_t AddedCode(IRSDbLookup<Row>* table, const std::string& name) {
    const int byName = static_cast<int>(XRSRequest::ByName);
    Row added;
    added.name = name;
    (void)table->Insert(&added); // a failure shows in the second lookup
    Row again;
    again.name = name;
    return table->Query(&again, byName, nullptr, "") == ToInt(XRSResult::Done) ? again.code : -1;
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
    return AddedCode(table, name);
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

// A registered test that can lend its map name to the other tests of its track.
struct SLender {
    std::string fileName;
    std::string folder;
    std::string mapName;
};
// Track code -> its lenders in the tests table's order.
using LenderMap = std::map<std::int32_t, std::vector<SLender>>;

struct SNameLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return platform::CompareIgnoringCase1252(a, b) < 0;
    }
};

// What one batch has learnt: nobody else writes the tables while it runs, so a name's code
// and a track's lenders, once read, stay true until it ends.
struct SBatchMemo {
    LenderMap lenders;
    // Vehicle, driver, championship and track: each table's names (ignoring letter case, as
    // the look-up by name compares them) and the code of the first row of each name, read once
    // when the table is first asked; unread when the table could not be walked.
    std::array<std::optional<std::map<std::string, std::int32_t, SNameLess>>, 4> codes;
    std::array<bool, 4> unreadable{};
    // The code each name asked for so far was answered with, by the name exactly as asked:
    // the same text is cut and compared to the table's names only once.
    std::array<std::unordered_map<std::string, std::int32_t>, 4> answered;
    // Folder -> the file names registered in it (as the tests table stores them), read once per
    // folder; the folders the database could not list are looked up test by test.
    std::map<std::string, std::set<std::string>> registered;
    std::set<std::string> unlisted;
    // Tests rows not yet in the table: added together, before anything reads the tests table
    // and at the end, in a few statements instead of one a row; the notes above already count
    // them. lost: those the table then refused.
    std::vector<STestRow> pending;
    int lost = 0;
};

// Takes back what the memo noted of a row the table refused.
void Forget(SBatchMemo& memo, const STestRow& row);

// Adds the waiting rows of the batch to the tests table, in their order.
void StorePending(IDBFileTLX* database, SBatchMemo& memo) {
    if (memo.pending.empty()) {
        return;
    }
    IRSDbProve* tests = database != nullptr ? database->GetRSDbProve() : nullptr;
    std::vector<int> results;
    if (tests != nullptr) {
        tests->InsertMany(memo.pending, results);
    }
    for (std::size_t i = 0; i < memo.pending.size(); ++i) {
        if (i >= results.size() || results[i] != ToInt(XRSResult::Done)) {
            ++memo.lost;
            Forget(memo, memo.pending[i]);
        }
    }
    memo.pending.clear();
}

std::string StoredName(const std::string& text) {
    return platform::odbc::CutText(text, platform::odbc::ColumnType::LongText);
}

// "Already registered?" answered from the folder's names when the batch has them.
bool IsRegisteredInBatch(IDBFileTLX* database, const std::string& path, SBatchMemo* memo) {
    if (memo == nullptr || database == nullptr) {
        return IsRegistered(database, path);
    }
    std::string folder;
    std::string fileName;
    app::SplitTestPath(path, folder, fileName);
    auto listed = memo->registered.find(folder);
    if (listed == memo->registered.end()) {
        StorePending(database, *memo); // the table is read: it holds the batch's rows first
        std::set<std::string> names;
        if (memo->unlisted.contains(folder) || !database->GetRegisteredFileNames(folder, names)) {
            memo->unlisted.insert(folder);
            return IsRegistered(database, path);
        }
        listed = memo->registered.emplace(folder, std::move(names)).first;
    }
    return listed->second.contains(StoredName(fileName));
}

// The row just added, for the look-ups of the tests after it in the batch.
void NoteRegistered(SBatchMemo* memo, const STestRow& row) {
    if (memo == nullptr) {
        return;
    }
    const auto listed = memo->registered.find(row.folder);
    if (listed != memo->registered.end()) {
        listed->second.insert(StoredName(row.fileName));
    }
}

void Forget(SBatchMemo& memo, const STestRow& row) {
    const auto listed = memo.registered.find(row.folder);
    if (listed != memo.registered.end()) {
        listed->second.erase(StoredName(row.fileName));
    }
    const auto track = memo.lenders.find(row.trackCode);
    if (track != memo.lenders.end() && !row.mapName.empty()) {
        std::erase_if(track->second, [&](const SLender& lender) {
            return lender.fileName == row.fileName && lender.folder == row.folder &&
                   lender.mapName == row.mapName;
        });
    }
}

template <typename Row>
std::int32_t CodeOf(IRSDbLookup<Row>* table, const std::string& name, SBatchMemo* memo,
                    std::size_t kind) {
    if (memo == nullptr) {
        return CodeOfName(table, name);
    }
    auto& codes = memo->codes[kind];
    if (!codes && !memo->unreadable[kind] && table != nullptr) {
        // The rows in the counter's order: the first of a name is the one its look-up finds.
        std::map<std::string, std::int32_t, SNameLess> names;
        Row row;
        int result = table->Query(&row, static_cast<int>(XRSRequest::First), nullptr, "");
        while (result == ToInt(XRSResult::Done)) {
            names.emplace(row.name, row.code);
            result = table->Query(&row, static_cast<int>(XRSRequest::Next), nullptr, "");
        }
        if (result == ToInt(XRSResult::NoRow)) {
            codes = std::move(names);
        } else {
            memo->unreadable[kind] = true;
        }
    }
    if (!codes) {
        return CodeOfName(table, name);
    }
    auto& answered = memo->answered[kind];
    if (const auto again = answered.find(name); again != answered.end()) {
        return again->second;
    }
    const std::string cut = platform::odbc::CutText(name, platform::odbc::ColumnType::Text);
    const auto known = codes->find(cut);
    if (known != codes->end()) {
        answered.emplace(name, known->second);
        return known->second;
    }
    // No row of the name was there: the one added is the first of it, and its code is the one
    // the addition gave.
    Row added;
    added.name = name;
    std::int32_t code = -1;
    if (table->InsertGivingCode(added, code) != ToInt(XRSResult::Done)) {
        return -1;
    }
    codes->emplace(cut, code);
    answered.emplace(name, code);
    return code;
}

void FillNames(IDBFileTLX& database, const TlxTestInfo& info, STestRow& row, SBatchMemo* memo) {
    const std::string championship =
        info.IsChampionshipNeverWritten() ? "" : info.GetChampionship();
    row.vehicleCode =
        CodeOf(database.GetRSDbVeicoli(), app::RegisteredName(info.GetVehicle()), memo, 0);
    row.driverCode =
        CodeOf(database.GetRSDbPiloti(), app::RegisteredName(info.GetDriver()), memo, 1);
    row.championshipCode =
        CodeOf(database.GetRSDbCampionati(), app::RegisteredName(championship), memo, 2);
    row.trackCode = CodeOf(database.GetRSDbPiste(), app::RegisteredName(info.GetTrack()), memo, 3);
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

std::vector<SLender> ReadLenders(IRSDbProve& tests, std::int32_t trackCode) {
    std::vector<SLender> lenders;
    STestRow found;
    found.trackCode = trackCode;
    int result = tests.Query(&found, static_cast<int>(XRSRequest::ByTrack), nullptr);
    while (result == ToInt(XRSResult::Done)) {
        if (!found.mapName.empty()) {
            lenders.push_back({found.fileName, found.folder, found.mapName});
        }
        result = tests.Query(&found, static_cast<int>(XRSRequest::Next), nullptr);
    }
    return lenders;
}

// The map name of the first test of the row's track in another folder and under another file
// name, as the tests table's own search picks it; the lenders are kept up to date when given.
std::string BorrowedMapName(IDBFileTLX& database, IRSDbProve& tests, const STestRow& row,
                            SBatchMemo* memo) {
    LenderMap* lenders = memo != nullptr ? &memo->lenders : nullptr;
    if (lenders == nullptr) {
        STestRow lender;
        lender.Assign(row);
        return tests.FindTestWithMapOnTrack(&lender) == ToInt(XRSResult::Done) ? lender.mapName
                                                                               : std::string();
    }
    auto track = lenders->find(row.trackCode);
    if (track == lenders->end()) {
        StorePending(&database, *memo); // the table is read: it holds the batch's rows first
        track = lenders->emplace(row.trackCode, ReadLenders(tests, row.trackCode)).first;
    }
    for (const SLender& lender : track->second) {
        if (lender.fileName != row.fileName && lender.folder != row.folder) {
            return lender.mapName;
        }
    }
    return {};
}

bool RegisterOne(const app::SRegistrationServices& services, const std::string& path,
                 std::int64_t* date, SBatchMemo* memo) {
    if (!MakeWritableTestFile(path)) {
        return false;
    }
    CTLX test(services.vehicleType, services.profile, services.unitsManager, services.math, -1);
    if (services.database == nullptr || IsRegisteredInBatch(services.database, path, memo)) {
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
    FillNames(*services.database, test.GetTestInfo(), row, memo);
    IRSDbProve* tests = services.database->GetRSDbProve();
    if (tests == nullptr) {
        return false;
    }
    row.mapName = BorrowedMapName(*services.database, *tests, row, memo);
    if (memo != nullptr) {
        memo->pending.push_back(row);
    } else if (tests->Insert(&row) != ToInt(XRSResult::Done)) {
        return false;
    }
    if (memo != nullptr && !row.mapName.empty()) {
        memo->lenders[row.trackCode].push_back({row.fileName, row.folder, row.mapName});
    }
    NoteRegistered(memo, row);
    return true;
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
    return testdb::BestLapCode(run, lap); // imported and registered tests store it alike
}

bool RegisterTest(const SRegistrationServices& services, const std::string& path,
                  std::int64_t* date) {
    return RegisterOne(services, path, date, nullptr);
}

int RegisterTests(const SRegistrationServices& services, const std::vector<std::string>& paths) {
    const bool batch = services.database != nullptr && services.database->BeginBatch();
    SBatchMemo memo;
    int registered = 0;
    for (const std::string& path : paths) {
        registered += RegisterOne(services, path, nullptr, batch ? &memo : nullptr) ? 1 : 0;
    }
    if (batch) {
        StorePending(services.database, memo);
        registered -= memo.lost;
        (void)services.database->EndBatch(true); // a failed commit shows in the rows missing
    }
    return registered;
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
