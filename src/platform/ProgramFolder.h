#pragma once
// The program folder, where the program keeps its data (DATA, PROFILES, DATABASE, TRACKS, ...).
// It is resolved once: an explicit override (a command-line option or an environment variable),
// else the per-user data folder. Read-only files delivered with the program are installed beside
// the executable and copied into the program folder when missing.

#include <string>

namespace platform {

// "--program-folder <dir>" or "--program-folder=<dir>".
inline constexpr const char* kProgramFolderOption = "--program-folder";
inline constexpr const char* kProgramFolderEnvironment = "QZ2_PROGRAM_FOLDER";
// Name of the per-user folder under $XDG_DATA_HOME.
inline constexpr const char* kProgramFolderName = "QZ2Analysis";

// Start-up: takes the program folder from the command line (the option and its value are removed
// from argv, as Qt does with its own options), else from the environment, else
// $XDG_DATA_HOME/QZ2Analysis (default ~/.local/share/QZ2Analysis), and creates it when missing.
// False, with a message in error, when the option has no value or the folder cannot be made.
[[nodiscard]] bool ResolveProgramFolder(int& argc, char** argv, std::string& error);

// The program folder: absolute, without a trailing "/". When ResolveProgramFolder was not called
// it is resolved from the environment on first use.
[[nodiscard]] std::string ProgramFolder();

// Replaces the program folder (tests give a temporary folder); created when missing. An empty
// folder forgets the choice, so that the next use resolves it again. Returns the folder set
// before, empty when none was resolved yet (nothing is resolved by this call).
std::string SetProgramFolder(const std::string& folder);

// The per-user default: $XDG_DATA_HOME/QZ2Analysis, or ~/.local/share/QZ2Analysis.
[[nodiscard]] std::string DefaultProgramFolder();

// The folder of the running executable.
[[nodiscard]] std::string ExecutableFolder();

// Where the delivered read-only files are: the executable's folder unless replaced.
[[nodiscard]] std::string DeliveredFolder();
void SetDeliveredFolder(const std::string& folder);

// Copies DeliveredFolder()/relativePath into ProgramFolder()/relativePath when the target is
// missing: a file, or every missing file of a folder tree. Existing files are never replaced.
// Each copy goes through a temporary name and a rename that refuses to replace a file that
// appeared meanwhile. False when the source is missing or a copy fails.
[[nodiscard]] bool CopyDeliveredIfMissing(const std::string& relativePath);

} // namespace platform
