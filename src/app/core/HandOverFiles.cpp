#include "app/core/HandOverFiles.h"

#include "app/core/InstanceNames.h"
#include "platform/FileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace app {

namespace {

// More than any path; a longer hand-over file is read only this far.
constexpr std::uint64_t kReadLimit = 64 * 1024;

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool ReadFirstLine(const std::string& path, std::string& line) {
    std::uint64_t size = 0;
    const int fd = platform::OpenRegularFile(path, size);
    if (fd < 0) {
        return false;
    }
    std::string bytes(static_cast<std::size_t>(std::min(size, kReadLimit)), '\0');
    std::size_t got = 0;
    bool ok = true;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ok = false;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    line = bytes.substr(0, bytes.find('\n'));
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return ok;
}

bool IsHandOverName(std::string_view name) {
    return name.size() >= kHandOverPrefix.size() + kHandOverSuffix.size() &&
           name.starts_with(kHandOverPrefix) && name.ends_with(kHandOverSuffix);
}

std::vector<std::string> HandOverFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (IsHandOverName(entry->d_name)) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

std::string HandOverFileName(std::string_view testPath) {
    std::string stem(testPath);
    std::replace_if(
        stem.begin(), stem.end(),
        [](char c) { return c == '\\' || c == ':' || c == '.' || c == '/'; }, '_');
    const std::size_t fixed = kHandOverPrefix.size() + kHandOverSuffix.size();
    if (fixed + stem.size() > kFileNameLimit) {
        std::string digest(1, '_');
        digest += ShortDigest(testPath);
        stem = stem.substr(0, kFileNameLimit - fixed - digest.size()) + digest;
    }
    return std::string(kHandOverPrefix) + stem + std::string(kHandOverSuffix);
}

bool QueueFileForRunningInstance(const std::string& folder, std::string_view testPath) {
    const std::string target = folder + "/" + HandOverFileName(testPath);
    if (::access(target.c_str(), F_OK) == 0) {
        return true;
    }
    std::string temp = folder + "/.handover-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = WriteAll(fd, testPath) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    // A link never replaces a file that another instance wrote in the meantime.
    if (ok && ::link(temp.c_str(), target.c_str()) != 0) {
        ok = errno == EEXIST;
    }
    ::unlink(temp.c_str());
    return ok;
}

int TakeQueuedFiles(const std::string& folder, std::vector<std::string>& files, bool clear) {
    if (clear) {
        files.clear();
    }
    int count = 0;
    for (const std::string& name : HandOverFilesIn(folder)) {
        const std::string path = folder + "/" + name;
        std::string line;
        if (ReadFirstLine(path, line)) {
            files.push_back(std::move(line));
            ++count;
        }
        ::unlink(path.c_str());
    }
    return count;
}

} // namespace app
