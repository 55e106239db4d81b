#pragma once
// The "tlxtopen_" hand-over files: a second instance leaves the test its command line names in
// the program folder, and the running instance collects them. One file per test path, holding
// the path on one line without a line end.

#include <string>
#include <string_view>
#include <vector>

namespace app {

inline constexpr std::string_view kHandOverPrefix = "tlxtopen_";
inline constexpr std::string_view kHandOverSuffix = ".txt";
// Longest file name the folder can hold.
inline constexpr std::size_t kFileNameLimit = 255;

// "tlxtopen_" + the path with every "\", ":", "." and "/" replaced by "_" + ".txt". A name past
// the file-name limit keeps its start and ends with "_" + the path's digest + ".txt".
[[nodiscard]] std::string HandOverFileName(std::string_view testPath);

// Writes the hand-over file of testPath into folder unless it exists already: under a name that
// never matches "tlxtopen_*.txt", then linked into place, so a reader sees the whole file or
// none. True when the file is there afterwards (written now or before).
[[nodiscard]] bool QueueFileForRunningInstance(const std::string& folder,
                                               std::string_view testPath);

// Appends the first line of every "tlxtopen_*.txt" file of folder (in name order) to files,
// emptied first when clear is set, and deletes each file whether it could be read or not.
// Returns how many paths were appended.
[[nodiscard]] int TakeQueuedFiles(const std::string& folder, std::vector<std::string>& files,
                                  bool clear);

} // namespace app
