#include "platform/ProgramFolder.h"

#include "platform/FileIo.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

struct Folders {
    std::mutex mutex;
    std::string program;
    std::string delivered;
};

Folders& State() {
    static Folders s;
    return s;
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string Absolute(const std::string& path) {
    std::error_code ec;
    const fs::path abs = fs::absolute(fs::path(path), ec);
    return WithoutTrailingSlash(ec ? path : abs.lexically_normal().string());
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return home;
    }
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        return pw->pw_dir;
    }
    return "/tmp";
}

bool MakeFolderTree(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FromEnvironment() {
    const char* value = std::getenv(kProgramFolderEnvironment);
    if (value != nullptr && *value != '\0') {
        return Absolute(value);
    }
    return DefaultProgramFolder();
}

bool CopyIfMissing(const fs::path& source, const fs::path& target) {
    std::error_code ec;
    const fs::file_status status = fs::status(source, ec);
    if (ec || !fs::exists(status)) {
        return false;
    }
    if (fs::is_directory(status)) {
        if (!MakeFolderTree(target.string())) {
            return false;
        }
        bool ok = true;
        for (const fs::directory_entry& entry : fs::directory_iterator(source, ec)) {
            ok = CopyIfMissing(entry.path(), target / entry.path().filename()) && ok;
        }
        return ok && !ec;
    }
    if (fs::exists(fs::symlink_status(target, ec))) {
        return true;
    }
    if (!MakeFolderTree(target.parent_path().string())) {
        return false;
    }
    // Another program may have put the file there since the check.
    return CopyFileAtomicIfMissing(source.string(), target.string());
}

} // namespace

std::string DefaultProgramFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // The XDG rules ignore a relative XDG_DATA_HOME.
    const std::string base = (dataHome != nullptr && dataHome[0] == '/')
                                 ? WithoutTrailingSlash(dataHome)
                                 : HomeFolder() + "/.local/share";
    return base + "/" + kProgramFolderName;
}

bool ResolveProgramFolder(int& argc, char** argv, std::string& error) {
    std::string chosen;
    const std::size_t optionLength = std::strlen(kProgramFolderOption);
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, kProgramFolderOption) == 0) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                error = std::string(kProgramFolderOption) + " needs a folder";
                return false;
            }
            chosen = argv[++i];
            continue;
        }
        if (std::strncmp(arg, kProgramFolderOption, optionLength) == 0 &&
            arg[optionLength] == '=') {
            chosen = arg + optionLength + 1;
            if (chosen.empty()) {
                error = std::string(kProgramFolderOption) + " needs a folder";
                return false;
            }
            continue;
        }
        argv[out++] = argv[i];
    }
    if (out < argc) {
        argv[out] = nullptr;
    }
    argc = out;

    const std::string folder = chosen.empty() ? FromEnvironment() : Absolute(chosen);
    if (!MakeFolderTree(folder)) {
        error = "cannot create the program folder '" + folder + "'";
        return false;
    }
    Folders& s = State();
    std::lock_guard lock(s.mutex);
    s.program = folder;
    return true;
}

std::string ProgramFolder() {
    Folders& s = State();
    std::lock_guard lock(s.mutex);
    if (s.program.empty()) {
        s.program = FromEnvironment();
        MakeFolderTree(s.program);
    }
    return s.program;
}

std::string SetProgramFolder(const std::string& folder) {
    std::string abs;
    if (!folder.empty()) {
        abs = Absolute(folder);
        MakeFolderTree(abs);
    }
    Folders& s = State();
    std::lock_guard lock(s.mutex);
    std::swap(s.program, abs);
    return abs;
}

std::string ExecutableFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return Absolute(".");
    }
    return WithoutTrailingSlash(exe.parent_path().string());
}

std::string DeliveredFolder() {
    Folders& s = State();
    std::lock_guard lock(s.mutex);
    if (s.delivered.empty()) {
        s.delivered = ExecutableFolder();
    }
    return s.delivered;
}

void SetDeliveredFolder(const std::string& folder) {
    const std::string abs = Absolute(folder);
    Folders& s = State();
    std::lock_guard lock(s.mutex);
    s.delivered = abs;
}

bool CopyDeliveredIfMissing(const std::string& relativePath) {
    if (relativePath.empty() || relativePath[0] == '/') {
        return false;
    }
    const fs::path rel = fs::path(relativePath).lexically_normal();
    // The relative path must stay inside both folders.
    if (!rel.empty() && *rel.begin() == "..") {
        return false;
    }
    return CopyIfMissing(fs::path(DeliveredFolder()) / rel, fs::path(ProgramFolder()) / rel);
}

} // namespace platform
