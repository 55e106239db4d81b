/*
 * Copies test files with their companions, finds a free place for a copy, and records an imported
 * test in the database and in its own file. ChooseImportTarget only picks a path; the copy
 * functions create the folders and write. RecordImportedTest builds the row from the opened test,
 * borrows a map name, inserts the row, then sets the test's texts and saves it. The insert and the
 * save report separately, and neither undoes the other.
 */
#include "testdb/TestImport.h"

#include "data/CTLX.h"
#include "platform/FileIo.h"
#include "platform/odbc/OdbcTableRecordset.h"
#include "testdb/IDBFileTLX.h"
#include "testdb/XRSCodes.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace testdb {

namespace {

// Stored without a dot because CompanionPath adds one. CompanionSuffixes returns a view of this
// array, valid for the whole run of the program.
constexpr std::array<std::string_view, 15> kCompanionSuffixes = {
    "dat", "imd", "rrk", "gpk",   "Engine", "Fork", "Shock", "FL",
    "FR",  "RL",  "RR",  "TrRep", "Carb",   "GG",   "BASIC"};
constexpr int kCounterLimit = 1000000;
constexpr std::int64_t kRunFactor = 1000000;

// Does not follow links, so a dangling link also counts as an occupied name.
bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

} // namespace

std::span<const std::string_view> CompanionSuffixes() {
    return kCompanionSuffixes;
}

// "a/x.tlx" has 7 characters, keeps 3 and gives "a/x.dat" for "dat". The last four are cut
// whatever they are, and a path shorter than four leaves just the dot and suffix.
std::string CompanionPath(const std::string& testPath, std::string_view suffix) {
    const std::size_t keep = testPath.size() >= 4 ? testPath.size() - 4 : 0;
    return testPath.substr(0, keep) + "." + std::string(suffix);
}

bool CopyFileSafely(const std::string& source, const std::string& target, bool failIfExists,
                    platform::WriteFailure& failure) {
    failure = {};
    std::error_code sameError;
    // A target that does not exist yet gives false or an error here, and both simply lead on to
    // the copy.
    if (std::filesystem::equivalent(source, target, sameError) && !sameError) {
        return true; // copying a file onto itself would only risk it
    }
    // Checked before any folder is made, so a refused copy leaves no empty folders behind.
    if (failIfExists && Exists(target)) {
        failure = {target, EEXIST};
        return false;
    }
    std::error_code error;
    const auto parent = std::filesystem::path(target).parent_path();
    if (!parent.empty()) {
        // The error is tested, not the return value, which is also false when the folder already
        // exists.
        std::filesystem::create_directories(parent, error);
        if (error) {
            failure = {parent.string(), error.value()};
            return false;
        }
    }
    // Streamed: a test of gigabytes is never held whole.
    const bool copied = failIfExists ? platform::CopyFileAtomicIfMissing(source, target, &failure)
                                     : platform::CopyFileAtomic(source, target, true, &failure);
    if (!copied) {
        return false;
    }
    // The content is in place by now, so a time that cannot be read or set does not turn the copy
    // into a failure.
    const auto time = std::filesystem::last_write_time(source, error);
    if (!error) {
        std::filesystem::last_write_time(target, time, error); // a copy keeps its date anyway
    }
    return true;
}

bool CopyTestWithCompanions(const std::string& source, const std::string& target, bool failIfExists,
                            platform::WriteFailure& failure) {
    if (!CopyFileSafely(source, target, failIfExists, failure)) {
        return false;
    }
    for (const std::string_view suffix : kCompanionSuffixes) {
        const std::string companion = CompanionPath(source, suffix);
        std::error_code error;
        // Follows links and skips directories. Each companion is tried on its own: one that fails,
        // for example because its target exists, does not stop the next.
        if (std::filesystem::is_regular_file(companion, error)) {
            platform::WriteFailure ignored;
            (void)CopyFileSafely(companion, CompanionPath(target, suffix), failIfExists, ignored);
        }
    }
    return true;
}

ImportTargetResult ChooseImportTarget(const std::string& dataFolder, const std::string& fileName,
                                      std::string& target) {
    target = dataFolder + "/" + fileName;
    int counter = 0;
    while (Exists(target)) {
        // The counter is raised before the test, so 999999 is the last subfolder tried. On
        // exhaustion target still holds that occupied path and must not be used.
        if (++counter >= kCounterLimit) {
            return ImportTargetResult::CounterExhausted;
        }
        // The name is looked up but not reserved; a copy with failIfExists covers a file that
        // appears in between.
        std::array<char, 16> sub{};
        std::snprintf(sub.data(), sub.size(), "%06d", counter);
        target = dataFolder + "/" + sub.data() + "/" + fileName;
    }
    return ImportTargetResult::Ready;
}

// Run 2, lap 5 gives 2000005. Run 2147 still fits 32 bits up to lap 483647; run 2148 with lap 0
// wraps to -2146967296.
std::int32_t BestLapCode(std::int64_t run, std::int64_t lap) {
    const auto code = static_cast<std::uint64_t>(run * kRunFactor + lap);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(code & 0xFFFFFFFFU));
}

STestRow MakeImportedRow(const CTLX& test, const STestProperties& values) {
    STestRow row;
    row.testName = values.name;
    row.fileName = test.GetFileName();
    row.folder = test.GetFolderPath();
    const CTLX::STestDateTime date = test.GetTestTime();
    // Both dates take the test's own time, replacing the current time set by the row's
    // constructor.
    row.testTime = platform::odbc::LocalTimeFromTimestamp(
        {date.year, date.month, date.day, date.hour, date.minute, date.second});
    row.fileTime = row.testTime;
    row.imported = 1;
    row.testTypeCode = values.testTypeCode;
    row.vehicleCode = values.vehicleCode;
    row.driverCode = values.driverCode;
    row.championshipCode = values.championshipCode;
    row.trackCode = values.trackCode;
    row.comment = values.comments;
    const TlxFileHeader& header = test.GetHeader();
    row.lapCount = header.GetLapCount();
    row.bestLap = BestLapCode(header.GetBestLapRun(), header.GetBestLapNumber());
    row.bestTime = static_cast<std::int32_t>(header.GetBestLapMs());
    return row;
}

// Must run before the save, which would otherwise store the old texts. A test type of -1 is passed
// on as 4294967295.
void ApplyProperties(CTLX& test, const STestProperties& values) {
    TlxTestInfo& info = test.GetTestInfo();
    info.SetTestName(values.name);
    info.SetNotes(values.comments);
    info.SetVehicle(values.vehicle);
    info.SetTrack(values.track);
    info.SetDriver(values.driver);
    info.SetChampionship(values.championship);
    info.SetSecondNotes(values.notes);
    info.SetSecondPartText("");
    info.SetTestTypeCode(static_cast<std::uint32_t>(values.testTypeCode));
}

SRecordResult RecordImportedTest(IDBFileTLX& database, CTLX& test, const STestProperties& values) {
    SRecordResult result;
    result.row = MakeImportedRow(test, values);
    IRSDbProve* tests = database.GetRSDbProve();
    if (tests != nullptr) {
        // The search gets a copy to work on, so that only the map name can reach the row to be
        // inserted. Without a match the name is empty.
        STestRow lender;
        lender.Assign(result.row);
        result.row.mapName =
            tests->FindTestWithMapOnTrack(&lender) == ToInt(XRSResult::Done) ? lender.mapName : "";
        result.insertResult = tests->Insert(&result.row);
    } else {
        result.insertResult = ToInt(XRSResult::Refused);
    }
    ApplyProperties(test, values);
    // The texts are set and the test saved even when the insert was refused or failed, so callers
    // have to check insertResult and saved separately.
    result.saved = test.SaveWithBackup(result.saveError) != 0;
    return result;
}

} // namespace testdb
