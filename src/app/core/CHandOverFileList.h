#pragma once
// The two hand-over lists the logger-setup program and the installer leave in the program
// folder: "FileToOpen.kjs" (tests to open, entries 1 to NFILES) and "FileToAdd.kjs" (example
// tests to register, entries 0 to NFILES - 1). INI files with one section "GENERAL"; an entry is
// its PATH value followed by its NAME value. The paths are built from the program folder on
// every access.

#include <string>
#include <string_view>

class CHandOverFileList {
public:
    static constexpr std::string_view kOpenListName = "FileToOpen.kjs";
    static constexpr std::string_view kAddListName = "FileToAdd.kjs";
    // A larger NFILES reads this many entries.
    static constexpr int kMaxEntries = 10000;

    // NFILES of the list: 0 when missing, negative or not a number; at most kMaxEntries.
    [[nodiscard]] int GetOpenCount() const;
    [[nodiscard]] int GetAddCount() const;
    // The entry numbered n, as given (no shift between the lists); false and an empty text when
    // the entry is empty or missing.
    [[nodiscard]] bool GetOpenFile(int n, std::string& path) const;
    [[nodiscard]] bool GetAddFile(int n, std::string& path) const;
    [[nodiscard]] bool GetAddNote(int n, std::string& note) const;

    // True when the list is gone afterwards.
    bool DeleteOpenList() const;
    bool DeleteAddList() const;

    [[nodiscard]] static std::string OpenListPath();
    [[nodiscard]] static std::string AddListPath();
    // "%s_%04d" of stem and n.
    [[nodiscard]] static std::string EntryKey(std::string_view stem, int n);
};
