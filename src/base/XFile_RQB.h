#pragma once
// Static helpers for paths, files and folders. Paths are native, with "/"; every helper also
// takes "\" as a separator and reads a leading "X:" as a drive, so that Windows-style paths
// from stored files split the same way. No helper reports to the user; failures answer false
// or an empty text.

#include <string>

class XFile_RQB {
public:
    XFile_RQB() = delete;

    // Every run of separators becomes one separator (a leading pair too: "//srv/a" is "/srv/a").
    static void CollapseDoubleBackslashes(std::string& path);
    // The path the file system is given: "\" separators become "/".
    [[nodiscard]] static std::string ToNativePath(std::string path);

    // True when the path exists and is not a folder.
    [[nodiscard]] static bool PathOfFileExists(std::string path);
    // True when the path exists, or when its folder part is an existing folder or the root.
    [[nodiscard]] static bool PathOrParentExists(std::string path);
    // True when the path (with or without a trailing separator) is a folder or the root.
    [[nodiscard]] static bool PathOfFolderExists(std::string path);
    // Creates the folder and every missing parent, in order from the top; stops at the first
    // level that cannot be created (a regular file in the way). True when the folder exists
    // at the end.
    [[nodiscard]] static bool CreateFolderPath(std::string path);
    // Makes a regular file writable by its owner, leaving its times as they were. A folder or a
    // missing path answers false.
    [[nodiscard]] static bool SetFileStatusNormal(std::string path);

    [[nodiscard]] static bool EndsWithBackslash(const std::string& path); // "/" or "\"
    // Without one trailing separator (unchanged when there is none).
    [[nodiscard]] static std::string RemoveTrailingBackslash(std::string path);
    // Ends in a separator: when missing, the kind the path already uses is appended ("/" when
    // it has none).
    [[nodiscard]] static std::string AddTrailingBackslash(std::string path);

    // Removes every \ * / , ; ' : ? ! ^ " > < + - % & | ; true when one was removed.
    static bool RemoveInvalidFileNameChars(std::string& name);
    // Replaces every * , ; ? ! ^ " > < + - % & | by the replacement; true when one was replaced.
    static bool ReplaceInvalidFileNameChars(std::string& name, char replacement);

    // As the C run time splits a path: drive "X:" or empty; folder with its leading and
    // trailing separators; name; extension from the last dot of the last part, with the dot
    // (so ".profile" has an empty name and the extension ".profile").
    static void SplitPath(const std::string& path, std::string& drive, std::string& folder,
                          std::string& name, std::string& extension);
    // Drive and folder part ("C:\a\" of "C:\a\b.txt"; empty for a bare name).
    [[nodiscard]] static std::string GetFolderOfPath(const std::string& path);
    // The folder part alone ("\a\" of "C:\a\b.txt").
    [[nodiscard]] static std::string GetDirPartOfPath(const std::string& path);
    // The parent of a folder, with a trailing separator ("/a/" of "/a/b/"); empty for none.
    [[nodiscard]] static std::string GetParentFolder(const std::string& folder);
};
