#pragma once
// Registration of test files in the tests database: the test opened, its vehicle, driver,
// championship and track found or added by name, one tests row inserted. Shows nothing itself:
// a test that cannot be opened is handed to the caller's callback with its error entry.

#include "data/TlxErrors.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CMatematica;
class CUnitsManager;
class CVehicleTypeSetting;
class IDBFileTLX;
class IProfile;

namespace app {

struct SRegistrationServices {
    IDBFileTLX* database = nullptr; // not owned; null: nothing is found and nothing written
    CVehicleTypeSetting* vehicleType = nullptr;
    IProfile* profile = nullptr;
    CUnitsManager* unitsManager = nullptr;
    CMatematica* math = nullptr;
    // Told the error entry of a test that could not be opened.
    std::function<void(const TlxErrorEntry&)> openFailed;
};

// The name a lookup table files a text under: its first 39 characters, "None" when empty.
[[nodiscard]] std::string RegisteredName(std::string_view text);
// Folder with its trailing separator and file name, split after the last "/" or "\".
void SplitTestPath(const std::string& path, std::string& folder, std::string& fileName);
// Run x 1000000 + lap in 64 bits, stored as its low 32 bits.
[[nodiscard]] std::int32_t BestLapCode(std::int64_t run, std::int64_t lap);

// True only when a new tests row was inserted; date (when given) receives the test's date and
// time once the test was opened, in seconds since 1970 read as local time (0 for none).
[[nodiscard]] bool RegisterTest(const SRegistrationServices& services, const std::string& path,
                                std::int64_t* date);
// Registers each path as RegisterTest does, the rows of all of them written in one batch of the
// database; the number of new rows. What the database does for n tests: each lookup table read
// whole once, each new name one addition; each folder's registered files and each track's map
// lenders read once; the tests rows added together, up to 32 a statement, whenever the tests
// table is about to be read and at the end; one commit. Beyond that a test costs only look-ups
// in memory.
[[nodiscard]] int RegisterTests(const SRegistrationServices& services,
                                const std::vector<std::string>& paths);
// 1 with the date (as above) when the file is registered and the test opens, else 0.
[[nodiscard]] int GetRegisteredDate(const SRegistrationServices& services, const std::string& path,
                                    std::int64_t& date);

} // namespace app
