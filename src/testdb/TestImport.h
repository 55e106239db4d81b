#pragma once
// What importing a test file needs below the windows: the companion files that travel with a
// test, copies that never overwrite, the place of a copy in the data folder, and the recording
// of an imported test (its tests row and its information texts) from the values the user gave.

#include "platform/FileIo.h"
#include "testdb/TestDbRows.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class CTLX;
class IDBFileTLX;

namespace testdb {

// The suffixes of a test's companion files, in the order they are copied, sent or listed.
[[nodiscard]] std::span<const std::string_view> CompanionSuffixes();
// The test's path without its last four characters (the extension with its dot), "." and suffix.
[[nodiscard]] std::string CompanionPath(const std::string& testPath, std::string_view suffix);

// Copies one file through a temporary file beside the target, in pieces, keeping its
// modification time. failIfExists: a target that exists (or appears meanwhile) is left alone
// and the copy fails. failure receives the file that failed and errno (EEXIST for an existing
// target). A target that is the source itself is left alone and counts as copied.
[[nodiscard]] bool CopyFileSafely(const std::string& source, const std::string& target,
                                  bool failIfExists, platform::WriteFailure& failure);
// The test file, then each companion of the source that exists, under the target's companion
// names with the same overwrite rule. False (with the failure) only when the test file was not
// copied; companion failures are not reported.
[[nodiscard]] bool CopyTestWithCompanions(const std::string& source, const std::string& target,
                                          bool failIfExists, platform::WriteFailure& failure);

enum class ImportTargetResult : int {
    Ready = 0,            // target names a place where nothing exists yet
    CounterExhausted = 1, // every numbered subfolder up to 999999 already holds the name
};
// The place of a copy of fileName in dataFolder: dataFolder/fileName, else the first of
// dataFolder/000001/fileName, ... that holds nothing. Subfolders are made by the copy.
[[nodiscard]] ImportTargetResult
ChooseImportTarget(const std::string& dataFolder, const std::string& fileName, std::string& target);

// Run x 1000000 + lap computed in 64 bits, stored as its low 32 bits.
[[nodiscard]] std::int32_t BestLapCode(std::int64_t run, std::int64_t lap);

// The values of the test properties dialog after OK.
struct STestProperties {
    std::string name;
    std::string comments;
    std::string notes;
    std::string vehicle;
    std::string driver;
    std::string championship;
    std::string track;
    std::int32_t testTypeCode = -1;
    std::int32_t vehicleCode = -1;
    std::int32_t driverCode = -1;
    std::int32_t championshipCode = -1;
    std::int32_t trackCode = -1;
};

// What recording a test did. The row stays inserted whether or not the file was saved.
struct SRecordResult {
    int insertResult = 0; // the Insert's result (XRSResult); 1 with the row's code in row
    STestRow row;
    bool saved = false;
    int saveError = 0; // the save's error code when not saved (data/TlxErrors.h)
};

// The tests row of an opened test with the dialog's values: names and codes from values, file,
// folder, dates, lap count and best lap from the test.
[[nodiscard]] STestRow MakeImportedRow(const CTLX& test, const STestProperties& values);
// Writes the dialog's values into the test's information texts (the 256-byte text cleared).
void ApplyProperties(CTLX& test, const STestProperties& values);
// The row (with a map name lent by another test of its track) inserted, then the test's texts
// set and the test saved with its backup.
[[nodiscard]] SRecordResult RecordImportedTest(IDBFileTLX& database, CTLX& test,
                                               const STestProperties& values);

} // namespace testdb
