#pragma once
// What exporting and removing registered tests do with their files below the windows: the
// media a test may be exported to, the dated subfolder of a multiple export, and the deletion
// of a test file with the files the program keeps beside it.

#include "platform/DriveType.h"

#include <ctime>
#include <string>

namespace testdb {

// Removable, fixed and network drives, and paths with no valid root; not CD or DVD drives,
// RAM disks or drives of unknown type.
[[nodiscard]] bool IsExportMediaAllowed(platform::DriveType type);

// "VEK_%Y_%m_%d_%H_%M_%S" of when, as local time.
[[nodiscard]] std::string ExportSubfolderName(std::time_t when);

enum class DeleteTestResult : int {
    Done = 0,
    NotDone = -1, // no test file, or a deletion failed (failedPath says which)
};

struct SDeleteTestResult {
    DeleteTestResult result = DeleteTestResult::Done;
    std::string failedPath; // the file that could not be deleted; empty when none failed
};

// Deletes folder + fileName, then, when the name ends in ".tlx" exactly, the files of the same
// name ending in ".bak", ".gpk", ".imd", ".dat" and ".rrk" that exist. A failed deletion stops
// there: the remaining files stay.
[[nodiscard]] SDeleteTestResult DeleteTestFiles(const std::string& folder,
                                                const std::string& fileName);

} // namespace testdb
