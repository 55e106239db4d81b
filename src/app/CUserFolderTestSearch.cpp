#include "app/CUserFolderTestSearch.h"

#include "platform/FileIo.h"
#include "platform/ProgramFolder.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// The system names no application-data or program-files folders that could hold tests left
// by an older installation on this platform.
class CSystemFolders : public CUserFolderTestSearch::IFolderProvider {
public:
    std::vector<std::string> Folders() const override { return {}; }
};

std::string WithSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

bool EndsWithNoCase(const std::string& name, const std::string& ending) {
    return name.size() >= ending.size() &&
           platform::EqualsNoCase(std::string_view(name).substr(name.size() - ending.size()),
                                  ending);
}

bool HoldsSkipWord(const std::string& path, const std::vector<std::string>& skipWords) {
    return std::any_of(skipWords.begin(), skipWords.end(), [&](const std::string& word) {
        return !word.empty() && path.find(word, 1) != std::string::npos;
    });
}

struct SEntries {
    std::vector<std::string> folders;
    std::vector<std::string> files;
};

// Entries by name, so that which of two sources with one key wins does not depend on the file
// system's order. Links are not followed: a link to a parent would never end the walk.
SEntries ReadFolder(const std::string& folder) {
    SEntries entries;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        // The entry's type as the folder listing gave it: no call to the system per entry.
        std::error_code typeError;
        if (it->is_symlink(typeError)) {
            if (it->is_regular_file(typeError)) {
                entries.files.push_back(it->path().native());
            }
        } else if (it->is_directory(typeError)) {
            entries.folders.push_back(it->path().native());
        } else if (it->is_regular_file(typeError)) {
            entries.files.push_back(it->path().native());
        }
    }
    std::sort(entries.folders.begin(), entries.folders.end());
    std::sort(entries.files.begin(), entries.files.end());
    return entries;
}

bool Exists(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// Copies source over target through a temporary file, then gives the target the source's
// last-write time, as a copy of the file keeps it.
void CopyIfDue(const std::string& source, const std::string& target) {
    const bool targetExists = Exists(target);
    if (!CUserFolderTestSearch::ShouldCopy(targetExists,
                                           CUserFolderTestSearch::LocalWriteTime(source),
                                           CUserFolderTestSearch::LocalWriteTime(target))) {
        return;
    }
    if (!platform::CopyFileAtomic(source, target)) {
        return; // the old target stays as it was, and the caller still gets its path
    }
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(source, error);
    if (!error) {
        fs::last_write_time(target, time, error);
    }
}

std::string WithExtension(const std::string& path, const std::string& extension) {
    return path.substr(0, path.size() - std::min<std::size_t>(3, path.size())) + extension;
}

} // namespace

CUserFolderTestSearch::CUserFolderTestSearch(std::string extension, std::string marker,
                                             const IFolderProvider* provider)
    : m_extension(std::move(extension)), m_marker(WithSlashes(std::move(marker))),
      m_provider(provider) {}

void CUserFolderTestSearch::Run(std::vector<std::string>& targets,
                                const std::vector<std::string>& skipWords) {
    static const CSystemFolders s_system;
    const IFolderProvider& provider = m_provider != nullptr ? *m_provider : s_system;
    targets.clear();
    for (const std::string& folder : provider.Folders()) {
        if (folder.empty()) {
            continue;
        }
        FoundMap found;
        const std::string base = WithSlashes(folder);
        SearchFolder(base, base, skipWords, found);
        CopyFound(found, targets);
    }
}

void CUserFolderTestSearch::SearchFolder(const std::string& folder, const std::string& base,
                                         const std::vector<std::string>& skipWords,
                                         FoundMap& found) const {
    std::error_code error;
    if (!fs::is_directory(folder, error) || HoldsSkipWord(folder, skipWords)) {
        return;
    }
    const SEntries entries = ReadFolder(folder);
    const bool holdsTests =
        std::any_of(entries.files.begin(), entries.files.end(), [&](const std::string& file) {
            return EndsWithNoCase(file, "." + m_extension);
        });
    for (const std::string& sub : entries.folders) {
        SearchFolder(sub, base, skipWords, found);
    }
    if (!holdsTests) {
        return;
    }
    for (const std::string& file : entries.files) {
        if (EndsWithNoCase(file, m_extension)) {
            found[KeyOf(file, base)] = file;
        }
    }
}

std::string CUserFolderTestSearch::KeyOf(const std::string& file, const std::string& base) const {
    const std::size_t marker = m_marker.empty() ? std::string::npos : file.find(m_marker);
    if (marker != std::string::npos) {
        return file.substr(marker + m_marker.size());
    }
    std::string trimmed = base;
    while (trimmed.size() > 1 && trimmed.back() == '/') {
        trimmed.pop_back();
    }
    const std::size_t slash = trimmed.rfind('/');
    return file.substr(slash == std::string::npos ? 0 : slash);
}

void CUserFolderTestSearch::CopyFound(const FoundMap& found,
                                      std::vector<std::string>& targets) const {
    const std::string data = platform::ProgramFolder() + "/DATA";
    for (const auto& [key, source] : found) {
        const std::string target = data + (key.starts_with('/') ? "" : "/") + key;
        if (target == source) {
            continue;
        }
        std::error_code error;
        fs::create_directories(fs::path(target).parent_path(), error);
        if (Exists(source)) {
            CopyIfDue(source, target);
            targets.push_back(target);
        }
        for (const char* extension : kSideExtensions) {
            const std::string side = WithExtension(source, extension);
            if (Exists(side)) {
                CopyIfDue(side, WithExtension(target, extension));
            }
        }
    }
}

bool CUserFolderTestSearch::ShouldCopy(bool targetExists, const std::optional<std::tm>& source,
                                       const std::optional<std::tm>& target) {
    if (!targetExists) {
        return true;
    }
    if (!source || !target) {
        return false;
    }
    auto fields = [](const std::tm& t) {
        return std::tie(t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    };
    return fields(*source) > fields(*target);
}

std::optional<std::tm> CUserFolderTestSearch::LocalWriteTime(const std::string& path) {
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(path, error);
    if (error) {
        return std::nullopt;
    }
    const auto system = std::chrono::file_clock::to_sys(time);
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(system));
    std::tm local{};
    if (::localtime_r(&seconds, &local) == nullptr) {
        return std::nullopt;
    }
    return local;
}

namespace app {

int WindowsMajorVersion() {
    return 0;
}

bool IsFirstRunSearchPlace(const std::string& programFolder, int windowsMajor) {
    static constexpr std::string_view kPlace = "VEK/Zentor2";
    if (windowsMajor != 6 || programFolder.size() < 3 + kPlace.size()) {
        return false;
    }
    const std::string start = WithSlashes(programFolder.substr(3, kPlace.size()));
    return platform::EqualsNoCase(start, kPlace);
}

} // namespace app

bool IsWindowsVersion6() {
    return app::WindowsMajorVersion() == 6;
}
