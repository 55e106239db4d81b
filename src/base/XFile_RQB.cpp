/*
 * Splits, joins, tests and creates paths written with either slash or backslash, turning them into
 * slashes only for system calls. The public tests and CreateFolderPath first collapse repeated
 * separators in their own copy of the path. SplitPath underlies the folder and parent helpers, and
 * folder creation uses these to climb to a level that exists before making the missing ones.
 */
#include "base/XFile_RQB.h"

#include <cctype>
#include <cerrno>
#include <string_view>
#include <sys/stat.h>

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool StatPath(const std::string& path, struct stat& st) {
    if (path.empty()) {
        return false;
    }
    return ::stat(XFile_RQB::ToNativePath(path).c_str(), &st) == 0;
}

// A path made of separators only (after an optional drive) names the root.
bool IsRoot(const std::string& path) {
    std::size_t start = 0;
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        start = 2;
    }
    // An empty path or a bare "C:" has no separator at all, so it is not a root.
    if (start == path.size()) {
        return false;
    }
    for (std::size_t i = start; i < path.size(); ++i) {
        if (!IsSeparator(path[i])) {
            return false;
        }
    }
    // A drive only means something to Windows; here "C:/" is a relative folder "C:".
    return start == 0;
}

bool IsFolderOrRoot(const std::string& path) {
    // The root is tested first because removing the separator from "/" would leave an empty path,
    // which StatPath refuses.
    if (IsRoot(path)) {
        return true;
    }
    struct stat st {};
    return StatPath(XFile_RQB::RemoveTrailingBackslash(path), st) && S_ISDIR(st.st_mode);
}

bool MakeOneFolder(const std::string& path) {
    // The process umask takes its bits away from 0777.
    if (::mkdir(XFile_RQB::ToNativePath(path).c_str(), 0777) == 0) {
        return true;
    }
    // Someone else may have made it meanwhile; a regular file of that name is a failure.
    return errno == EEXIST && IsFolderOrRoot(path);
}

bool CreateLevels(const std::string& path) {
    if (path.empty() || IsFolderOrRoot(path)) {
        return true; // the current folder, or one that exists
    }
    std::string drive;
    std::string folder;
    std::string name;
    std::string extension;
    XFile_RQB::SplitPath(path, drive, folder, name, extension);
    if (folder.empty()) {
        // Both parts are tested because a name such as ".cache" splits into an empty name and the
        // extension ".cache".
        if (name.empty() && extension.empty()) {
            return true; // a bare drive: nothing to create
        }
        return MakeOneFolder(path); // one level inside the current folder
    }
    // The trailing separator must go first: the folder part of "a/b/" is "a/b/" itself, and the
    // recursion would never end. For "a/b/c" the calls go to "a/b/", "a/" and the empty path, then
    // the folders are made in the reverse order.
    const std::string parent = XFile_RQB::GetFolderOfPath(XFile_RQB::RemoveTrailingBackslash(path));
    if (!CreateLevels(parent)) {
        return false;
    }
    // Making the parent can already bring the path into being, as with "a/." once "a/" exists.
    return IsFolderOrRoot(path) || MakeOneFolder(path);
}

bool RemoveChars(std::string& name, std::string_view chars) {
    const std::size_t before = name.size();
    std::erase_if(name, [chars](char c) { return chars.find(c) != std::string_view::npos; });
    return name.size() != before;
}

} // namespace

void XFile_RQB::CollapseDoubleBackslashes(std::string& path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        // The first separator of a run is the one kept, so "a\/b" becomes "a\b".
        if (IsSeparator(c) && !out.empty() && IsSeparator(out.back())) {
            continue;
        }
        out.push_back(c);
    }
    path = std::move(out);
}

std::string XFile_RQB::ToNativePath(std::string path) {
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

bool XFile_RQB::PathOfFileExists(std::string path) {
    CollapseDoubleBackslashes(path);
    struct stat st {};
    // Anything that is not a folder counts as a file here. stat follows symbolic links, so a link
    // to a folder gives false.
    return StatPath(path, st) && !S_ISDIR(st.st_mode);
}

bool XFile_RQB::PathOrParentExists(std::string path) {
    CollapseDoubleBackslashes(path);
    struct stat st {};
    if (StatPath(path, st)) {
        return true;
    }
    const std::string folder = GetFolderOfPath(path);
    // For "dir/new.txt" the folder "dir/" decides. A bare name has no folder part and so counts
    // only when it exists itself.
    return !folder.empty() && IsFolderOrRoot(folder);
}

bool XFile_RQB::PathOfFolderExists(std::string path) {
    CollapseDoubleBackslashes(path);
    return IsFolderOrRoot(path);
}

bool XFile_RQB::CreateFolderPath(std::string path) {
    CollapseDoubleBackslashes(path);
    if (path.empty()) {
        return false;
    }
    // CreateLevels also answers true for a bare drive, where it makes nothing, so the second test
    // confirms that a folder is really there.
    return CreateLevels(path) && IsFolderOrRoot(path);
}

bool XFile_RQB::SetFileStatusNormal(std::string path) {
    CollapseDoubleBackslashes(path);
    struct stat st {};
    if (!StatPath(path, st) || !S_ISREG(st.st_mode)) {
        return false;
    }
    // chmod leaves the access and modification times alone.
    const mode_t mode = (st.st_mode & 07777) | S_IWUSR;
    // The old permission bits stay and owner write is added: 0444 becomes 0644.
    return ::chmod(ToNativePath(path).c_str(), mode) == 0;
}

bool XFile_RQB::EndsWithBackslash(const std::string& path) {
    return !path.empty() && IsSeparator(path.back());
}

std::string XFile_RQB::RemoveTrailingBackslash(std::string path) {
    if (EndsWithBackslash(path)) {
        path.pop_back();
    }
    return path;
}

std::string XFile_RQB::AddTrailingBackslash(std::string path) {
    if (!EndsWithBackslash(path)) {
        const std::size_t last = path.find_last_of("/\\");
        // The new separator copies the last one in the path: "C:\data" gets a backslash, while
        // "data" or an empty path gets a slash.
        path.push_back(last == std::string::npos ? '/' : path[last]);
    }
    return path;
}

bool XFile_RQB::RemoveInvalidFileNameChars(std::string& name) {
    return RemoveChars(name, "\\*/,;':?!^\"><+-%&|");
}

bool XFile_RQB::ReplaceInvalidFileNameChars(std::string& name, char replacement) {
    // Unlike the set for removal, this one leaves separators, colons and apostrophes alone, so
    // with '_' the path "a-b/c" becomes "a_b/c", where removal gives "abc".
    static constexpr std::string_view kChars = "*,;?!^\"><+-%&|";
    bool replaced = false;
    for (char& c : name) {
        if (kChars.find(c) != std::string_view::npos) {
            c = replacement;
            replaced = true;
        }
    }
    return replaced;
}

// The four parts joined in order give the path again: "C:\data\run.1.txt" splits into "C:",
// "\data\", "run.1" and ".txt". The outputs must be strings other than path, since drive is
// cleared before path is read.
void XFile_RQB::SplitPath(const std::string& path, std::string& drive, std::string& folder,
                          std::string& name, std::string& extension) {
    std::size_t pos = 0;
    drive.clear();
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        drive = path.substr(0, 2);
        pos = 2;
    }
    const std::size_t lastSeparator = path.find_last_of("/\\");
    std::size_t nameStart = pos;
    if (lastSeparator != std::string::npos && lastSeparator >= pos) {
        folder = path.substr(pos, lastSeparator + 1 - pos);
        nameStart = lastSeparator + 1;
    } else {
        folder.clear();
    }
    const std::string last = path.substr(nameStart);
    const std::size_t dot = last.rfind('.');
    if (dot == std::string::npos) {
        name = last;
        extension.clear();
    } else {
        name = last.substr(0, dot);
        extension = last.substr(dot);
    }
}

std::string XFile_RQB::GetFolderOfPath(const std::string& path) {
    std::string drive;
    std::string folder;
    std::string name;
    std::string extension;
    SplitPath(path, drive, folder, name, extension);
    return drive + folder;
}

std::string XFile_RQB::GetDirPartOfPath(const std::string& path) {
    std::string drive;
    std::string folder;
    std::string name;
    std::string extension;
    SplitPath(path, drive, folder, name, extension);
    return folder;
}

std::string XFile_RQB::GetParentFolder(const std::string& folder) {
    // Without the removal "a/b/" would be its own parent; with it the result is "a/". A single
    // name such as "a" gives an empty text.
    return GetFolderOfPath(RemoveTrailingBackslash(folder));
}
