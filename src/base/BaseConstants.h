#pragma once
// Texts of the base services: the folder names appended to the program folder and the file-name
// pattern of one manual family. Kept as the stored texts (a leading backslash; the path helpers
// accept it as a separator).

#include <array>
#include <string_view>

namespace base {

inline constexpr std::string_view kFolderData = "\\DATA";
inline constexpr std::string_view kFolderTracks = "\\TRACKS";
inline constexpr std::string_view kFolderProfiles = "\\PROFILES";
inline constexpr std::string_view kFolderHelp = "\\HELP";
inline constexpr std::string_view kFolderDatabase = "\\DATABASE";
inline constexpr std::array<std::string_view, 5> kProgramSubfolders{
    kFolderData, kFolderTracks, kFolderProfiles, kFolderHelp, kFolderDatabase};

// Product name, manual number and language code.
inline constexpr std::string_view kManualFilePattern = "%19s_%d_%3s.pdf";

} // namespace base
