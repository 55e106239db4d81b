#pragma once
// The test file type of the desktop: a shared-mime-info package naming "*.tlx" and a .desktop
// entry that opens such files with this program, in the user's XDG data folder. They are
// written only when missing or different, then the desktop's databases are refreshed.

#include <string>
#include <vector>

namespace app {

inline constexpr const char* kTestMimeType = "application/x-qz2analysis-test";
inline constexpr const char* kTestMimeComment = "Qz2Analysis Test";
inline constexpr const char* kDesktopEntryName = "qz2analysis.desktop";
inline constexpr const char* kMimePackageName = "qz2analysis-test.xml";

// $XDG_DATA_HOME, else ~/.local/share.
[[nodiscard]] std::string XdgDataHome();

struct SFileTypeResult {
    bool written = false; // one of the two files was written
    bool failed = false;  // a file could not be written (start-up goes on)
    std::vector<std::vector<std::string>> commands; // the programs run, as argument vectors
};

// Writes <data>/mime/packages/<package> and <data>/applications/<entry> for the program at
// executablePath when they differ from what they should hold, then runs update-mime-database
// and xdg-mime default (each only when it is found; a failure is not reported). The entry starts
// the program on this program's folder when that is not the default one, so that a test opened
// from the desktop reaches the running program instead of starting one on the default folder.
[[nodiscard]] SFileTypeResult RegisterTestFileType(const std::string& executablePath);

// The two texts written (tests compare with them). programFolder: the folder the entry passes
// with the program-folder option, empty for none (the default folder).
[[nodiscard]] std::string MimePackageText();
[[nodiscard]] std::string DesktopEntryText(const std::string& executablePath,
                                           const std::string& programFolder = {});

} // namespace app
