#pragma once
// Texts of the application shell: the single-instance mutex, the hand-over list files, the
// version file and the update command keywords. Compile-time data: nothing to create or release.

#include "gps/manager/db/GpsManagerConstants.h"

#include <array>
#include <string>
#include <string_view>

namespace app {

// The user's domain and name are appended to it.
inline constexpr std::string_view kSingleInstanceMutexBase =
    "CAnalyzerApp-{214EDA02-8687-48c2-804A-579272C23557}";

// Hand-over list files: one section, the entry count and the stems of the per-entry keys.
inline constexpr std::string_view kHandOverSection = "GENERAL";
inline constexpr std::string_view kHandOverCountKey = "NFILES";
inline constexpr std::string_view kHandOverPathStem = "PATH";
inline constexpr std::string_view kHandOverNameStem = "NAME";
inline constexpr std::string_view kHandOverNoteStem = "NOTE";
// The third hand-over list, in the DATA folder.
inline constexpr std::string_view kRecentFilesListName = "FileRD.kjs";

// The version file beside the program.
inline constexpr std::string_view kVersionFileName = "VEKsftwv.dll";

// Command types of the update command file, with their stored numbers.
enum class UpdateCommand { None = 0, Help = 1 };
// The keywords by command type.
inline constexpr std::array<std::string_view, 2> kUpdateKeywords{"NONE", "HELP"};

inline constexpr std::string_view UpdateKeyword(UpdateCommand command) {
    return kUpdateKeywords[static_cast<std::size_t>(command)];
}

// The first values of the GPS track manager's settings folder and of the GPS track database's
// folder: the GPS manager's rules, under the names the application already calls.
using gps::manager::GpsDatabaseFolderStart;
using gps::manager::GpsSettingsFolderStart;

} // namespace app
