#include "app/core/CHandOverFileList.h"

#include "app/core/AppConstants.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>

namespace {

int ReadCount(const std::string& path) {
    std::string text;
    if (!platform::IniReadValue(path, app::kHandOverSection, app::kHandOverCountKey, text)) {
        return 0;
    }
    // Leading digits count, as the profile functions read numbers; anything else gives 0.
    long long value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range) {
        return text.front() == '-' ? 0 : CHandOverFileList::kMaxEntries;
    }
    if (error != std::errc() || end == first || value < 0) {
        return 0;
    }
    return static_cast<int>(std::min<long long>(value, CHandOverFileList::kMaxEntries));
}

bool ReadEntry(const std::string& path, std::string_view stem, int n, std::string& out) {
    out.clear();
    std::string value;
    if (platform::IniReadValue(path, app::kHandOverSection, CHandOverFileList::EntryKey(stem, n),
                               value)) {
        out = std::move(value);
    }
    return !out.empty();
}

bool ReadJoinedPath(const std::string& path, int n, std::string& out) {
    std::string folder;
    std::string name;
    (void)ReadEntry(path, app::kHandOverPathStem, n, folder);
    (void)ReadEntry(path, app::kHandOverNameStem, n, name);
    out = folder + name;
    return !out.empty();
}

bool DeleteList(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

} // namespace

int CHandOverFileList::GetOpenCount() const {
    return ReadCount(OpenListPath());
}

int CHandOverFileList::GetAddCount() const {
    return ReadCount(AddListPath());
}

bool CHandOverFileList::GetOpenFile(int n, std::string& path) const {
    return ReadJoinedPath(OpenListPath(), n, path);
}

bool CHandOverFileList::GetAddFile(int n, std::string& path) const {
    return ReadJoinedPath(AddListPath(), n, path);
}

bool CHandOverFileList::GetAddNote(int n, std::string& note) const {
    return ReadEntry(AddListPath(), app::kHandOverNoteStem, n, note);
}

bool CHandOverFileList::DeleteOpenList() const {
    return DeleteList(OpenListPath());
}

bool CHandOverFileList::DeleteAddList() const {
    return DeleteList(AddListPath());
}

std::string CHandOverFileList::OpenListPath() {
    return platform::ProgramFolder() + "/" + std::string(kOpenListName);
}

std::string CHandOverFileList::AddListPath() {
    return platform::ProgramFolder() + "/" + std::string(kAddListName);
}

std::string CHandOverFileList::EntryKey(std::string_view stem, int n) {
    char number[16];
    std::snprintf(number, sizeof number, "_%04d", n);
    return std::string(stem) + number;
}
