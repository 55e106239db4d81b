#pragma once
// The first-run search for test files left outside the program's data folder: walks the folders
// a provider names, keys every test found by where it lies, copies each (with its side files)
// into the data folder when the copy there is missing or older, and gives the targets.

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

class CUserFolderTestSearch {
public:
    // The folders to search, in order. The system's provider names none on this platform.
    class IFolderProvider {
    public:
        virtual ~IFolderProvider() = default;
        [[nodiscard]] virtual std::vector<std::string> Folders() const = 0;
    };

    static constexpr const char* kSideExtensions[] = {"bak", "gpk", "rrk", "dat", "imd"};

    // extension: three characters compared ignoring case ("tlx"); marker: the data-tree text
    // ("VEK\DATA"), "\" and "/" alike. Without a provider the system's one is used; the
    // provider must outlive the search.
    CUserFolderTestSearch(std::string extension, std::string marker,
                          const IFolderProvider* provider = nullptr);

    // Empties targets, then searches each folder and copies what it found into the program
    // folder's DATA. Every target whose source exists is given, copied or not. Folders that
    // hold a skip word after their first character are not searched.
    void Run(std::vector<std::string>& targets, const std::vector<std::string>& skipWords);

    // The copy rule: a missing target is always copied; an existing one only when both times
    // could be read as local time and the source's is later.
    [[nodiscard]] static bool ShouldCopy(bool targetExists, const std::optional<std::tm>& source,
                                         const std::optional<std::tm>& target);
    // A file's last-write time as local time; nothing when it cannot be read or converted.
    [[nodiscard]] static std::optional<std::tm> LocalWriteTime(const std::string& path);

private:
    // Target key (a path below DATA, starting with "/") -> source path.
    using FoundMap = std::map<std::string, std::string>;
    void SearchFolder(const std::string& folder, const std::string& base,
                      const std::vector<std::string>& skipWords, FoundMap& found) const;
    [[nodiscard]] std::string KeyOf(const std::string& file, const std::string& base) const;
    void CopyFound(const FoundMap& found, std::vector<std::string>& targets) const;

    std::string m_extension;
    std::string m_marker; // with "/"
    const IFolderProvider* m_provider;
};

namespace app {

// The major version of Windows the program runs on; 0 on other systems.
[[nodiscard]] int WindowsMajorVersion();

// True where the maker's installer placed the program: the folder, after its first three
// characters ("C:\"), begins with "VEK\Zentor2" ignoring case ("/" and "\" alike), on Windows
// major version 6.
[[nodiscard]] bool IsFirstRunSearchPlace(const std::string& programFolder, int windowsMajor);

} // namespace app

// True on Windows major version 6; never on this platform.
[[nodiscard]] bool IsWindowsVersion6();
